// Colour reduction, re-align and palette cycling.
#pragma once

int reduce_colours();            // "Reduce", with its keep-the-changes question
int make_colours(int colours);   // "Make 16" .. "Make 128"
int realign_colours();           // "Re-Align"
int cycle_colours();             // "Cycle"

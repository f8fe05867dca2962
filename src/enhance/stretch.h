// Contrast stretches and the clip values they use.
#pragma once

int adjust_clip();        // "Adjust Clip": the clip-value dialog
int contrast_stretch();   // "Cntr Strtch"
int stretch(int v);       // "Cntr VStch" (1) and "Cntr LStch" (0)

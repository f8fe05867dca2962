// Switching the screen among the five 256-colour modes.
//
// A switch re-initialises the graphics library (the image is lost), keeps
// the palette, re-initialises the mouse and re-derives max_x, max_y,
// hires_shift and the text style.
#pragma once

// Starts the graphics library in current_mode with the fonts registered;
// closegraph is left to the caller. Yields the graphics library's result.
int start_graphics();
// After a mode set: the screen metrics, the mouse ranges, the layout shift
// and the text style of the new screen.
void adopt_new_screen();
// Switches to mode for good (fatal "Bad set" when it cannot), the palette
// left as the caller has it.
int set_video_mode(int mode);

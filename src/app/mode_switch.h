// Video mode switching: the Mode menu and set_video_mode.
//
// A switch re-initialises the graphics library (the image is lost), keeps
// the palette, re-initialises the mouse and re-derives max_x, max_y,
// hires_shift and the text style. The Mode menu offers the modes up to
// highest_mode, stays open after a switch, takes ESC as 320x200 and clamps
// the Work Area to the final screen when it closes.
#pragma once

int mode_menu();
int set_video_mode(int mode);
// The Work Area clamp done when the Mode menu ends; 1 when it had to change.
int clamp_work_area();

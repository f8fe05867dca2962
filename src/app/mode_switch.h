// The Mode menu: offers the modes up to highest_mode, stays open after a
// switch, takes ESC as 320x200 and clamps the Work Area to the final
// screen when it closes.
#pragma once

int mode_menu();
// The Work Area clamp done when the Mode menu ends; 1 when it had to change.
int clamp_work_area();

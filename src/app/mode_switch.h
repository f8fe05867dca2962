// Video mode switching: the Mode menu and set_video_mode.
#pragma once

int mode_menu();
int set_video_mode(int mode);

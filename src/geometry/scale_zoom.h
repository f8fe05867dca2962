// Scale, quarter turn and zoom.
#pragma once

int scale();
int zoom_x2();
int quarter_turn();

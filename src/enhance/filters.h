// The 3 x 3 filters over the Work Area, the custom kernel and the boost.
#pragma once

extern float boost_factor;   // shown in the menu as "Boost=%1.1f"

int filter_sharpen();
int filter_laplacian();
int filter_horizontal();
int filter_vertical();
int filter_average();
int filter_median();
int filter_custom();
int adjust_boost();

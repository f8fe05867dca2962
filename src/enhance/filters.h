// The 3 x 3 filters over the Work Area, the custom kernel and the boost.
//
// Convolutions run through nine tables of 16-bit products (weight times
// pixel value) built from the boosted kernel w' = boost * w + (1 - boost) *
// identity; the nine products are added with 16-bit wrap-around and the sum
// clamped to 0..255. Average and median take the nine values as they are.
// The one-pixel frame of the Work Area is never written, and every output
// pixel is computed from unfiltered pixels.
#pragma once
#include <cstdint>

extern float boost_factor;       // shown in the menu as "Boost=%1.1f"
extern int8_t custom_kernel[9];  // row-major, each -99..99

enum { FILTER_CONVOLVE = 0, FILTER_AVERAGE = 1, FILTER_MEDIAN = 2 };

int filter_sharpen();
int filter_laplacian();
int filter_horizontal();
int filter_vertical();
int filter_average();
int filter_median();
int filter_custom();
int adjust_boost();

// The pieces under the menu items, for the tests and the bench.
void build_weight_tables(const int16_t kernel[9], float boost, int16_t tables[9][256]);
// Filters the inside of (x1, y1)-(x2, y2) on the screen, asking right_clicks
// before each row; tables only for FILTER_CONVOLVE. 1 when every row was
// done, 0 when stopped. No snapshot, no question.
int filter_pass(int kind, const int16_t (*tables)[256], int x1, int y1, int x2, int y2);
// The convolution with custom_kernel over the Work Area (after its dialog).
int run_custom_kernel();
// One press of the boost dialog's arrows.
float boost_step_up(float v);
float boost_step_down(float v);

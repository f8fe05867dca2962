// Histograms: the area histogram of the Work Area and the point readout.
#pragma once
#include <cstdint>

int area_histogram();    // "Area Histo"; 1
int point_histogram();   // "Point Histo"; 1

// Counts the pixel values of the rectangle (inclusive corners) into bins,
// which start at zero. Ends the program when no row buffer can be had.
void count_pixel_values(int x1, int y1, int x2, int y2, uint32_t bins[256]);
// The chart's vertical scale: bar height is bins[v] / scale. Also yields
// the largest count and the first value holding it.
int32_t histogram_scale(const uint32_t bins[256], int base, int32_t *max, int *max_index);

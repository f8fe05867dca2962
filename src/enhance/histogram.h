// Histograms: the area histogram of the Work Area and the point readout.
#pragma once

int area_histogram();    // "Area Histo"; 1
int point_histogram();   // "Point Histo"; 1

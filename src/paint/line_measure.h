// Line measure and calibration.
#pragma once

// The unit of measurement in pixels, never below 1 (1 until calibrated).
extern float unit_length;

int line_measure();
int calibrate();

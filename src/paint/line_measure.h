// Line measure and calibration.
#pragma once

int line_measure();
int calibrate();

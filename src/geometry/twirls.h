// Mirror, spin and flip of selected rectangles.
#pragma once

int mirror();
int spin_rows();
int flip_rows();

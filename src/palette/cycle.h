// The colour-cycle range, read and written with the ".ccl" side files.
#pragma once
#include <cstdint>

extern int16_t cycle_start;   // initially 0
extern int16_t cycle_end;     // initially 255

// The colour-cycle range: the entries the Cycle operation rotates, kept for
// the whole run and carried with each image in its ".ccl" side file.
#include "palette/cycle.h"

int16_t cycle_start = 0;
int16_t cycle_end = 255;

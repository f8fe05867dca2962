// The colour range picker: a strip of all 256 colours with two markers the
// user drags (or nudges with arrows) to choose low..high, at least two apart.
// The caller's variables keep the last choice; they are written only when
// the user presses DONE (result 1). A right click leaves them alone (0).
// `lowest` is the smallest low that dragging may reach; the arrows ignore it.
#pragma once
#include <cstdint>

int pick_colour_range(int16_t &low, int16_t &high, int lowest);

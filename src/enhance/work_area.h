// The Work Area, rectangle selection with a rubber band, and the undo
// convention (snapshot, question, restore).
#pragma once
#include <cstdint>

extern int16_t work_x1, work_y1, work_x2, work_y2;

int select_rectangle(int16_t *x1, int16_t *y1, int16_t *x2, int16_t *y2);
int select_work_area();

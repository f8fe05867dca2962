// The Work Area, rectangle selection with a rubber band, and the undo
// convention (snapshot, question, restore).
//
// An operation that changes pixels and lets the user refuse the change:
//   pointer_hide(); big_save(rectangle)   -- or snapshot_screen()
//   ... change the pixels ...
//   keep_or_restore(x1, y1)               -- asks, restores on NO, frees
#pragma once
#include <cstdint>

extern int16_t work_x1, work_y1, work_x2, work_y2;

// Marks a rectangle with the mouse; 1 with the normalised corners written,
// 0 when cancelled (the variables keep their values).
int select_rectangle(int16_t *x1, int16_t *y1, int16_t *x2, int16_t *y2);
// The "Work Area" menu item: select_rectangle on the Work Area itself.
int select_work_area();

// Whole-screen snapshot in the general region store.
int snapshot_screen();
int restore_screen_snapshot();
int drop_snapshot();
// "Do you want to" / "accept the changes" / "you made?"; on NO the snapshot
// is drawn back at (x, y). The snapshot is released either way. 1 for YES.
int keep_or_restore(int x, int y);

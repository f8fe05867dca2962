// The region store: one rectangle of the screen put aside in strips over the
// far heap, EMS, XMS and a disk file, and drawn back on request. Two
// independent instances: the general store and the paint store.
#pragma once

int big_save(int sx, int sy, int ex, int ey);
int big_copy(int x, int y);
int big_free();

int paint_big_save(int sx, int sy, int ex, int ey);
int paint_big_copy(int x, int y);
int paint_big_free();

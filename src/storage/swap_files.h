// Region swap files: one rectangle of the screen on disk, raw rows.
#pragma once

int swap_out_region(const char *file_name, int x1, int y1, int x2, int y2);
int swap_in_region(const char *file_name, int x1, int y1, int x2, int y2);

// Blocks put by the last swap_in_region and the rows of the last one
// (read by tests to check the block size rule).
extern int swap_in_blocks_put;
extern int swap_in_last_block_rows;

// Region swap files: one rectangle of the screen on disk, raw rows.
#pragma once
#include <cstdio>

int swap_out_region(const char *file_name, int x1, int y1, int x2, int y2);
// The same without any window: 1 only when every row reached the file
// (created, written, flushed and closed); 0 on any failure, memory for the
// buffers included. For callers that must not use a region cut short.
int swap_out_quietly(const char *file_name, int x1, int y1, int x2, int y2);
int swap_in_region(const char *file_name, int x1, int y1, int x2, int y2);

// Creates a scratch file named `name` in `directory` ("" for the current
// one) for writing and reading ("w+b"), never touching an existing file:
// when the name is taken, "NAME_1.EXT", "NAME_2.EXT", ... are tried. The
// path made is left in `path`. Null when no file could be created.
FILE *create_scratch_file(char *path, int size, const char *directory, const char *name);

// Blocks put by the last swap_in_region and the rows of the last one
// (read by tests to check the block size rule).
extern int swap_in_blocks_put;
extern int swap_in_last_block_rows;

// PRF reader and writer (Pixel Run Format and Packed Pixel Run Format).
#pragma once
#include <cstdint>

// 1 after every load the menu need not report (drawn, cancelled, or the
// file could not be opened, which is reported here); 0 when the picture is
// wider or taller than the screen, after saying so (the menu then adds
// "Error Loading" / "PRF File").
int load_prf(const char *file_name);
// The "Save PRF" item: name, rectangle, size; 1 when saved or abandoned at
// the name prompt, 0 when cancelled later.
int save_prf_prompt();

enum { PRF_HEADER_BYTES = 26, PRF_PLAIN = 0, PRF_PACKED = 1 };

// 1 with width, height (as stored + 1) and variant set when the file starts
// with the 26-byte header; 0 when it does not (values untouched); -1 when
// the file cannot be opened (width and height set to 0).
int read_prf_header(const char *file_name, int *width, int *height, int *variant);
// Writes the rectangle x1..x2, y1..y2 as a plain PRF file with the header;
// 1 written, 0 failed (reported).
int save_prf(const char *file_name, int x1, int x2, int y1, int y2);
// "Adjust PRF Values": 1 with the values stored on DONE, 0 on CANCEL.
int adjust_prf_values(int16_t *width, int16_t *length, int largest_width, int largest_length);

// The width and length of the last load, offered again for a file without
// the header (0 at start).
extern int16_t prf_width, prf_length;

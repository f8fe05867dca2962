// PCX reader and writer: 256-colour files with the palette block, planar
// 16-colour and 1-bit files; writes the whole screen as 8-bit RLE.
#pragma once
#include <cstdint>

// 0 only when the file cannot be opened (the menu then says "Error Loading");
// every other failure is reported here and yields 1.
int load_pcx(const char *file_name);
int save_pcx(const char *file_name);   // 1 written, 0 failed (reported)
int save_pcx_prompt();
// Run-length encodes one row of n pixels into out (at least 2n bytes);
// yields the number of bytes.
int pcx_encode_row(const uint8_t *pixels, int n, uint8_t *out);

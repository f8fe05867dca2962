// PRF reader and writer (Pixel Run Format and Packed Pixel Run Format).
#pragma once

int load_prf(const char *file_name);   // 0 when the reader reports failure
int save_prf_prompt();

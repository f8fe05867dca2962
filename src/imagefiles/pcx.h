// PCX reader and writer.
#pragma once

int load_pcx(const char *file_name);   // 0 when the reader reports failure
int save_pcx(const char *file_name);
int save_pcx_prompt();

// Choosing an existing file from directory listings.
#pragma once

// 1 with the bare file name (valid in the current directory) in
// destination, 0 when cancelled or nothing matched.
int pick_file(const char *pattern, char *destination);

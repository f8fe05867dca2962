// Colour-cycle side files: "name.ccl" next to each GIF or PCX file holds
// the cycle range as "high low".
#pragma once

// Replaces everything from the first dot of the last path component by
// ".ccl" (or appends it), into out.
void cycle_file_name(char *out, int size, const char *image_name);
int write_cycle_file(const char *image_name);   // always 1
int read_cycle_file(const char *image_name);    // always 1; range checked

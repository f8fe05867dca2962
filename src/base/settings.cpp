/*
 * Holds the storage and starting values of the shared settings and paths; highest_mode starts at
 * -1 until a configuration file sets it.
 */
#include "base/settings.h"

#include <cstdio>
#include <cstring>

int16_t current_mode = 0;
int16_t highest_mode = -1;
int16_t startup_mode = 0;
int16_t undo_before_paint = 0;
int16_t use_ems = 1;
int16_t use_xms = 1;
int16_t hardware_error_flag = 0;

char program_directory[256];
char temp_directory[256];

char drive_table[16][8];
int drive_table_count = 0;
int16_t floppy_count = 1;

int tscr_font = 0;

// For example, "/" gives "/VESPERIX.CFG" and "/games" gives "/games/VESPERIX.CFG"; snprintf
// truncates the result to size.
void join_directory(char *out, int size, const char *dir, const char *name)
{
    size_t n = strlen(dir);
    // A root already ends in the separator; anything else needs one.
    if (n == 0 || dir[n - 1] == '/')
        snprintf(out, (size_t)size, "%s%s", dir, name);
    else
        snprintf(out, (size_t)size, "%s/%s", dir, name);
}

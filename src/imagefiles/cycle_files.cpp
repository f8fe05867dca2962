// Colour-cycle side files: "name.ccl" holds the cycle range as two decimal
// numbers, the high end first ("255 1"), with no line end. Written after
// every GIF or PCX save, read after every GIF or PCX load; whatever is read
// (or not read, when the file is missing) is pulled back into a range of
// at least three entries within 1..255.
#include "imagefiles/cycle_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/dos.h"
#include "palette/cycle.h"
#include "ui/dialogs.h"

void cycle_file_name(char *out, int size, const char *image_name)
{
    snprintf(out, size, "%s", image_name);
    char *base = strrchr(out, '/');
    base = base ? base + 1 : out;
    char *dot = strchr(base, '.');
    if (dot)
        *dot = '\0';
    size_t used = strlen(out);
    if (used + 5 <= (size_t)size)
        strcat(out, ".ccl");
}

int write_cycle_file(const char *image_name)
{
    char name[512];
    cycle_file_name(name, sizeof name, image_name);
    FILE *f = dos_fopen(name, "w");
    if (!f) {
        info_window("Error saving color", "cycle info", "");
        return 1;
    }
    char text[32];
    int n = snprintf(text, sizeof text, "%d %d", cycle_end, cycle_start);
    size_t written = dos_fwrite(text, 1, n, f);
    if (dos_fclose(f) != 0 || written != (size_t)n)
        info_window("Error saving color", "cycle info", "");
    return 1;
}

// Reads one decimal number; false when none is there. Values far outside
// 16 bits are pinned so that the range check below treats them as out of
// range rather than wrapping them into range.
static bool scan_number(const char **p, long *value)
{
    char *end;
    long v = strtol(*p, &end, 10);
    if (end == *p)
        return false;
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    *value = v;
    *p = end;
    return true;
}

int read_cycle_file(const char *image_name)
{
    char name[512];
    cycle_file_name(name, sizeof name, image_name);
    FILE *f = dos_fopen(name, "r");
    if (f) {
        char text[64];
        size_t n = dos_fread(text, 1, sizeof text - 1, f);
        text[n] = '\0';
        dos_fclose(f);
        const char *p = text;
        long value;
        if (scan_number(&p, &value)) {
            cycle_end = (int16_t)value;
            if (scan_number(&p, &value))
                cycle_start = (int16_t)value;
        }
    }
    if (cycle_end > 255 || cycle_end < 3)
        cycle_end = 255;
    if (cycle_start < 1 || cycle_start > 253)
        cycle_start = 1;
    if (cycle_start + 2 > cycle_end) {
        cycle_start = 1;
        cycle_end = 255;
    }
    return 1;
}

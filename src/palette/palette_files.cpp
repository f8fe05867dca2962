// Palette files: "Save PAL", "Save MAP", "Open PAL" and "Open MAP".
//
// A ".pal" file is the palette exactly as the DAC holds it: 768 bytes, red,
// green, blue of entry 0, then of entry 1, and so on, each 0..63. A short
// file reads 255 for every missing byte (the DAC keeps the low six bits).
//
// A ".map" file is text, one entry per line, "%d %d %d" of eight-bit
// components (DAC value x 4). Reading shifts each number right by two and
// ignores whatever follows the third number; a line that does not start
// with three numbers repeats the entry before it (the first entry of the
// file gets (40, 40, 40) then), and every entry the file has no line for is
// (40, 40, 40). Lines longer than 100 characters count as one line.
//
// Saving briefly puts the image's own entries 0 and 255 back in the DAC so
// that they are what gets written, not the menus' black and white. Loading
// touches no pixel.
#include "palette/palette_files.h"

#include <cstdio>
#include <cstring>

#include "imagefiles/file_picker.h"
#include "machine/dos.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/text_entry.h"

enum { MAP_LINE = 100, MISSING_LEVEL = 40 };

static int saving_failed(const char *file_name)
{
    info_window("Error Saving", "File:", file_name);
    return 0;
}

static int reading_failed(const char *file_name)
{
    info_window("Error Reading", "File:", file_name);
    return 0;
}

// The image's palette, entries 0 and 255 as the image has them.
static void read_image_palette(Palette &p)
{
    restore_image_colours();
    read_dac_palette(p);
    force_ui_colours();
}

int save_pal(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "wb");
    if (!f)
        return saving_failed(file_name);
    Palette p;
    read_image_palette(p);
    bool ok = dos_fwrite(&p.rgb[0][0], 1, 768, f) == 768;
    ok = dos_fclose(f) == 0 && ok;
    return ok ? 1 : saving_failed(file_name);
}

int save_map(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "w");
    if (!f)
        return saving_failed(file_name);
    Palette p;
    read_image_palette(p);
    bool ok = true;
    for (int k = 0; k < 256 && ok; k++) {
        char line[40];
        int n = snprintf(line, sizeof line, "%d %d %d\n", p.rgb[k][0] * 4, p.rgb[k][1] * 4,
                         p.rgb[k][2] * 4);
        ok = dos_fwrite(line, 1, (size_t)n, f) == (size_t)n;
    }
    ok = dos_fclose(f) == 0 && ok;
    return ok ? 1 : saving_failed(file_name);
}

int load_pal(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "rb");
    if (!f)
        return reading_failed(file_name);
    Palette p;
    memset(&p, 255, sizeof p);
    dos_fread(&p.rgb[0][0], 1, 768, f);
    dos_fclose(f);
    apply_palette(p);
    return 1;
}

// One line of at most MAP_LINE characters into line; the rest of a longer
// line is skipped. False at the end of the file with nothing read.
static bool read_map_line(FILE *f, char *line)
{
    int n = 0, c;
    bool any = false;
    while ((c = fgetc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (n < MAP_LINE)
            line[n++] = (char)c;
    }
    line[n] = 0;
    return any;
}

int load_map(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "r");
    if (!f)
        return reading_failed(file_name);
    Palette p;
    for (int k = 0; k < 256; k++)
        for (int c = 0; c < 3; c++)
            p.rgb[k][c] = MISSING_LEVEL;
    int previous[3] = {MISSING_LEVEL, MISSING_LEVEL, MISSING_LEVEL};
    char line[MAP_LINE + 1];
    for (int k = 0; k < 256 && read_map_line(f, line); k++) {
        int v[3];
        if (sscanf(line, "%d %d %d", &v[0], &v[1], &v[2]) == 3)
            for (int c = 0; c < 3; c++)
                previous[c] = v[c] >> 2;   // toward minus infinity, as the shift does
        for (int c = 0; c < 3; c++)
            p.rgb[k][c] = (uint8_t)previous[c];
    }
    dos_fclose(f);
    apply_palette(p);
    return 1;
}

// The name prompt of both savers; as_map chooses the ".map" writer.
static int save_prompt(const char *prompt, const char *extension, bool as_map)
{
    char name[256];
    pointer_hide();
    if (!prompt_save_name(name, sizeof name, prompt, extension))
        return 1;
    pointer_hide();
    if (as_map)
        save_map(name);
    else
        save_pal(name);
    return 1;
}

int save_pal_prompt()
{
    return save_prompt("Enter Filename to SAVE PAL as:", ".pal", false);
}

int save_map_prompt()
{
    return save_prompt("Enter Filename to SAVE MAP as:", ".map", true);
}

// The picker of both readers; 0 when it was abandoned.
static int open_palette_file(const char *pattern, bool as_map)
{
    char name[PICK_NAME_SIZE];
    if (!pick_file(pattern, name))
        return 0;
    pointer_hide();
    if (as_map)
        load_map(name);
    else
        load_pal(name);
    return 1;
}

int open_pal()
{
    return open_palette_file("*.pal", false);
}

int open_map()
{
    return open_palette_file("*.map", true);
}

// The palette model and DAC access.
//
// The DAC's 256 entries are the image's palette; there is no copy in memory.
// Whole palettes are written in one burst at the start of a vertical
// retrace so that all colours change between two frames; single entries go
// through the video BIOS path. The UI colour guard keeps entries 0 (black)
// and 255 (white) for the program's windows while the image's own values of
// those two entries wait in `saved_image_colours`.
#include "palette/dac.h"

#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/display.h"
#include "machine/memory.h"

// Entry 0 and entry 255 of the image, red, green, blue (0..63).
static int16_t saved_image_colours[2][3];

int read_dac_palette(Palette &p)
{
    dac_read_all(&p.rgb[0][0]);
    return 1;
}

int write_dac_palette(const Palette &p)
{
    display_wait_retrace();
    dac_write_all(&p.rgb[0][0]);
    return 1;
}

int read_dac_entry(int index, int *red, int *green, int *blue)
{
    dac_read_entry(index, red, green, blue);
    return 1;
}

int write_dac_entry(int index, int red, int green, int blue)
{
    dac_write_entry(index, red, green, blue);
    return 1;
}

int apply_palette(const Palette &p)
{
    write_dac_palette(p);
    guard_ui_colours();
    return 1;
}

int apply_palette_8bit(const uint8_t rgb8[768])
{
    Palette p;
    for (int i = 0; i < 768; i++)
        (&p.rgb[0][0])[i] = (uint8_t)(rgb8[i] / 4);
    apply_palette(p);
    return 1;
}

int guard_ui_colours()
{
    int r, g, b;
    read_dac_entry(0, &r, &g, &b);
    saved_image_colours[0][0] = (int16_t)r;
    saved_image_colours[0][1] = (int16_t)g;
    saved_image_colours[0][2] = (int16_t)b;
    read_dac_entry(255, &r, &g, &b);
    saved_image_colours[1][0] = (int16_t)r;
    saved_image_colours[1][1] = (int16_t)g;
    saved_image_colours[1][2] = (int16_t)b;
    force_ui_colours();
    return 1;
}

int force_ui_colours()
{
    write_dac_entry(255, 63, 63, 63);
    write_dac_entry(0, 0, 0, 0);
    return 1;
}

int restore_image_colours()
{
    write_dac_entry(255, saved_image_colours[1][0], saved_image_colours[1][1],
                    saved_image_colours[1][2]);
    write_dac_entry(0, saved_image_colours[0][0], saved_image_colours[0][1],
                    saved_image_colours[0][2]);
    return 1;
}

int move_palette(int direction, Palette &p)
{
    uint8_t *old_rgb = (uint8_t *)far_alloc(769);
    uint8_t *new_rgb = (uint8_t *)far_alloc(769);
    if (!old_rgb || !new_rgb)
        fatal_exit("Alloc error in move_palette");
    memcpy(old_rgb, &p.rgb[0][0], 768);
    memcpy(new_rgb, old_rgb, 768);
    if (direction == 0) {
        memcpy(new_rgb + 3, old_rgb, 255 * 3);
        memcpy(new_rgb, old_rgb + 255 * 3, 3);
    } else if (direction == 1) {
        memcpy(new_rgb, old_rgb + 3, 255 * 3);
        memcpy(new_rgb + 255 * 3, old_rgb, 3);
    }
    Palette moved;
    memcpy(&moved.rgb[0][0], new_rgb, 768);
    write_dac_palette(moved);
    p = moved;
    far_free(old_rgb);
    far_free(new_rgb);
    return 1;
}

// The Palette submenu's maps and its two pixel conversions.
//
// Default: black, a magenta-blue-cyan-green-yellow-red-pink spectrum, white.
// GreyScale: four entries to each of the 64 grey levels. Ice, Green and Sun
// share one ramp (a = j / 4, b and c rising late and steeply) with the
// channels arranged differently; Heat rises through reds to white.
// Col2Grey maps every pixel v to 4 * grey(v) and installs GreyScale, so each
// pixel shows its own brightness. HalfTone turns the picture into black and
// white with an ordered 16 x 16 dither.
#include "palette/colour_maps.h"

#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

static void set_entry(Palette &p, int i, int r, int g, int b)
{
    p.rgb[i][0] = (uint8_t)r;
    p.rgb[i][1] = (uint8_t)g;
    p.rgb[i][2] = (uint8_t)b;
}

void build_default_palette(Palette &p)
{
    set_entry(p, 0, 0, 0, 0);
    for (int e = 1; e <= 63; e++)
        set_entry(p, e, 63 - e, 0, 63);
    for (int k = 0; k < 32; k++) {
        set_entry(p, 64 + k, 0, 2 * k, 63);
        set_entry(p, 96 + k, 0, 63, 63 - 2 * k);
        set_entry(p, 128 + k, 2 * k, 63, 0);
        set_entry(p, 160 + k, 63, 63 - 2 * k, 0);
    }
    for (int k = 0; k <= 33; k++)
        set_entry(p, 192 + k, 63, 0, k);
    for (int k = 0; k <= 26; k++)
        set_entry(p, 226 + k, 63, 2 * k, 34 + k);
    set_entry(p, 253, 63, 56, 63);
    set_entry(p, 254, 63, 60, 63);
    set_entry(p, 255, 63, 63, 63);
}

void build_greyscale_palette(Palette &p)
{
    for (int i = 0; i < 256; i++)
        set_entry(p, i, i / 4, i / 4, i / 4);
}

void build_ramp_palette(int which, Palette &p)
{
    for (int j = 0; j < 256; j++) {
        int a = j / 4;
        int b = j >= 84 ? (int)((j - 84) / 2.67) : 0;
        int c = j >= 180 ? (int)((j - 180) / 1.17) : 0;
        if (which == RAMP_ICE)
            set_entry(p, j, c, b, a);
        else if (which == RAMP_GREEN)
            set_entry(p, j, c, a, b);
        else
            set_entry(p, j, a, b, c);
    }
    set_entry(p, 255, 63, 63, 63);
}

void build_heat_palette(Palette &p)
{
    for (int i = 0; i <= 190; i++)
        set_entry(p, i, i / 3, 0, 0);
    for (int i = 191; i <= 254; i++)
        set_entry(p, i, 63, i - 191, i - 191);
    set_entry(p, 255, 63, 63, 63);
}

void grey_levels(const Palette &p, uint8_t grey[256])
{
    const float red_weight = 0.287f, green_weight = 0.589f, blue_weight = 0.114f;
    for (int i = 0; i < 256; i++) {
        float g = (float)p.rgb[i][0] * red_weight;
        g = (float)p.rgb[i][1] * green_weight + g;
        g = (float)p.rgb[i][2] * blue_weight + g;
        grey[i] = (uint8_t)(int)g;
    }
}

void build_halftone_matrix(uint8_t t[256])
{
    for (int row = 0; row < 16; row++) {
        for (int col = 0; col < 16; col++) {
            int a = row, b = col, r = 0;
            for (int round = 0; round < 4; round++) {
                r = 4 * r + 2 * ((a ^ b) & 1) + (b & 1);
                a >>= 1;
                b >>= 1;
            }
            t[16 * row + col] = (uint8_t)r;
        }
    }
}

static int install(void (*build)(Palette &))
{
    Palette p;
    build(p);
    return apply_palette(p);
}

static void build_ice(Palette &p) { build_ramp_palette(RAMP_ICE, p); }
static void build_green(Palette &p) { build_ramp_palette(RAMP_GREEN, p); }
static void build_sun(Palette &p) { build_ramp_palette(RAMP_SUN, p); }

// Default goes to the DAC at once, without waiting for the retrace: it is
// also the start-up palette, set before anything is shown.
int map_default()
{
    Palette p;
    build_default_palette(p);
    dac_write_all(&p.rgb[0][0]);
    guard_ui_colours();
    return 1;
}
int map_ice() { return install(build_ice); }
int map_heat() { return install(build_heat_palette); }
int map_green() { return install(build_green); }
int map_sun() { return install(build_sun); }
int map_greyscale() { return install(build_greyscale_palette); }

int install_default_palette()
{
    map_default();
    setwritemode(COPY_PUT);
    return 1;
}

// Rewrites every row of the screen through a 256-entry table.
static void remap_screen(const uint8_t table[256], uint8_t *row)
{
    int w = max_x + 1;
    for (int y = 0; y <= max_y; y++) {
        getimage(0, y, max_x, y, row);
        uint8_t *p = row + 4;
        for (int x = 0; x < w; x++)
            p[x] = table[p[x]];
        putimage(0, y, row, COPY_PUT);
    }
}

int col2grey()
{
    Palette *undo = (Palette *)far_alloc(800);
    if (!undo)
        fatal_exit("Bad alloc in col2grey");
    Palette work;
    pointer_hide();
    if (!big_save(0, 0, max_x, max_y)) {
        far_free(undo);
        pointer_show();
        return 1;
    }
    restore_image_colours();
    read_dac_palette(work);
    memcpy(undo, &work, sizeof work);

    uint8_t grey[256], table[256];
    grey_levels(work, grey);
    for (int v = 0; v < 256; v++)
        table[v] = (uint8_t)(4 * grey[v]);

    setwritemode(COPY_PUT);
    uint8_t *row = (uint8_t *)far_alloc(1028);
    if (!row)
        fatal_exit("Bad alloc1 in col2grey");
    remap_screen(table, row);
    far_free(row);
    map_greyscale();

    if (!ask_accept_changes()) {
        pointer_hide();
        big_copy(0, 0);
        restore_image_colours();
        write_dac_palette(*undo);
        guard_ui_colours();
    }
    big_free();
    far_free(undo);
    pointer_show();
    return 1;
}

void halftone_screen()
{
    uint8_t t[256];
    build_halftone_matrix(t);
    uint8_t *row = (uint8_t *)far_alloc(1029);
    if (!row)
        fatal_exit(out_of_memory_message);
    int w = max_x + 1;
    for (int y = 0; y <= max_y; y++) {
        getimage(0, y, max_x, y, row);
        uint8_t *p = row + 4;
        const uint8_t *thresholds = t + 16 * (y & 15);
        for (int x = 0; x < w; x++)
            p[x] = p[x] >= thresholds[x & 15] ? 255 : 0;
        putimage(0, y, row, COPY_PUT);
    }
    far_free(row);
}

int halftone()
{
    pointer_hide();
    if (!big_save(0, 0, max_x, max_y)) {
        pointer_show();
        return 1;
    }
    halftone_screen();
    if (!ask_accept_changes()) {
        pointer_hide();
        big_copy(0, 0);
    }
    big_free();
    return 1;
}

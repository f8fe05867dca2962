// Tool -> Terrain: a wire-frame landscape by recursive subdivision.
//
// Each cell takes the mean of its four corner heights and moves it up or
// down by a random amount proportional to the cell's height on the screen
// and the run's roughness; the edges take the mean of their two corners.
// Seven subdivisions give 128 x 128 leaves. A leaf draws two strokes from
// its centre, to its right and left edge midpoints, through an oblique
// projection that shifts each row right by half its y; heights grow
// downward on the screen, so a centre greater than the sea level is under
// water and shows as one pixel of the low colour at the sea level instead.
// The keyboard is looked at once per cell so a long drawing can be stopped;
// the key is not read, so it stops every pending cell and then reaches the
// menus.
#include "geometry/generators.h"

#include "enhance/work_area.h"
#include "machine/clock.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "palette/colour_range.h"
#include "ui/pointer.h"

TerrainSettings terrain_settings = {0, 0, 0, 0, 1, 255, 0.0f, 0};

// The horizon sits this far below the rows of the area.
static const int terrain_drop = 38;

static float random_unit() { return (float)(random15() / 32768.0); }

static void project(int16_t x, int16_t my, int16_t height, int *px, int *py)
{
    *px = (int16_t)(x + (my >> 1));
    *py = (int16_t)(my + height + terrain_drop);
}

void terrain_cell(int16_t n, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t hA,
                  int16_t hB, int16_t hC, int16_t hD)
{
    if (kbd_hit())
        return;
    int r = random15();
    float span = (float)(y2 - y1) * terrain_settings.roughness;
    int16_t d = (int16_t)(random_unit() * span);
    int16_t a = (int16_t)((hA + hB + hC + hD) / 4);
    int16_t h = (int16_t)(r < 16384 ? a + d : a - d);

    int16_t mx = (int16_t)((x1 + x2) >> 1), my = (int16_t)((y1 + y2) >> 1);
    int16_t eA = (int16_t)((hA + hB) >> 1), eB = (int16_t)((hB + hC) >> 1);
    int16_t eC = (int16_t)((hC + hD) >> 1), eD = (int16_t)((hD + hA) >> 1);

    n = (int16_t)(n - 1);
    if (n >= 0) {
        terrain_cell(n, x1, y1, mx, my, hA, eA, h, eD);
        terrain_cell(n, mx, y1, x2, my, eA, hB, eB, h);
        terrain_cell(n, x1, my, mx, y2, eD, h, eC, hD);
        terrain_cell(n, mx, my, x2, y2, h, eB, hC, eC);
        return;
    }
    int cx, cy, ex, ey;
    if (h > terrain_settings.sea_level) {
        project(mx, my, terrain_settings.sea_level, &cx, &cy);
        putpixel(cx, cy, terrain_settings.low);
        return;
    }
    project(mx, my, h, &cx, &cy);
    project(x2, my, eB, &ex, &ey);
    line(cx, cy, ex, ey);
    project(x1, my, eD, &ex, &ey);
    line(cx, cy, ex, ey);
}

int terrain()
{
    TerrainSettings &t = terrain_settings;
    seed_random((uint32_t)clock_seconds());
    if (!select_rectangle(&t.x1, &t.y1, &t.x2, &t.y2))
        return 0;
    if (!pick_colour_range(t.low, t.high, 1))
        return 0;
    pointer_hide();
    if (hires_shift == 1)
        t.roughness = (float)(random_unit() / 2.5 + 0.5);
    else
        t.roughness = (float)(random_unit() / 1.5 + 0.5);
    t.sea_level = (int16_t)((int)(random_unit() * 17.0) - 8);
    setcolor(t.high);
    terrain_cell(7, t.x1, t.y1, t.x2, t.y2, 0, 0, 0, 0);
    setcolor(draw_colour);
    return 1;
}

// Tool -> Plasma: a cloud texture by midpoint displacement on the pixels.
//
// The area is cleared to 0 and its four corners get random colours. Each
// cell then sets the midpoints of its four edges to the mean of the edge's
// ends plus a random displacement proportional to the edge's length, sets
// its centre to the mean of its corners, and splits into four, down to
// cells of 2 x 2 pixels. The screen is the only storage: a pixel still 0
// has not been computed, and a midpoint shared with a neighbouring cell is
// computed once. Values are kept strictly between low and high, so never 0.
#include "geometry/generators.h"

#include <cstdlib>

#include "enhance/work_area.h"
#include "machine/clock.h"
#include "machine/graphics.h"
#include "palette/colour_range.h"
#include "ui/pointer.h"

PlasmaSettings plasma_settings = {0, 0, 0, 0, 0, 255};

// The displacement is (rand() - 16383) * K * edge length >> SHIFT.
static const int32_t displacement_factor = 32;
static const int displacement_shift = 18;

static int16_t within_span(int c)
{
    if (c <= plasma_settings.low)
        c = plasma_settings.low + 1;
    if (c >= plasma_settings.high)
        c = plasma_settings.high - 1;
    return (int16_t)c;
}

int16_t plasma_corner()
{
    int16_t high = plasma_settings.high;
    int16_t a = (int16_t)(random15() / high);
    int16_t c = (int16_t)(((int16_t)(a * (high - 1)) >> (displacement_shift - 11)) + 1);
    return within_span(c);
}

void plasma_edge(int16_t xa, int16_t ya, int16_t xm, int16_t ym, int16_t xb, int16_t yb)
{
    if (getpixel(xm, ym) != 0)
        return;
    int32_t length = abs(xa - xb) + abs(ya - yb);
    int32_t v = ((int32_t)(random15() - 16383) * displacement_factor * length) >> displacement_shift;
    int16_t c = (int16_t)(v + (int16_t)((getpixel(xa, ya) + getpixel(xb, yb) + 1) >> 1));
    putpixel(xm, ym, within_span(c));
}

void plasma_cell(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    if (x2 - x1 < 2 && y2 - y1 < 2)
        return;
    int16_t mx = (int16_t)((x1 + x2) >> 1), my = (int16_t)((y1 + y2) >> 1);
    plasma_edge(x1, y1, mx, y1, x2, y1);
    plasma_edge(x2, y1, x2, my, x2, y2);
    plasma_edge(x1, y2, mx, y2, x2, y2);
    plasma_edge(x1, y1, x1, my, x1, y2);
    if (getpixel(mx, my) == 0) {
        int sum = getpixel(x1, y1) + getpixel(x2, y1) + getpixel(x2, y2) + getpixel(x1, y2);
        putpixel(mx, my, within_span((sum + 2) >> 2));
    }
    plasma_cell(x1, y1, mx, my);
    plasma_cell(mx, y1, x2, my);
    plasma_cell(mx, my, x2, y2);
    plasma_cell(x1, my, mx, y2);
}

int plasma()
{
    PlasmaSettings &p = plasma_settings;
    if (!select_rectangle(&p.x1, &p.y1, &p.x2, &p.y2))
        return 0;
    if (!pick_colour_range(p.low, p.high, 0))
        return 0;
    pointer_hide();
    int pattern, colour;
    getfillsettings(&pattern, &colour);
    setfillstyle(EMPTY_FILL, colour);
    bar(p.x1, p.y1, p.x2, p.y2);
    setfillstyle(pattern, colour);
    seed_random((uint32_t)clock_seconds());
    putpixel(p.x1, p.y1, plasma_corner());
    putpixel(p.x2, p.y1, plasma_corner());
    putpixel(p.x2, p.y2, plasma_corner());
    putpixel(p.x1, p.y2, plasma_corner());
    plasma_cell(p.x1, p.y1, p.x2, p.y2);
    return 1;
}

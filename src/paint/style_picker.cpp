// The style picker of the tool box's style sample: a window of the eleven
// fill patterns and one of the four line styles and two thicknesses. A left
// press on a swatch chooses it and moves its group's mark; a right press
// closes both windows.
#include "machine/graphics.h"
#include "paint/paint_mode.h"
#include "paint/paint_settings.h"
#include "ui/pointer.h"
#include "ui/windows.h"

// Corners are inclusive on both axes, as inside tests them with <= at each edge.
struct Swatch {
    int16_t x1, y1, x2, y2;
};

// Fill swatches 1..11 (index 0 unused) and line swatches 0..5, on screen.
static Swatch fill_swatch(int i)
{
    // Swatch i spans design x 18i-13..18i+2 and y 100..120, doubled per hires_shift step. For
    // example, i = 2 gives 23..38, or 46..76 with a shift of 1. Neighbours leave a 3-unit gap, so
    // no two swatches share a point.
    int s = hires_shift;
    Swatch w = {(int16_t)((18 * i - 13) << s), (int16_t)(100 << s), (int16_t)((18 * i + 2) << s),
                (int16_t)(120 << s)};
    return w;
}

// Line swatches 0..3 are the four styles, 4 is normal width and 5 is thick width.
static Swatch line_swatch(int k)
{
    int s = hires_shift;
    Swatch w = {(int16_t)((18 * k + 5) << s), (int16_t)(134 << s), (int16_t)((18 * k + 20) << s),
                (int16_t)(154 << s)};
    return w;
}

// Colour 255 draws the mark and colour 0 erases it, along the swatch's full width.
static void mark(const Swatch &w, int y, int colour)
{
    setcolor(colour);
    line(w.x1, y, w.x2, y);
}

static void fill_mark(int colour) { mark(fill_swatch(fill_pattern), 124 << hires_shift, colour); }
static void style_mark(int colour) { mark(line_swatch(line_style), 158 << hires_shift, colour); }
// Thickness 3 maps to swatch 5 and any other value to swatch 4.
static void width_mark(int colour)
{
    mark(line_swatch(line_thickness == 3 ? 5 : 4), 158 << hires_shift, colour);
}

static int inside(const Swatch &w, int x, int y)
{
    return w.x1 <= x && x <= w.x2 && w.y1 <= y && y <= w.y2;
}

static void draw_swatches()
{
    int s = hires_shift;
    for (int i = 1; i <= 11; i++) {
        Swatch w = fill_swatch(i);
        setfillstyle(i, 255);
        bar(w.x1, w.y1, w.x2, w.y2);
    }
    setcolor(255);
    for (int k = 0; k <= 5; k++) {
        Swatch w = line_swatch(k);
        // The two width swatches show a solid line, so only their thickness differs.
        int style = k <= 3 ? k : SOLID_LINE;
        setlinestyle(style, 0, k == 5 ? THICK_WIDTH : NORM_WIDTH);
        line(w.x1 + (7 << s), w.y1, w.x1 + (7 << s), w.y2);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

int style_picker()
{
    pointer_hide();
    if (wopen(0, 96, 204, 128, 1, 1) < 0)
        return 0;
    // The first window is closed before returning, so a failed open leaves no window behind.
    if (wopen(0, 130, 120, 162, 1, 1) < 0) {
        wclose();
        return 0;
    }
    pointer_hide();
    draw_swatches();
    fill_mark(255);
    style_mark(255);
    width_mark(255);
    setcolor(draw_colour);
    int count, x, y;
    // Reading both counts discards presses made before the picker opened.
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    pointer_show();
    for (;;) {
        pointer_track();
        // The right button is read first, so a right press ends the picker even if a left press
        // came in the same pass.
        mouse_buttons(1, &count, &x, &y);
        if (count)
            break;
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        int hit = 0;
        for (int i = 1; i <= 11; i++) {
            if (!inside(fill_swatch(i), x, y))
                continue;
            hit = 1;
            pointer_hide();
            // The old mark is erased before the setting changes, since the mark's position comes
            // from the setting.
            fill_mark(0);
            fill_pattern = (int16_t)i;
            fill_mark(255);
        }
        for (int k = 0; k <= 5; k++) {
            if (!inside(line_swatch(k), x, y))
                continue;
            hit = 1;
            pointer_hide();
            if (k <= 3) {
                style_mark(0);
                line_style = (int16_t)k;
                style_mark(255);
            } else {
                width_mark(0);
                line_thickness = (int16_t)(k == 5 ? 3 : 1);
                width_mark(255);
            }
        }
        if (hit) {
            setcolor(draw_colour);
            pointer_show();
        }
    }
    pointer_hide();
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    // There is one close for each of the two windows opened above.
    wclose();
    wclose();
    return 1;
}

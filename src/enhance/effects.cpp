// The Enhance menu's "Effects...": Relief, Reverse, Solarize, Melt, Bentley
// and Oil over the whole screen, each refusable.
//
// Pixel values are treated as numbers 0..255, not colours. Every effect
// takes a whole-screen snapshot, works row by row (column by column for
// Bentley, drop by drop for Melt) asking right_clicks before each step so a
// right press or Esc stops it early, then asks "Do you want to" / "accept
// the changes" / "you made?" and draws the snapshot back on NO.
//
// Relief writes each row only after both its sources were read, and Oil
// writes its result three rows above the row it centres on, so both work in
// place on unchanged values. Relief leaves the last two columns of each row
// as they were; Oil's last three written columns keep the row's own pixels.
#include "enhance/effects.h"

#include <cstdint>

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/clock.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum { ROW_BUFFER_BYTES = 1028 };

enum EffectKind { RELIEF, REVERSE, SOLARIZE, MELT, BENTLEY, OIL };

static uint8_t *take_row_buffer()
{
    uint8_t *p = (uint8_t *)far_alloc(ROW_BUFFER_BYTES);
    if (!p)
        fatal_exit(out_of_memory_message);
    return p;
}

static void relief_pass(uint8_t *top, uint8_t *below, uint8_t *out)
{
    for (int y = 0; y <= max_y - 2; y++) {
        if (right_clicks())
            return;
        getimage(0, y, max_x, y, top);
        getimage(0, y + 2, max_x, y + 2, below);
        getimage(0, y, max_x, y, out);
        for (int x = 0; x <= max_x - 2; x++) {
            int v = top[4 + x] + 128 - below[4 + x + 2];
            out[4 + x] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        putimage(0, y, out, COPY_PUT);
    }
}

// Reverse (every value) and Solarize (values above 128): v -> 255 - v.
static void invert_pass(uint8_t *row, int threshold)
{
    for (int y = 0; y <= max_y; y++) {
        if (right_clicks())
            return;
        getimage(0, y, max_x, y, row);
        for (int x = 0; x <= max_x; x++)
            if (row[4 + x] > threshold)
                row[4 + x] = (uint8_t)(255 - row[4 + x]);
        putimage(0, y, row, COPY_PUT);
    }
}

static void melt_pass()
{
    uint32_t drops = (uint32_t)(max_x + 1) * (uint32_t)(max_y + 1);
    for (uint32_t i = 0; i < drops; i++) {
        if (right_clicks())
            return;
        int x = random15() % (max_x + 1);
        int y = random15() % max_y;
        while (y < max_y) {
            unsigned here = getpixel(x, y), under = getpixel(x, y + 1);
            if (here > under)
                break;
            putpixel(x, y, (int)under);
            putpixel(x, y + 1, (int)here);
            y++;
        }
    }
}

static void bentley_pass(uint8_t *column)
{
    setwritemode(COPY_PUT);
    setcolor(0);
    for (int x = 0; x <= max_x; x++) {
        if (right_clicks())
            break;
        getimage(x, 0, x, max_y, column);
        line(x, 0, x, max_y);
        for (int y = 0; y <= max_y; y++) {
            int v = column[4 + y];
            putpixel(x, y - v / 4, v);
        }
    }
    setcolor(draw_colour);
}

// Most frequent value of the 7 x 7 neighbourhood, the lowest on ties. The
// 49 pixels are read once and the counters cleared through them again.
static uint8_t oil_value(int x, int y, uint16_t counts[256])
{
    uint8_t seen[49];
    int n = 0;
    for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++)
            seen[n++] = (uint8_t)getpixel(x + dx, y + dy);
    for (int i = 0; i < 49; i++)
        counts[seen[i]]++;
    int best = 0, best_count = 0;
    for (int i = 0; i < 49; i++) {
        int v = seen[i], c = counts[v];
        if (c > best_count || (c == best_count && v < best)) {
            best = v;
            best_count = c;
        }
    }
    for (int i = 0; i < 49; i++)
        counts[seen[i]] = 0;
    return (uint8_t)best;
}

static void oil_pass(uint8_t *row)
{
    static uint16_t counts[256];
    getimage(3, 0, max_x, 0, row);
    int width = max_x - 2;
    for (int y = 3; y <= max_y - 3; y++) {
        if (right_clicks())
            return;
        for (int x = 3; x <= max_x - 3; x++)
            row[4 + x - 3] = oil_value(x, y, counts);
        // The buffer's last three places keep what the row already shows.
        for (int k = width - 3; k < width; k++)
            row[4 + k] = (uint8_t)getpixel(k, y - 3);
        putimage(0, y - 3, row, COPY_PUT);
    }
}

static int run_effect(int kind)
{
    uint8_t *a = take_row_buffer();
    uint8_t *b = kind == RELIEF ? take_row_buffer() : nullptr;
    uint8_t *c = kind == RELIEF ? take_row_buffer() : nullptr;
    pointer_hide();
    int saved = snapshot_screen();
    flush_input();
    switch (saved ? kind : -1) {
    case RELIEF: relief_pass(a, b, c); break;
    case REVERSE: invert_pass(a, -1); break;
    case SOLARIZE: invert_pass(a, 128); break;
    case MELT: melt_pass(); break;
    case BENTLEY: bentley_pass(a); break;
    case OIL: oil_pass(a); break;
    }
    if (saved && !ask_accept_changes()) {
        pointer_hide();
        restore_screen_snapshot();
    }
    drop_snapshot();
    if (c)
        far_free(c);
    if (b)
        far_free(b);
    far_free(a);
    return 1;
}

int effect_relief() { return run_effect(RELIEF); }
int effect_reverse() { return run_effect(REVERSE); }
int effect_solarize() { return run_effect(SOLARIZE); }
int effect_melt() { return run_effect(MELT); }
int effect_bentley() { return run_effect(BENTLEY); }
int effect_oil() { return run_effect(OIL); }

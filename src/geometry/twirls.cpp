// The Tool menu's "Twirls...": Mirror, Spin and Flip of rectangles marked
// with the mouse, one after another until a right click ends the choosing.
//
// Mirror asks "Up", "Right", "Down" or "Left" and copies the rectangle's
// mirror image next to it on that side, dropping what would leave the
// screen; the rectangle itself never changes. Spin turns a rectangle over
// left to right in place, Flip top to bottom. Everything moves one row at a
// time through two 1,028-byte image blocks, so any rectangle up to the whole
// screen costs no more memory. A rectangle one pixel wide (or, for Up and
// Down, one pixel high) is left as it is. Spin and Flip are their own
// inverses.
#include "geometry/twirls.h"

#include <cstdint>

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/menu_bar.h"
#include "ui/pointer.h"

enum { ROW_BLOCK_BYTES = 1028 };

struct RowBlocks {
    uint8_t *a, *b;
};

static RowBlocks take_row_blocks()
{
    RowBlocks r;
    r.a = (uint8_t *)far_alloc(ROW_BLOCK_BYTES);
    r.b = r.a ? (uint8_t *)far_alloc(ROW_BLOCK_BYTES) : nullptr;
    if (!r.b) {
        if (r.a)
            far_free(r.a);
        fatal_exit("Bad Alloc1 in mirror");
    }
    return r;
}

static void free_row_blocks(RowBlocks *r)
{
    far_free(r->b);
    far_free(r->a);
}

// Copies the pixels of `from` into `to` in reverse order, header included.
static void reverse_row(const uint8_t *from, uint8_t *to, int n)
{
    to[0] = (uint8_t)((n - 1) & 0xFF);
    to[1] = (uint8_t)((n - 1) >> 8);
    to[2] = 0;
    to[3] = 0;
    for (int k = 0; k < n; k++)
        to[4 + k] = from[4 + n - 1 - k];
}

// Rows y1..y2 reflected upwards (step -1) or downwards (step +1).
static void mirror_rows(const RowBlocks *r, int x1, int y1, int x2, int y2, int step)
{
    for (int k = 0;; k++) {
        int from = step < 0 ? y1 + k : y2 - k;
        int to = step < 0 ? y1 - 1 - k : y2 + 1 + k;
        if (from < y1 || from > y2 || to < 0 || to > max_y)
            break;
        getimage(x1, from, x2, from, r->a);
        putimage(x1, to, r->a, COPY_PUT);
    }
}

// Columns x1..x2 reflected to the right (step +1) or the left (step -1).
static void mirror_columns(const RowBlocks *r, int x1, int y1, int x2, int y2, int step)
{
    int c = x2 - x1;
    if (step > 0 && x2 + 1 + c > max_x)
        c = max_x - (x2 + 1);
    if (step < 0 && x1 - 1 - c < 0)
        c = x1 - 1;
    if (c <= 0)
        return;
    int from = step > 0 ? x2 - c : x1;
    int to = step > 0 ? x2 + 1 : x1 - 1 - c;
    for (int y = y1; y <= y2; y++) {
        getimage(from, y, from + c, y, r->a);
        reverse_row(r->a, r->b, c + 1);
        putimage(to, y, r->b, COPY_PUT);
    }
}

int mirror()
{
    static const char *const sides[] = {"Up", "Right", "Down", "Left", ""};
    RowBlocks r = take_row_blocks();
    bar_switch_enabled = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (select_rectangle(&x1, &y1, &x2, &y2)) {
        int side = pull_down(sides, 18);
        if (side < 0 || side > 3)
            continue;
        pointer_hide();
        if (side == 0 && y2 > y1)
            mirror_rows(&r, x1, y1, x2, y2, -1);
        else if (side == 2 && y2 > y1)
            mirror_rows(&r, x1, y1, x2, y2, 1);
        else if (side == 1)
            mirror_columns(&r, x1, y1, x2, y2, 1);
        else if (side == 3)
            mirror_columns(&r, x1, y1, x2, y2, -1);
    }
    bar_switch_enabled = 1;
    free_row_blocks(&r);
    return 1;
}

int spin_rows()
{
    RowBlocks r = take_row_blocks();
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (select_rectangle(&x1, &y1, &x2, &y2)) {
        if (x2 == x1)
            continue;
        pointer_hide();
        for (int y = y1; y <= y2; y++) {
            getimage(x1, y, x2, y, r.a);
            reverse_row(r.a, r.b, x2 - x1 + 1);
            putimage(x1, y, r.b, COPY_PUT);
        }
        pointer_show();
    }
    free_row_blocks(&r);
    return 1;
}

int flip_rows()
{
    RowBlocks r = take_row_blocks();
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (select_rectangle(&x1, &y1, &x2, &y2)) {
        if (x2 == x1)
            continue;
        pointer_hide();
        int m = y1 + (y2 - y1) / 2;
        for (int i = y1, j = y2; i <= m; i++, j--) {
            getimage(x1, i, x2, i, r.a);
            getimage(x1, j, x2, j, r.b);
            putimage(x1, j, r.a, COPY_PUT);
            putimage(x1, i, r.b, COPY_PUT);
        }
        pointer_show();
    }
    free_row_blocks(&r);
    return 1;
}

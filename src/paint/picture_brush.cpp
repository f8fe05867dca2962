// The "CPY" button of the tool box: region copy and the picture brush.
//
// Both ask for a rectangle (click a corner, click the other), carry it with
// the mouse and end with a right click while no rectangle is being chosen.
// Region copy (`g_copy`) leaves a copy at every left click; a right click
// drops the carried one, leaving the picture under it as it was. Small
// rectangles (w x h below 20000) are dragged as the picture itself, larger
// ones as an outline. The picture brush (`picture_brush`, PBR on) takes a
// rectangle under 32000 (w x h) and stamps it at every position the pointer
// passes while the brush is down: a left click puts it down, a right click
// lifts it, and a second right click drops it.
//
// While a rectangle is carried the mouse is kept where the whole rectangle
// stays on the screen.
#include <cstdint>

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "paint/paint_settings.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

int region_save(int x1, int y1, int x2, int y2);
void region_stamp(int x, int y);
void region_free();

// The carried rectangle's picture and where it came from.
static void *region_image;
static int16_t region_x1, region_y1, region_x2, region_y2;

int region_save(int x1, int y1, int x2, int y2)
{
    region_free();
    unsigned size = imagesize(x1, y1, x2, y2);
    region_image = size ? far_alloc(size) : nullptr;
    if (!region_image)
        fatal_exit("Bad alloc in reg save");
    getimage(x1, y1, x2, y2, region_image);
    region_x1 = (int16_t)x1;
    region_y1 = (int16_t)y1;
    region_x2 = (int16_t)x2;
    region_y2 = (int16_t)y2;
    return 1;
}

void region_stamp(int x, int y)
{
    if (region_image)
        putimage(x, y, region_image, COPY_PUT);
}

void region_free()
{
    if (region_image)
        far_free(region_image);
    region_image = nullptr;
}

static int narrow_screen() { return max_x < 320; }

// The mouse may go only where the w x h rectangle stays on the screen.
static void confine_carried(int w, int h)
{
    mouse_confine(0, 0, narrow_screen() ? 639 - 2 * w : max_x - w, max_y - h);
}

static void outline(int x, int y, int w, int h) { rectangle(x, y, x + w, y + h); }

// Stamps the region wherever the mouse goes until a right press.
static void brush_down(int *px, int *py)
{
    int count, buttons, x, y;
    for (;;) {
        mouse_position(&buttons, &x, &y);
        if (x != *px || y != *py) {
            region_stamp(x, y);
            *px = x;
            *py = y;
        }
        mouse_buttons(1, &count, &x, &y);
        if (count)
            break;
    }
    mouse_buttons(0, &count, &x, &y);
}

int picture_brush()
{
    int16_t x1, y1, x2, y2;
    clear_presses();
    pointer_show();
    while (select_rectangle(&x1, &y1, &x2, &y2)) {
        int w = x2 - x1, h = y2 - y1;
        if ((int32_t)w * h >= 32000) {
            info_window("Brush to large", "Max Size is:", "32000 Bytes");
            continue;
        }
        pointer_hide();
        setwritemode(XOR_PUT);
        region_save(x1, y1, x2, y2);
        setcolor(255);
        confine_carried(w, h);
        int px = x1, py = y1;
        outline(px, py, w, h);
        for (;;) {
            int count, buttons, x, y;
            mouse_position(&buttons, &x, &y);
            if (x != px || y != py) {
                outline(px, py, w, h);
                outline(x, y, w, h);
                px = x;
                py = y;
            }
            mouse_buttons(0, &count, &x, &y);
            if (count) {
                outline(px, py, w, h);
                region_stamp(x, y);
                px = x;
                py = y;
                brush_down(&px, &py);
                outline(px, py, w, h);
                continue;
            }
            mouse_buttons(1, &count, &x, &y);
            if (count) {
                outline(px, py, w, h);
                region_free();
                break;
            }
        }
        mouse_confine_full_screen();
        clear_presses();
        setwritemode(COPY_PUT);
        pointer_show();
    }
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    return 1;
}

int g_copy()
{
    int16_t x1, y1, x2, y2;
    clear_presses();
    for (;;) {
        pointer_show();
        if (select_rectangle(&x1, &y1, &x2, &y2) != 1)
            break;
        int w = x2 - x1, h = y2 - y1;
        pointer_hide();
        int small = (int32_t)w * h < 20000;
        void *backing = nullptr;
        if (small) {
            region_save(x1, y1, x2, y2);
            unsigned size = imagesize(x1, y1, x2 + 1, y2 + 1);
            backing = size ? far_alloc(size) : nullptr;
            if (!backing)
                fatal_exit("Alloc error in g_copy");
        } else if (!big_save(x1, y1, x2, y2)) {
            // Nothing to carry: the user may mark another rectangle.
            clear_presses();
            continue;
        }
        setwritemode(XOR_PUT);
        setcolor(255);
        confine_carried(w, h);
        int px = x1, py = y1;
        if (small)
            getimage(px, py, px + w, py + h, backing);
        else
            outline(px, py, w, h);
        for (;;) {
            int count, buttons, x, y;
            mouse_position(&buttons, &x, &y);
            if (x != px || y != py) {
                if (small) {
                    putimage(px, py, backing, COPY_PUT);
                    getimage(x, y, x + w, y + h, backing);
                    region_stamp(x, y);
                } else {
                    outline(px, py, w, h);
                    outline(x, y, w, h);
                }
                px = x;
                py = y;
            }
            mouse_buttons(0, &count, &x, &y);
            if (count) {
                if (small) {
                    putimage(px, py, backing, COPY_PUT);
                    region_stamp(x, y);
                    getimage(px, py, px + w, py + h, backing);
                } else {
                    outline(px, py, w, h);
                    big_copy(x, y);
                    outline(px, py, w, h);
                }
            }
            mouse_buttons(1, &count, &x, &y);
            if (count) {
                if (small) {
                    putimage(px, py, backing, COPY_PUT);
                    far_free(backing);
                    region_free();
                } else {
                    outline(px, py, w, h);
                    big_free();
                }
                break;
            }
        }
        mouse_confine_full_screen();
        clear_presses();
        setwritemode(COPY_PUT);
    }
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    return 1;
}

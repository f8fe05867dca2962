// Tool -> "Zoom X 2": a 161 x 101 frame follows the mouse; a left click
// shows the framed part at twice its size in the upper left corner. Then a
// right click takes the enlargement away again (the corner comes back) and
// a left click keeps it as part of the picture. A right click while no
// enlargement is waiting ends the zoom.
//
// The frame is drawn in XOR colour 255 and erased by drawing it again; the
// mouse is confined so that the frame stays on the screen. The corner the
// enlargement covers is put aside in one image block beforehand.
#include "geometry/scale_zoom.h"

#include <cstdint>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/pointer.h"

enum { CORNER_BLOCK_BYTES = 65048, PART_W = 160, PART_H = 100 };

static void *take(uint32_t bytes)
{
    void *p = far_alloc(bytes);
    if (!p)
        fatal_exit(out_of_memory_message);
    return p;
}

static void frame(int x, int y)
{
    rectangle(x, y, x + PART_W, y + PART_H);
}

// The upper left area the enlargement can cover.
static void save_corner(uint8_t *corner)
{
    if (max_x > 320)
        getimage(0, 0, 321, 201, corner);
    else
        getimage(0, 0, 319, 199, corner);
}

static void enlarge(const uint8_t *part)
{
    setwritemode(COPY_PUT);
    const uint8_t *p = part + 4;
    for (int j = 0; j <= PART_H; j++)
        for (int i = 0; i <= PART_W; i++) {
            setfillstyle(SOLID_FILL, *p++);
            bar(2 * i, 2 * j, 2 * i + 1, 2 * j + 1);
        }
    setwritemode(XOR_PUT);
}

// Waits for a press: right puts the corner back, left keeps the enlargement.
static void settle_enlargement(uint8_t *corner)
{
    for (;;) {
        int left, right, x, y;
        pointer_track();
        mouse_buttons(1, &right, &x, &y);
        mouse_buttons(0, &left, &x, &y);
        if (right) {
            putimage(0, 0, corner, COPY_PUT);
            break;
        }
        if (left) {
            save_corner(corner);
            break;
        }
    }
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
}

int zoom_x2()
{
    uint8_t *corner = (uint8_t *)take(CORNER_BLOCK_BYTES);
    uint8_t *part = (uint8_t *)take(imagesize(0, 0, PART_W, PART_H));
    pointer_hide();
    save_corner(corner);
    setcolor(255);
    mouse_confine(0, 0, max_x > 320 ? max_x - PART_W : 319, max_y - PART_H);
    setwritemode(XOR_PUT);

    int framed = 0, fx = -1, fy = -1;
    for (;;) {
        int buttons, x, y, right, left, px, py;
        pointer_track();
        mouse_buttons(1, &right, &px, &py);
        mouse_buttons(0, &left, &px, &py);
        mouse_position(&buttons, &x, &y);
        if (framed && x == fx && y == fy && !left) {
            if (right)
                break;
            continue;
        }
        if (framed)
            frame(fx, fy);
        framed = 0;
        if (left) {
            getimage(x, y, x + PART_W, y + PART_H, part);
            enlarge(part);
            settle_enlargement(corner);
            right = 0;
        }
        frame(x, y);
        framed = 1;
        fx = x;
        fy = y;
        if (right)
            break;
    }
    if (framed)
        frame(fx, fy);
    mouse_confine_full_screen();
    setcolor(draw_colour);
    far_free(part);
    far_free(corner);
    setwritemode(COPY_PUT);
    return 1;
}

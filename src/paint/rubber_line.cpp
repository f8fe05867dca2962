// The two-click line picker: a left press fixes the first end, a line in
// XOR follows the pointer, a second left press fixes the other end. A right
// press during the line drops it and waits for a new first end; a right
// press while waiting gives up. Used by the triangle and curve tools and by
// line measurement and calibration.
#include "paint/paint_settings.h"

#include "machine/graphics.h"
#include "ui/pointer.h"

void clear_presses()
{
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
}

int wait_first_press(int *x, int *y)
{
    for (;;) {
        pointer_track();
        int left, lx, ly, right, rx, ry;
        mouse_buttons(0, &left, &lx, &ly);
        mouse_buttons(1, &right, &rx, &ry);
        if (left) {
            *x = lx;
            *y = ly;
            return 1;
        }
        if (right)
            return 0;
    }
}

int follow_line(int ax, int ay, int *x1, int *y1)
{
    int ex = ax, ey = ay;
    bool drawn = false;
    for (;;) {
        int buttons, x, y;
        mouse_position(&buttons, &x, &y);
        if (x != ex || y != ey) {
            if (drawn)
                line(ax, ay, ex, ey);
            line(ax, ay, x, y);
            ex = x;
            ey = y;
            drawn = true;
        }
        int left, lx, ly, right, rx, ry;
        mouse_buttons(0, &left, &lx, &ly);
        mouse_buttons(1, &right, &rx, &ry);
        if (right || left) {
            if (drawn)
                line(ax, ay, ex, ey);
            *x1 = lx;
            *y1 = ly;
            return right ? 0 : 1;
        }
    }
}

int rubber_line(int16_t *x0, int16_t *y0, int16_t *x1, int16_t *y1)
{
    clear_presses();
    pointer_show();
    int lx, ly;
    while (wait_first_press(&lx, &ly)) {
        // The first end is fixed; the line follows the pointer from here.
        pointer_hide();
        setwritemode(XOR_PUT);
        setcolor(255);
        int ex, ey;
        int done = follow_line(lx, ly, &ex, &ey);
        setwritemode(COPY_PUT);
        setcolor(draw_colour);
        pointer_show();
        if (done) {
            *x0 = (int16_t)lx;
            *y0 = (int16_t)ly;
            *x1 = (int16_t)ex;
            *y1 = (int16_t)ey;
            return 1;
        }
    }
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    return 0;
}

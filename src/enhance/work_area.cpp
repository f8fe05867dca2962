// The Work Area, the rubber-band rectangle selection and the undo helpers.
//
// select_rectangle: a left click sets the first corner and starts a band
// drawn in XOR colour 255 that follows the pointer; the next left click
// accepts it. A right click while the band is up refuses it and waits for a
// new first corner; a right click while waiting leaves with 0. The corners
// come back normalised (x1 <= x2, y1 <= y2); two clicks on one spot give a
// one-pixel rectangle.
#include "enhance/work_area.h"

#include "machine/graphics.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

int16_t work_x1 = 0, work_y1 = 0, work_x2 = 196, work_y2 = 165;

static void draw_band(int ax, int ay, int x, int y)
{
    rectangle(ax < x ? ax : x, ay < y ? ay : y, ax > x ? ax : x, ay > y ? ay : y);
}

static void swap16(int16_t *a, int16_t *b)
{
    int16_t t = *a;
    *a = *b;
    *b = t;
}

int select_rectangle(int16_t *x1, int16_t *y1, int16_t *x2, int16_t *y2)
{
    int count, px, py;
    int result = 0;
    mouse_buttons(0, &count, &px, &py);
    mouse_buttons(1, &count, &px, &py);
    pointer_show();
    setcolor(255);
    setwritemode(COPY_PUT);
    for (;;) {
        int left, right, lx, ly, rx, ry;
        pointer_track();
        mouse_buttons(0, &left, &lx, &ly);
        mouse_buttons(1, &right, &rx, &ry);
        if (right && !left)
            break;
        if (!left)
            continue;

        int ax = lx, ay = ly;
        int last_x = -1, last_y = -1;
        bool drawn = false, refused = false;
        pointer_hide();
        setwritemode(XOR_PUT);
        setcolor(255);
        for (;;) {
            int buttons, x, y;
            mouse_position(&buttons, &x, &y);
            if (x != last_x || y != last_y) {
                if (drawn)
                    draw_band(ax, ay, last_x, last_y);
                draw_band(ax, ay, x, y);
                drawn = true;
                last_x = x;
                last_y = y;
            }
            int end_left, end_right, ex, ey, qx, qy;
            mouse_buttons(0, &end_left, &ex, &ey);
            mouse_buttons(1, &end_right, &qx, &qy);
            if (end_right)
                refused = true;
            if (end_left || end_right) {
                if (drawn)
                    draw_band(ax, ay, last_x, last_y);
                if (!refused) {
                    result = 1;
                    *x1 = (int16_t)ax;
                    *y1 = (int16_t)ay;
                    *x2 = (int16_t)ex;
                    *y2 = (int16_t)ey;
                }
                setwritemode(COPY_PUT);
                pointer_show();
                break;
            }
        }
        if (!refused)
            break;
    }
    if (*x1 > *x2)
        swap16(x1, x2);
    if (*y1 > *y2)
        swap16(y1, y2);
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    return result;
}

int select_work_area()
{
    return select_rectangle(&work_x1, &work_y1, &work_x2, &work_y2);
}

int snapshot_screen()
{
    return big_save(0, 0, max_x, max_y);
}

int restore_screen_snapshot()
{
    return big_copy(0, 0);
}

int drop_snapshot()
{
    return big_free();
}

int keep_or_restore(int x, int y)
{
    int keep = ask_accept_changes();
    if (!keep) {
        pointer_hide();
        big_copy(x, y);
    }
    big_free();
    return keep;
}

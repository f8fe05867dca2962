// The figure tools of the tool box: line chains, triangles, boxes, circles,
// ellipses and polygons. A figure is rubber-banded in XOR (drawn twice to
// erase, so nothing of the picture is put aside) and drawn for good in the
// current colour on the last left press; a right press during a figure drops
// it, a right press between figures ends the tool. A non-zero fill pattern
// makes triangles, boxes, circles, ellipses and polygons filled ones.
#include "paint/paint_settings.h"

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/pointer.h"

// Room for 2500 vertices of 16-bit x, y; a polygon closes by itself once it
// holds more than 4990 coordinate values.
enum { POLY_BYTES = 10000, POLY_CLOSE_AT = 4990 };

static void preview_mode()
{
    setwritemode(XOR_PUT);
    setcolor(255);
}

static void final_mode()
{
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
}

int tool_line()
{
    setlinestyle(line_style, 0, line_thickness);
    clear_presses();
    pointer_show();
    int lx, ly;
    while (wait_first_press(&lx, &ly)) {
        // A chain: every left press ends one segment and starts the next.
        pointer_hide();
        preview_mode();
        int ax = lx, ay = ly, x, y;
        while (follow_line(ax, ay, &x, &y)) {
            final_mode();
            line(ax, ay, x, y);
            preview_mode();
            ax = x;
            ay = y;
        }
        final_mode();
        pointer_show();
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    final_mode();
    return 1;
}

static void triangle_outline(int x0, int y0, int x1, int y1, int ax, int ay)
{
    int points[8] = {x0, y0, x1, y1, ax, ay, x0, y0};
    drawpoly(4, points);
}

int tool_triangle()
{
    int16_t x0, y0, x1, y1;
    while (rubber_line(&x0, &y0, &x1, &y1)) {
        pointer_hide();
        preview_mode();
        int buttons, ax, ay;
        mouse_position(&buttons, &ax, &ay);
        triangle_outline(x0, y0, x1, y1, ax, ay);
        for (;;) {
            int x, y;
            mouse_position(&buttons, &x, &y);
            if (x != ax || y != ay) {
                triangle_outline(x0, y0, x1, y1, ax, ay);
                ax = x;
                ay = y;
                triangle_outline(x0, y0, x1, y1, ax, ay);
            }
            int left, lx, ly, right, rx, ry;
            mouse_buttons(0, &left, &lx, &ly);
            mouse_buttons(1, &right, &rx, &ry);
            if (right) {
                triangle_outline(x0, y0, x1, y1, ax, ay);
                break;
            }
            if (left) {
                triangle_outline(x0, y0, x1, y1, ax, ay);
                final_mode();
                if (fill_pattern != 0) {
                    int points[6] = {x0, y0, x1, y1, lx, ly};
                    setfillstyle(fill_pattern, draw_colour);
                    fillpoly(3, points);
                } else {
                    triangle_outline(x0, y0, x1, y1, lx, ly);
                }
                break;
            }
        }
        final_mode();
        pointer_show();
    }
    final_mode();
    return 1;
}

int tool_box()
{
    int16_t x1, y1, x2, y2;
    while (select_rectangle(&x1, &y1, &x2, &y2) == 1) {
        pointer_hide();
        final_mode();
        if (fill_pattern != 0) {
            setfillstyle(fill_pattern, draw_colour);
            bar(x1, y1, x2, y2);
        } else {
            rectangle(x1, y1, x2, y2);
        }
        pointer_show();
    }
    final_mode();
    return 1;
}

// The circle follows only the horizontal distance of the pointer from the
// centre; the ellipse follows both. Two presses without a move between them
// draw nothing.
static void round_tool(bool circle_only)
{
    clear_presses();
    pointer_show();
    int left, lx, ly, right, rx, ry;
    while (wait_first_press(&lx, &ly)) {
        int16_t cx = (int16_t)lx, cy = (int16_t)ly;
        pointer_hide();
        preview_mode();
        int last_x = cx, last_y = cy, radius_x = 0, radius_y = 0;
        bool drawn = false;
        for (;;) {
            int buttons, x, y;
            mouse_position(&buttons, &x, &y);
            if (x != last_x || (!circle_only && y != last_y)) {
                if (drawn)
                    ellipse(cx, cy, 0, 360, radius_x, radius_y);
                int16_t bx = (int16_t)(x > cx ? x : 2 * cx - x);
                radius_x = (int16_t)(bx - cx);
                if (circle_only) {
                    radius_y = radius_x;
                } else {
                    int16_t by = (int16_t)(y > cy ? y : 2 * cy - y);
                    radius_y = (int16_t)(by - cy);
                }
                ellipse(cx, cy, 0, 360, radius_x, radius_y);
                drawn = true;
                last_x = x;
                last_y = y;
            }
            mouse_buttons(0, &left, &lx, &ly);
            mouse_buttons(1, &right, &rx, &ry);
            if (!left && !right)
                continue;
            if (drawn)
                ellipse(cx, cy, 0, 360, radius_x, radius_y);
            final_mode();
            if (left && !right && drawn) {
                if (fill_pattern != 0) {
                    setfillstyle(fill_pattern, draw_colour);
                    fillellipse(cx, cy, radius_x, radius_y);
                } else {
                    ellipse(cx, cy, 0, 360, radius_x, radius_y);
                }
            }
            break;
        }
        final_mode();
        pointer_show();
    }
    final_mode();
}

int tool_circle()
{
    round_tool(true);
    return 1;
}

int tool_ellipse()
{
    round_tool(false);
    return 1;
}

// Draws the closed vertex list (the first vertex appended once more).
static void close_polygon(int16_t *vertices, int values)
{
    if (values <= 2)
        return;
    vertices[values] = vertices[0];
    vertices[values + 1] = vertices[1];
    values += 2;
    // The graphics library takes its coordinates as host ints: widened here
    // in static room, so the vertex list stays the tool's only far block.
    static int points[POLY_BYTES / 2 + 2];
    for (int i = 0; i < values; i++)
        points[i] = vertices[i];
    if (fill_pattern != 0) {
        setfillstyle(fill_pattern, draw_colour);
        fillpoly(values / 2, points);
    } else {
        drawpoly(values / 2, points);
    }
}

int tool_polygon()
{
    setlinestyle(line_style, 0, line_thickness);
    int16_t *vertices = (int16_t *)far_alloc(POLY_BYTES);
    if (!vertices)
        fatal_exit("Alloc error in poly");
    clear_presses();
    pointer_show();
    int left, lx, ly, right, rx, ry;
    while (wait_first_press(&lx, &ly)) {
        int values = 0;
        vertices[values++] = (int16_t)lx;
        vertices[values++] = (int16_t)ly;
        pointer_hide();
        preview_mode();
        int ex = lx, ey = ly;
        bool drawn = false;
        for (;;) {
            int vx = vertices[values - 2], vy = vertices[values - 1];
            int buttons, x, y;
            mouse_position(&buttons, &x, &y);
            if (x != ex || y != ey) {
                if (drawn)
                    line(vx, vy, ex, ey);
                line(vx, vy, x, y);
                ex = x;
                ey = y;
                drawn = true;
            }
            bool full = values > POLY_CLOSE_AT;
            mouse_buttons(0, &left, &lx, &ly);
            mouse_buttons(1, &right, &rx, &ry);
            if (right || full) {
                if (drawn)
                    line(vx, vy, ex, ey);
                break;
            }
            if (left) {
                if (drawn)
                    line(vx, vy, ex, ey);
                final_mode();
                line(vx, vy, lx, ly);
                vertices[values++] = (int16_t)lx;
                vertices[values++] = (int16_t)ly;
                preview_mode();
                ex = lx;
                ey = ly;
                drawn = false;
            }
        }
        final_mode();
        close_polygon(vertices, values);
        pointer_show();
    }
    far_free(vertices);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    final_mode();
    return 1;
}

// Paint mode: lays the tool box over the upper left corner of the picture
// and waits. A left press on a tool button runs that tool (the tool box is
// taken off first so the tool has the whole picture, and put back after);
// a press on a setting button changes the setting in place; a press on the
// picture takes the colour under the pointer; a right press leaves. With
// "UNDO BEFORE PAINT" on, the whole screen is kept in the paint store on
// entry and the user may put it back on leaving; when it cannot be kept
// whole the user is told at entry and is not asked at the end. When the
// picture under the tool box cannot be put aside, the tool box is not
// drawn and paint mode ends.
#include "base/settings.h"
#include "machine/graphics.h"
#include "paint/paint_mode.h"
#include "paint/paint_settings.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

void reset_ui_text()
{
    settextstyle(DEFAULT_FONT, HORIZ_DIR, hires_shift ? 2 : 1);
    measure_cells();
}

static int save_tool_box_area()
{
    return big_save(0, 0, tool_box_right(), tool_box_bottom());
}

static void remove_tool_box()
{
    big_copy(0, 0);
    big_free();
}

static void show_highlights()
{
    highlight_tool_button(25 + paint_effect);
    if (air_switch)
        highlight_tool_button(38);
    if (pbr_switch)
        highlight_tool_button(39);
}

static void put_tool_box()
{
    draw_tool_box();
    show_highlights();
    draw_style_sample();
    draw_palette_bar();
    setcolor(draw_colour);
}

static int is_setting_button(int n)
{
    return n == 12 || n == 13 || (n >= 26 && n <= 29) || n == 31 || n == 32 || n == 38 ||
           n == 39;
}

static void take_colour(int x, int y)
{
    draw_colour = (int16_t)getpixel(x, y);
    setcolor(draw_colour);
    draw_style_sample();
}

// Runs a shape tool with the fill pattern forced for the outline (0) or
// filled (at least solid) variant, and the user's pattern put back after.
static void shape_tool(int (*tool)(), int filled)
{
    int16_t kept = fill_pattern;
    if (!filled)
        fill_pattern = 0;
    else if (fill_pattern == 0)
        fill_pattern = 1;
    tool();
    fill_pattern = kept;
}

static void button_action(int n, int x, int y)
{
    static int (*const shapes[5])() = {tool_triangle, tool_box, tool_circle, tool_ellipse,
                                       tool_polygon};
    if (n <= 9) {
        shape_tool(shapes[n / 2], n % 2);
        return;
    }
    if (n >= 14 && n <= 25) {
        brush_shape = (int16_t)(n - 14);
        brush_paint(paint_effect);
        return;
    }
    if (n >= 26 && n <= 29) {
        highlight_tool_button(25 + paint_effect);
        highlight_tool_button(n);
        paint_effect = (int16_t)(n - 25);
        return;
    }
    switch (n) {
    case 10: tool_line(); break;
    case 11: tool_pencil(); break;
    case 12: take_colour(x, y); break;
    case 13:
        style_picker();
        draw_style_sample();
        break;
    case 30: text_tool(); break;
    case 31: pick_font(); break;
    case 32: pick_size(); break;
    case 33: fatbits(); break;
    case 34:
        if (pbr_switch)
            picture_brush();
        else
            g_copy();
        break;
    case 35: tool_eraser(); break;
    case 36: flood_fill_tool(); break;
    case 37: tool_curve(); break;
    case 38:
        air_switch = (int16_t)!air_switch;
        highlight_tool_button(38);
        break;
    case 39:
        pbr_switch = (int16_t)!pbr_switch;
        highlight_tool_button(39);
        break;
    default: break;
    }
}

static int hit(const ToolRect &r, int x, int y)
{
    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

// 0 when the tool box could not come back after a tool: paint mode ends.
static int press_on_tool_box(int x, int y)
{
    for (int n = 0; n < TOOL_BUTTONS; n++) {
        if (!hit(tool_buttons[n], x, y))
            continue;
        pointer_hide();
        int setting = is_setting_button(n);
        if (!setting)
            remove_tool_box();
        button_action(n, x, y);
        if (!setting) {
            pointer_hide();
            setwritemode(COPY_PUT);
            if (!save_tool_box_area())
                return 0;
            put_tool_box();
        }
        pointer_show();
    }
    if (x > tool_box_right() || y > tool_box_bottom()) {
        pointer_hide();
        take_colour(x, y);
        pointer_show();
    }
    return 1;
}

int paint_mode()
{
    pointer_hide();
    int undo = 0;
    if (undo_before_paint) {
        undo = paint_big_save(0, 0, max_x, max_y);
        if (!undo)
            info_window("Undo is not", "available: no room", "to save the screen");
        pointer_hide();
    }
    if (!save_tool_box_area()) {
        paint_big_free();
        setcolor(draw_colour);
        return 1;
    }
    scale_tool_buttons();
    put_tool_box();
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    pointer_show();
    int tool_box_up = 1;
    while (tool_box_up) {
        int right;
        pointer_track();
        mouse_buttons(0, &count, &x, &y);
        int rx, ry;
        mouse_buttons(1, &right, &rx, &ry);
        if (count)
            tool_box_up = press_on_tool_box(x, y);
        if (right)
            break;
    }
    pointer_hide();
    if (tool_box_up)
        remove_tool_box();
    if (undo) {
        if (!ask_accept_changes()) {
            pointer_hide();
            paint_big_copy(0, 0);
        }
        paint_big_free();
    }
    setcolor(draw_colour);
    return 1;
}

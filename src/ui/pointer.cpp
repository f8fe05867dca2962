// The software pointer, the mouse wrappers and the polled keyboard.
//
// The program draws its own 8x8 pointer in colour 255 (with a black edge for
// the arrow) and keeps the up to 9x9 pixels beneath it in a small image
// block; the display is told which pixels lie under it, so dumps and
// screenshots show the picture without the pointer. Hide and show are not
// counted: one show undoes any number of hides and the reverse.
//
// Mouse wrappers halve x read from the driver and double x written to it on
// screens 320 wide, because the driver counts 0..639 there. `read_key`
// never blocks and yields 256 + scan code for extended keys.
#include "ui/pointer.h"

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/clock.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

int16_t max_x = 319, max_y = 199;
int16_t hires_shift = 0;
int16_t draw_colour = 255;

int16_t pointer_hidden = -1;
int16_t pointer_drawn = 0;
int16_t pointer_x = 0, pointer_y = 0;
int16_t pointer_edge = 1;

const uint8_t arrow_shape[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xCE, 0x83};

const uint8_t brush_shapes[13][8] = {
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x10, 0x08, 0x04, 0x08, 0x10, 0x08, 0x04, 0x08},
    {0x04, 0x08, 0x10, 0x08, 0x04, 0x08, 0x10, 0x08},
    {0x08, 0x14, 0x2A, 0x55, 0xAA, 0x54, 0x28, 0x10},
    {0x10, 0x42, 0x08, 0x21, 0x84, 0x10, 0x42, 0x08},
    {0xF0, 0xF0, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x60, 0xF0, 0xF0, 0x60, 0x00, 0x00, 0x00, 0x00},
    {0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x00, 0x00},
    {0x40, 0x12, 0x88, 0x10, 0x22, 0x88, 0x10, 0x40},
    {0x10, 0x00, 0x08, 0x00, 0x84, 0x00, 0x42, 0x00},
    {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF},
};

static const uint8_t *pointer_shape = arrow_shape;
// Header (width - 1, height - 1) and at most 9 x 9 pixels.
static uint8_t pointer_background[4 + 81];

static int narrow_screen() { return max_x <= 320; }

void pointer_draw(int x, int y)
{
    for (int row = 0; row < 8; row++)
        for (int col = 0; col < 8; col++)
            if (pointer_shape[row] & (0x80 >> col))
                putpixel(x + col, y + row, 255);
    if (pointer_edge == 1)
        for (int i = 0; i <= 5; i++)
            putpixel(x + 1 + i, y + i, 0);
}

static void put_background_back()
{
    if (!pointer_drawn)
        return;
    display_pointer_begin();
    putimage(pointer_x, pointer_y, pointer_background, COPY_PUT);
    display_pointer_end();
    display_clear_overlay();
    pointer_drawn = 0;
}

// Saves what lies under the pointer at (x, y), draws it and tells the
// display which pixels it covers.
static void draw_at(int x, int y)
{
    int x2 = x + 8 < max_x ? x + 8 : max_x;
    int y2 = y + 8 < max_y ? y + 8 : max_y;
    display_pointer_begin();
    getimage(x, y, x2, y2, pointer_background);
    pointer_draw(x, y);
    display_pointer_end();
    int w = x2 - x + 1, h = y2 - y + 1;
    if (w > 0 && h > 0)
        display_set_overlay(x, y, w, h, pointer_background + 4);
    pointer_x = (int16_t)x;
    pointer_y = (int16_t)y;
    pointer_drawn = 1;
}

void pointer_show()
{
    pointer_hidden = 0;
    int buttons, x, y;
    mouse_position(&buttons, &x, &y);
    put_background_back();
    draw_at(x, y);
    pointer_track();
}

void pointer_hide()
{
    pointer_hidden = -1;
    put_background_back();
}

int pointer_track()
{
    int buttons, x, y;
    mouse_position(&buttons, &x, &y);
    if (pointer_hidden || (x == pointer_x && y == pointer_y))
        return 0;
    put_background_back();
    draw_at(x, y);
    return 1;
}

void select_arrow_pointer()
{
    pointer_hide();
    pointer_shape = arrow_shape;
    pointer_edge = 1;
}

void select_brush_pointer(int n)
{
    pointer_hide();
    if (n < 0 || n > 12)
        n = 0;
    pointer_shape = brush_shapes[n];
    pointer_edge = 0;
}

int mouse_reset(int *buttons)
{
    MouseRegs r;
    r.ax = 0;
    mouse_int33(&r);
    if (buttons)
        *buttons = r.bx;
    if (r.ax != 0) {
        screen_metrics();
        mouse_confine(0, 0, max_x > 639 ? max_x : 639, max_y);
    }
    return (int16_t)r.ax;
}

void mouse_reinit()
{
    int failed_retries = 0;
    for (;;) {
        if (getmaxx() > 320)
            bios_video_mode = 0x12;
        MouseRegs r;
        r.ax = 0;
        mouse_int33(&r);
        if (r.ax != 0)
            return;
        if (failed_retries++ > 10)
            fatal_exit("Mouse driver failed to re-initialize");
        delay_ms(50);
    }
}

void screen_metrics()
{
    max_x = (int16_t)getmaxx();
    max_y = (int16_t)getmaxy();
    mouse_reinit();
}

void mouse_buttons(int button, int *count, int *x, int *y)
{
    MouseRegs r;
    r.ax = 5;
    r.bx = (uint16_t)button;
    mouse_int33(&r);
    *count = r.bx;
    *x = narrow_screen() ? r.cx / 2 : r.cx;
    *y = r.dx;
}

void mouse_position(int *buttons, int *x, int *y)
{
    MouseRegs r;
    r.ax = 3;
    mouse_int33(&r);
    *buttons = r.bx;
    *x = narrow_screen() ? r.cx / 2 : r.cx;
    *y = r.dx;
}

void mouse_move_to(int x, int y)
{
    MouseRegs r;
    r.ax = 4;
    r.cx = (uint16_t)(narrow_screen() ? x * 2 : x);
    r.dx = (uint16_t)y;
    mouse_int33(&r);
}

void mouse_confine(int x1, int y1, int x2, int y2)
{
    MouseRegs r;
    r.ax = 7;
    r.cx = (uint16_t)x1;
    r.dx = (uint16_t)x2;
    mouse_int33(&r);
    r = MouseRegs();
    r.ax = 8;
    r.cx = (uint16_t)y1;
    r.dx = (uint16_t)y2;
    mouse_int33(&r);
}

void mouse_confine_full_screen()
{
    mouse_confine(0, 0, narrow_screen() ? 639 : max_x, max_y);
}

int mouse_left_down()
{
    MouseRegs r;
    r.ax = 6;
    r.bx = 0;
    mouse_int33(&r);
    return r.ax & 1;
}

int read_key()
{
    if (!kbd_hit())
        return 0;
    int key = kbd_getch();
    if (key == 0)
        return 256 + kbd_getch();
    return key;
}

int left_clicks()
{
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    return count;
}

int right_clicks()
{
    int count, x, y;
    mouse_buttons(1, &count, &x, &y);
    int key = read_key();
    if (count)
        return count;
    return key == KEY_ESC ? 1 : 0;
}

void flush_input()
{
    while (read_key() != 0) {
    }
    right_clicks();
    left_clicks();
}

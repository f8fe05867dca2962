// Fat bits ("FAT BIT" in the paint tool box). A 49 x 34 XOR box follows the
// mouse over the picture; a left click opens the editor over the upper left
// 320 x 200 pixels: the box's pixels four times enlarged, an actual-size
// preview, the 256 colours, the write/read switch "W"/"R" and "DONE" /
// "CANCEL". A right click with the box ends the tool.
//
// The editor's layout is in plain pixels in every mode (only "DONE" and
// "CANCEL" follow hires_shift). Edits live in the preview's screen pixels,
// so "DONE" is one getimage of the preview back into the cell block.
#include "paint/fat_bits.h"

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "paint/paint_settings.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum { CELL_W = 49, CELL_H = 34, PREVIEW_X = 210, PREVIEW_Y = 50 };
static const uint32_t screen_save_bytes = 65048;

struct FatRect {
    int x1, y1, x2, y2;
};

static bool inside(const FatRect &r, int x, int y)
{
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

// Where the box may go: its lower right corner stays on the screen. In the
// 320-wide mode the driver's horizontal range is twice the pixel range.
static void confine_box()
{
    mouse_confine(0, 0, hires_shift ? max_x - (CELL_W - 1) : 543, max_y - (CELL_H - 1));
}

static void swatch()
{
    setfillstyle(SOLID_FILL, draw_colour);
    bar(260, 170, 280, 199);
}

void set_fat_pixel(int x, int y)
{
    int bx = (x / 4) * 4, by = (y / 4) * 4;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            putpixel(bx + i, by + j, draw_colour);
    putpixel(bx / 4 + PREVIEW_X, by / 4 + PREVIEW_Y, draw_colour);
}

void fatbits_editor(uint8_t *cell)
{
    int s = hires_shift;
    const FatRect grid = {0, 0, 195, 135};
    const FatRect write_box = {202, 92, 222, 112};
    const FatRect read_box = {242, 92, 262, 112};
    const FatRect done = {9 << s, 148 - 2 * s, 53 << s, 158 + 6 * s};
    const FatRect cancel = {57 << s, 148 - 2 * s, 118 << s, 158 + 6 * s};
    const FatRect strip = {2, 170, 257, 199};

    for (int r = 0; r < CELL_H; r++)
        for (int c = 0; c < CELL_W; c++) {
            int colour = cell[4 + CELL_W * r + c];
            for (int j = 0; j < 4; j++)
                for (int i = 0; i < 4; i++)
                    putpixel(4 * c + i, 4 * r + j, colour);
        }

    mouse_confine_full_screen();
    setcolor(255);
    rectangle(write_box.x1, write_box.y1, write_box.x2, write_box.y2);
    rectangle(read_box.x1, read_box.y1, read_box.x2, read_box.y2);
    rectangle(done.x1, done.y1, done.x2, done.y2);
    rectangle(cancel.x1, cancel.y1, cancel.x2, cancel.y2);
    for (int i = 0; i < 256; i++) {
        setcolor(i);
        line(i + 2, 170, i + 2, 199);
    }
    setcolor(255);
    outtextxy(208 - 2 * s, 96 - 2 * s, "W");
    outtextxy(248 - 2 * s, 96 - 2 * s, "R");
    outtextxy(16 << s, 150 - 2 * s, "DONE");
    outtextxy(64 << s, 150 - 2 * s, "CANCEL");

    int mode = 1;
    invert_rect(write_box.x1 + 2, write_box.y1 + 2, write_box.x2 - 2, write_box.y2 - 2);
    swatch();
    putimage(PREVIEW_X, PREVIEW_Y, cell, COPY_PUT);
    pointer_show();

    for (;;) {
        pointer_track();
        int count, x, y;
        mouse_buttons(0, &count, &x, &y);
        if (count == 0)
            continue;
        if (inside(grid, x, y)) {
            pointer_hide();
            if (mode == 1) {
                set_fat_pixel(x, y);
            } else {
                draw_colour = (int16_t)getpixel(x, y);
                swatch();
            }
            pointer_show();
        }
        if (inside(write_box, x, y) && mode == 0) {
            pointer_hide();
            invert_rect(read_box.x1 + 2, read_box.y1 + 2, read_box.x2 - 2, read_box.y2 - 2);
            mode = 1;
            invert_rect(write_box.x1 + 2, write_box.y1 + 2, write_box.x2 - 2, write_box.y2 - 2);
            pointer_show();
        } else if (inside(read_box, x, y) && mode == 1) {
            pointer_hide();
            invert_rect(write_box.x1 + 2, write_box.y1 + 2, write_box.x2 - 2, write_box.y2 - 2);
            mode = 0;
            invert_rect(read_box.x1 + 2, read_box.y1 + 2, read_box.x2 - 2, read_box.y2 - 2);
            pointer_show();
        }
        if (inside(strip, x, y)) {
            pointer_hide();
            draw_colour = (int16_t)getpixel(x, y);
            swatch();
            pointer_show();
        }
        if (inside(done, x, y)) {
            pointer_hide();
            getimage(PREVIEW_X, PREVIEW_Y, PREVIEW_X + CELL_W - 1, PREVIEW_Y + CELL_H - 1, cell);
            break;
        }
        if (inside(cancel, x, y))
            break;
    }
    pointer_hide();
    confine_box();
    setfillstyle(SOLID_FILL, 0);
}

int fatbits()
{
    uint8_t *screen = (uint8_t *)far_alloc(screen_save_bytes);
    if (!screen)
        fatal_exit("Bad alloc1 in fatbits");
    pointer_hide();
    uint8_t *cell = (uint8_t *)far_alloc(imagesize(0, 0, CELL_W - 1, CELL_H - 1));
    if (!cell)
        fatal_exit("Bad alloc2 in fatbits");

    setcolor(255);
    confine_box();
    setwritemode(XOR_PUT);
    setfillstyle(SOLID_FILL, 0);

    int old_x = -1, old_y = -1;
    bool drawn = false;
    for (;;) {
        pointer_track();
        int right, left, x, y, buttons;
        mouse_buttons(1, &right, &x, &y);
        mouse_buttons(0, &left, &x, &y);
        mouse_position(&buttons, &x, &y);
        if (right)
            break;
        if (x == old_x && y == old_y && left == 0)
            continue;
        if (drawn)
            rectangle(old_x, old_y, old_x + CELL_W - 1, old_y + CELL_H - 1);
        drawn = false;
        if (left) {
            setwritemode(COPY_PUT);
            getimage(0, 0, 319, 199, screen);
            getimage(x, y, x + CELL_W - 1, y + CELL_H - 1, cell);
            bar(0, 0, 319, 199);
            fatbits_editor(cell);
            setwritemode(XOR_PUT);
            putimage(0, 0, screen, COPY_PUT);
            putimage(x, y, cell, COPY_PUT);
            setcolor(255);
        }
        rectangle(x, y, x + CELL_W - 1, y + CELL_H - 1);
        drawn = true;
        old_x = x;
        old_y = y;
    }
    if (drawn)
        rectangle(old_x, old_y, old_x + CELL_W - 1, old_y + CELL_H - 1);
    mouse_confine_full_screen();
    setcolor(draw_colour);
    far_free(cell);
    far_free(screen);
    setwritemode(COPY_PUT);
    return 1;
}

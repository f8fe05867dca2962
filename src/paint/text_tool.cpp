// Lettering: "Add" types text onto the picture at a clicked point, in the
// current colour with the chosen font and size; "PCK" picks one of five
// fonts and "SZE" one of five sizes, each in a small window that gives back
// what it covered.
//
// While a line is typed, the picture under each character is kept (sized to
// the character and 9 rows deeper for descenders) so Backspace puts it back
// exactly; Enter starts the next line and forgets those, so Backspace never
// crosses a line break. The caret is an XOR line, drawn and removed without
// saving anything. ESC or a right click ends the line; a further ESC or
// right click ends the tool.
#include "paint/text_tool.h"

#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/clock.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "paint/paint_mode.h"
#include "paint/paint_settings.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

int16_t text_font = 0;
int16_t text_size = 1;

enum { KEY_BACKSPACE = 8, KEY_RETURN = 13, KEY_ESCAPE = 27 };

static int library_font(int font)
{
    return font == 3 ? tscr_font : font;
}

static void caret(int x, int y)
{
    line(x, y, x, y + cell_height);
}

// A record is the far address of the block under one character (0: none),
// four bytes as the machine's own pointers take, not a host pointer.
static void release_images(uint32_t *records, int n)
{
    for (int i = 0; i < n; i++) {
        if (records[i])
            far_free(far_pointer(records[i]));
        records[i] = 0;
    }
}

static void measure_character(char c)
{
    char one[2] = {c, 0};
    cell_height = (int16_t)textheight(one);
    cell_width = (int16_t)textwidth(one);
}

// One line typed from (x0, y0) until ESC or a right click.
static void type_line(int x0, int y0, uint32_t *records, char *typed, int n)
{
    pointer_hide();
    setwritemode(XOR_PUT);
    flush_input();
    release_images(records, n);
    int x = x0, y = y0, count = 0;
    caret(x, y);
    for (;;) {
        delay_ms(60);
        int key = read_key();
        if (key == KEY_ESCAPE)
            break;
        if (key == KEY_RETURN) {
            caret(x, y);
            if (y + cell_height + 5 < max_y) {
                release_images(records, n);
                y += cell_height + 5;
                x = x0;
                count = 0;
            }
            caret(x, y);
        } else if (key == KEY_BACKSPACE) {
            caret(x, y);
            if (count > 0) {
                count--;
                x -= cell_width;
                if (records[count]) {
                    void *block = far_pointer(records[count]);
                    putimage(x, y, block, COPY_PUT);
                    far_free(block);
                    records[count] = 0;
                }
                if (count > 0)
                    measure_character(typed[count - 1]);
            }
            caret(x, y);
        } else if (key > 0 && key < 256) {
            caret(x, y);
            char one[2] = {(char)key, 0};
            int w = textwidth(one);
            // The count bound matters only for glyphs of no width.
            if (x + w < max_x && count < n - 1) {
                typed[count] = (char)key;
                measure_character((char)key);
                unsigned size = imagesize(x, y, x + cell_width, y + cell_height + 9);
                void *block = size ? far_alloc(size) : nullptr;
                if (!block)
                    fatal_exit("Bad Malloc in g_text");
                getimage(x, y, x + cell_width, y + cell_height + 9, block);
                records[count] = far_address(block);
                count++;
                setcolor(draw_colour);
                setwritemode(COPY_PUT);
                outtextxy(x, y, one);
                x += cell_width;
                setwritemode(XOR_PUT);
                setcolor(255);
            }
            caret(x, y);
        }
        // Only the right button here: ESC is a key read above, and reading
        // keys here would swallow what the user typed meanwhile.
        int right, rx, ry;
        mouse_buttons(1, &right, &rx, &ry);
        if (right)
            break;
    }
    caret(x, y);
    setwritemode(COPY_PUT);
    pointer_show();
    flush_input();
    release_images(records, n);
}

int g_text()
{
    settextstyle(library_font(text_font), HORIZ_DIR, text_size);
    cell_height = (int16_t)textheight("H");
    cell_width = (int16_t)textwidth("i");

    int n = max_x + 40;
    uint32_t *records = (uint32_t *)far_alloc((uint32_t)n * sizeof(uint32_t));
    if (!records)
        fatal_exit("Bad Calloc in text");
    memset(records, 0, (size_t)n * sizeof(uint32_t));
    char *typed = (char *)far_alloc((uint32_t)n);
    if (!typed)
        fatal_exit("Bad Malloc in text");

    pointer_show();
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    setcolor(255);
    setwritemode(COPY_PUT);
    for (;;) {
        pointer_track();
        mouse_buttons(0, &count, &x, &y);
        if (count) {
            type_line(x, y, records, typed, n);
            continue;
        }
        if (right_clicks())
            break;
    }

    setcolor(draw_colour);
    release_images(records, n);
    far_free(typed);
    far_free(records);
    setwritemode(COPY_PUT);
    reset_ui_text();
    return 1;
}

int text_tool()
{
    return g_text();
}

void draw_tick(int x1, int y1, int x2, int y2)
{
    line(x1 + 4, y1 + 10, x1 + 6, y1 + 10);
    line(x1 + 6, y1 + 10, x2 - 12, y2 - 4);
    line(x2 - 12, y2 - 4, x2 - 2, y1 + 6);
}

struct PickBox {
    int x1, y1, x2, y2;
};

// Box k of the pickers, from the cell size of the default font at size 4.
static PickBox pick_box(int k, int width, int height)
{
    PickBox b = {5, (k + 1) * width, height - 5, (k + 2) * width - 4};
    return b;
}

static void big_cells()
{
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 4);
    cell_height = (int16_t)textheight("H");
    cell_width = (int16_t)textwidth("H");
}

// The choosing loop shared by both pickers: boxes first..first + 4 map to
// values first..first + 4 of *setting.
static void pick_loop(int16_t *setting, int first, int width, int height)
{
    pointer_show();
    for (;;) {
        pointer_track();
        if (right_clicks())
            break;
        int count, x, y;
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        for (int k = 0; k < 5; k++) {
            PickBox b = pick_box(k, width, height);
            if (x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2)
                continue;
            pointer_hide();
            PickBox old = pick_box(*setting - first, width, height);
            setfillstyle(SOLID_FILL, 0);
            bar(old.x1 + 1, old.y1 + 1, old.x2 - 1, old.y2 - 1);
            setcolor(255);
            draw_tick(b.x1, b.y1, b.x2, b.y2);
            *setting = (int16_t)(k + first);
            pointer_show();
        }
    }
    pointer_hide();
    wclose();
    setcolor(draw_colour);
    reset_ui_text();
}

// Opens a picker's window (right edge x2 in the larger modes) with its five
// boxes and the tick in box `current`; the picker's cell size comes back.
// 0 when the window cannot open.
static int open_picker(int x2, int current, int *width, int *height)
{
    pointer_hide();
    if ((hires_shift ? wopen(0, 0, x2, 100, 1, 1) : wopen(0, 0, 160, 195, 1, 1)) < 0)
        return 0;
    big_cells();
    *width = cell_width;
    *height = cell_height;
    setcolor(255);
    for (int k = 0; k < 5; k++) {
        PickBox b = pick_box(k, *width, *height);
        rectangle(b.x1, b.y1, b.x2, b.y2);
    }
    PickBox tick = pick_box(current, *width, *height);
    draw_tick(tick.x1, tick.y1, tick.x2, tick.y2);
    return 1;
}

int pick_font()
{
    int width, height;
    if (!open_picker(100, text_font, &width, &height))
        return 0;
    for (int k = 0; k < 5; k++) {
        settextstyle(library_font(k), HORIZ_DIR, 3);
        text_at(k + 1, 1, "Font");
    }
    reset_ui_text();
    text_at(1, hires_shift ? 2 : 6, "PICK FONT");
    pick_loop(&text_font, 0, width, height);
    return 1;
}

int pick_size()
{
    int width, height;
    if (!open_picker(120, text_size - 1, &width, &height))
        return 0;
    for (int k = 1; k <= 5; k++) {
        settextstyle(library_font(text_font), HORIZ_DIR, k);
        bool short_label = k == 5 || (text_font == 3 && k == 4);
        if (short_label) {
            setcolor(255);
            outtextxy(height, k * width - (text_font == 3 ? 9 : 5), "Fon");
            setcolor(draw_colour);
        } else {
            text_at(k, 1, "Font");
        }
    }
    reset_ui_text();
    text_at(1, hires_shift ? 2 : 6, "PICK SIZE");
    pick_loop(&text_size, 1, width, height);
    return 1;
}

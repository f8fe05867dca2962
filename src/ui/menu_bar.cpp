// The menu bar and the pull-down menus.
#include "ui/menu_bar.h"

#include <cstring>

#include "base/settings.h"
#include "machine/graphics.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

int16_t pending_title = -1;
int16_t bar_switch_enabled = 1;
int16_t escape_enabled = 0;

enum { MAX_ITEMS = 20 };

// ===================================================================
// 1. The bar

static const Button title_templates[TITLE_COUNT] = {
    {0, 0, 0, 0, 2, 3, "File ", 0, 3},
    {0, 0, 0, 0, 2, 8, "Clip ", 1, 3},
    {0, 0, 0, 0, 2, 13, "Tool ", 2, 3},
    {0, 0, 0, 0, 2, 18, "Color ", 3, 3},
    {0, 0, 0, 0, 2, 24, "Enhance ", 4, 3},
    {0, 0, 0, 0, 2, 32, "Mode ", 5, 3},
    {0, 0, 0, 0, 2, 37, "Quit", 6, 3},
};

// The titles as last drawn: their rectangles are what menu_bar_hit tests.
static Button titles[TITLE_COUNT];

void menu_bar_draw()
{
    int s = hires_shift;
    for (int i = 0; i < TITLE_COUNT; i++) {
        titles[i] = title_templates[i];
        button_layout(&titles[i]);
        titles[i].y1 = (int16_t)(6 << s);
        text_at(1, titles[i].col, titles[i].label);
    }
    // Each title reaches to the next one, so the bar has no dead gaps.
    for (int i = 0; i < TITLE_COUNT; i++)
        titles[i].x1 = (int16_t)(i == 0 ? 0 : titles[i].x1 - (3 << s));
    for (int i = 0; i < TITLE_COUNT; i++) {
        titles[i].x2 = (int16_t)(i + 1 < TITLE_COUNT ? titles[i + 1].x1 : 319 << s);
        titles[i].y2 = (int16_t)(17 << s);
    }
    setcolor(255);
    for (int i = 0; i + 1 < TITLE_COUNT; i++)
        line(titles[i].x2, titles[i].y1, titles[i].x2, titles[i].y2);
    line(0, 6 << s, 319 << s, 6 << s);
    // The colour strip: every palette entry, so the picture's colours can
    // be seen while the menus hold 0 and 255 black and white.
    for (int i = 0; i < 256; i++) {
        setcolor(i);
        if (s == 0) {
            line(i + 1, 1, i + 1, 5);
        } else {
            line(2 * i + 1, 1, 2 * i + 1, 11);
            line(2 * i + 2, 1, 2 * i + 2, 11);
        }
    }
    setcolor(draw_colour);
}

// Whether the bar's window is open: without room for its background the
// bar is not drawn and closing it closes nothing.
static bool bar_open = false;

// Step 1 of menu_bar: the bar's window, drawn and ready for input.
int open_bar()
{
    pointer_hide();
    bar_open = wopen(0, 0, 319, 17, 1, 1) >= 0;
    if (!bar_open)
        return 0;
    setcolor(255);
    setwritemode(COPY_PUT);
    measure_cells();
    menu_bar_draw();
    setfillstyle(EMPTY_FILL, 0);
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    flush_input();
    pointer_show();
    return 1;
}

int menu_bar_hit(int x, int y)
{
    for (int i = 0; i < TITLE_COUNT; i++) {
        const Button &t = titles[i];
        if (x >= t.x1 && x <= t.x2 - 1 && y >= t.y1 && y <= t.y2) {
            pointer_hide();
            pending_title = (int16_t)i;
            return i;
        }
    }
    return NO_TITLE;
}

void close_bar()
{
    if (bar_open)
        wclose();
    bar_open = false;
}

void reopen_bar()
{
    open_bar();
    pointer_hide();
}

// ===================================================================
// 2. pull_down

int pull_down(const char *const *items, int column)
{
    static const char placeholder[] = "             ";
    Button item[MAX_ITEMS];
    setwritemode(COPY_PUT);
    measure_cells();
    int n = 0;
    int longest = 0;
    while (n < MAX_ITEMS && items && items[n] && items[n][0]) {
        int length = (int)strlen(items[n]);
        if (length > longest)
            longest = length;
        n++;
    }
    int s = hires_shift;
    int w = 8 * longest;
    int x = 8 * column;

    pointer_hide();
    // No room for the menu: as if the user had backed out of it.
    if (wopen(x, 17, x + w + 10, 8 * n + 26, 1, 1) < 0)
        return MENU_RIGHT;
    for (int i = 0; i < n; i++) {
        item[i] = Button{0, 0, 0, 0, (int16_t)(4 + i), 0, placeholder, (int16_t)i, 4};
        button_layout(&item[i]);
        text_at(3 + i, column + 1, items[i]);
        item[i].x1 = (int16_t)((x << s) + 2);
        item[i].x2 = (int16_t)((x + w + 8) << s);
        item[i].y1 = (int16_t)((3 + i) * cell_height);
        item[i].y2 = (int16_t)(item[i].y1 + cell_width - 2);
    }
    int count, px, py;
    mouse_buttons(0, &count, &px, &py);
    mouse_buttons(1, &count, &px, &py);
    flush_input();
    pointer_show();

    int result;
    for (;;) {
        pointer_track();
        int left, lx, ly, right, rx, ry;
        mouse_buttons(0, &left, &lx, &ly);
        mouse_buttons(1, &right, &rx, &ry);
        int key = read_key();
        if (key == ' ' && bar_switch_enabled) {
            result = MENU_PAINT;
            break;
        }
        bool escape = key == 27 && escape_enabled;
        if (left || escape) {
            if (bar_switch_enabled && !escape && menu_bar_hit(lx, ly) < NO_TITLE) {
                result = MENU_RIGHT;
                break;
            }
            int chosen = -1;
            for (int i = 0; left && i < n; i++) {
                if (lx >= item[i].x1 && lx <= item[i].x2 && ly >= item[i].y1 && ly <= item[i].y2) {
                    chosen = i;
                    break;
                }
            }
            if (chosen >= 0) {
                result = chosen;
                break;
            }
            if (escape) {
                result = MENU_ESCAPE;
                break;
            }
        }
        if (right) {
            result = MENU_RIGHT;
            break;
        }
    }
    pointer_hide();
    wclose();
    pointer_show();
    return result;
}


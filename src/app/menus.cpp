// The menu bar, the pull-down menus, the menu loop and the whole menu tree.
//
// Index:
//   1. the bar: menu_bar, menu_bar_draw, menu_bar_hit, close_bar, reopen_bar
//   2. pull_down
//   3. menu_loop
//   4. the menu tree: one handler per title and per submenu
//   5. quit_program and the closing box
//
// Protocol between the levels. pull_down yields the item chosen (0..n-1),
// -1 for a right click or a click on a bar title (pending_title then holds
// the title), -3 for ESC when escape_enabled, -10 for the space bar when
// bar_switch_enabled. A handler runs its pull-down again after every item,
// so several items can be applied in turn; it leaves on -1 and on -2, and
// yields -2 whenever it ended because a bar title was chosen. A submenu that
// yields -2 makes its parent leave at once with -2: a click on a title
// unwinds every level and menu_loop opens that title.
//
// "Bar" items need the whole screen: they close the bar's window before the
// operation runs and draw the bar again afterwards. The others run with the
// bar on the screen.
#include "app/menus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/mode_switch.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "clipboard/clipboard.h"
#include "enhance/effects.h"
#include "enhance/filters.h"
#include "enhance/histogram.h"
#include "enhance/stretch.h"
#include "enhance/work_area.h"
#include "geometry/generators.h"
#include "geometry/scale_zoom.h"
#include "geometry/twirls.h"
#include "imagefiles/file_picker.h"
#include "imagefiles/gif.h"
#include "imagefiles/pcx.h"
#include "imagefiles/prf.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/mouse_driver.h"
#include "paint/line_measure.h"
#include "paint/paint_mode.h"
#include "palette/colour_editor.h"
#include "palette/colour_maps.h"
#include "palette/dac.h"
#include "palette/palette_files.h"
#include "palette/reduce.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

int16_t pending_title = -1;
int16_t bar_switch_enabled = 1;
int16_t escape_enabled = 0;

enum { TITLE_COUNT = 7, NO_TITLE = 7, MAX_ITEMS = 20 };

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

// Step 1 of menu_bar: the bar's window, drawn and ready for input.
static void open_bar()
{
    pointer_hide();
    wopen(0, 0, 319, 17, 1, 1);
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
}

int menu_bar(int n)
{
    open_bar();
    if (n != 0) {
        pointer_hide();
        return n;
    }
    int result;
    for (;;) {
        pointer_track();
        int left, lx, ly, right, rx, ry;
        mouse_buttons(0, &left, &lx, &ly);
        mouse_buttons(1, &right, &rx, &ry);
        if (left) {
            int t = menu_bar_hit(lx, ly);
            if (t < NO_TITLE) {
                result = t;
                break;
            }
        } else if (read_key() == ' ') {
            pointer_hide();
            wclose();
            paint_mode();
            flush_input();
            open_bar();
            continue;
        }
        if (right) {
            result = MENU_RIGHT;
            break;
        }
    }
    pointer_hide();
    return result;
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
    wclose();
}

void reopen_bar()
{
    menu_bar(1);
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
    wopen(x, 17, x + w + 10, 8 * n + 26, 1, 1);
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

// ===================================================================
// 3. menu_loop

static int run_title(int title);

// The bar is on the screen and no pull-down is open: wait for a title,
// the space bar (7) or a right click (-1).
static int wait_on_bar()
{
    pointer_show();
    flush_input();
    for (;;) {
        pointer_track();
        int left, lx, ly, right, rx, ry;
        mouse_buttons(0, &left, &lx, &ly);
        mouse_buttons(1, &right, &rx, &ry);
        if (left) {
            int t = menu_bar_hit(lx, ly);
            if (t < NO_TITLE)
                return t;
        }
        if (read_key() == ' ')
            return NO_TITLE;
        if (right)
            return MENU_RIGHT;
    }
}

int menu_loop()
{
    pointer_hide();
    force_ui_colours();
    flush_input();
    int loops = 1;
    bool first = true;
    while (loops != 0) {
        int t;
        if (first) {
            t = menu_bar(0);
            first = false;
        } else if (pending_title >= 0) {
            t = pending_title;
        } else {
            t = wait_on_bar();
        }
        pending_title = -1;
        if (t >= 0 && t < TITLE_COUNT) {
            if (run_title(t) == MENU_UNWIND)
                loops--;
        } else if (t == NO_TITLE) {
            pointer_hide();
            close_bar();
            paint_mode();
            menu_bar(1);
        } else {
            pointer_hide();
            close_bar();
            loops--;
        }
        pointer_hide();
        if (pending_title != -1)
            loops = 1;
    }
    pointer_show();
    restore_image_colours();
    pointer_show();
    return 1;
}

// ===================================================================
// 4. The menu tree

// One showing of a pull-down, with the paint-mode short cut handled: the
// bar makes way for paint mode and comes back, and the caller shows the
// same pull-down again.
static int choose(const char *const *items, int column)
{
    pointer_hide();
    int r = pull_down(items, column);
    if (r == MENU_PAINT) {
        pointer_hide();
        close_bar();
        paint_mode();
        menu_bar(10);
    }
    return r;
}

static bool leaves(int r)
{
    return r == MENU_RIGHT || r == MENU_UNWIND;
}

// What a handler yields once its repeat has ended.
static int handler_result(int r)
{
    return pending_title >= 0 ? MENU_UNWIND : r;
}

// End of a submenu round: submenus leave as soon as a title is pending.
static bool submenu_done(int r)
{
    pointer_show();
    return leaves(r) || pending_title >= 0;
}

// --- "bar" items: the whole screen is theirs while they run.

static void bar_item_begin()
{
    pointer_hide();
    close_bar();
}

static void bar_item_end()
{
    reopen_bar();
}

// --- File

static int open_picture(const char *pattern, int kind)
{
    char name[260];
    if (!pick_file(pattern, name))
        return 0;
    bar_item_begin();
    int ok;
    const char *what;
    if (kind == 0) {
        ok = load_gif(name);
        what = "GIF File";
    } else if (kind == 1) {
        ok = load_pcx(name);
        what = "PCX File";
    } else {
        ok = load_prf(name);
        what = "PRF File";
    }
    if (!ok)
        info_window("Error Loading", what, "");
    bar_item_end();
    return 1;
}

static int save_menu()
{
    static const char *const items[] = {"Save GIF", "Save PCX", "Save PRF", ""};
    int r;
    do {
        r = choose(items, 0);
        switch (r) {
        case 0: save_gif_prompt(); break;
        case 1: save_pcx_prompt(); break;
        case 2: save_prf_prompt(); break;
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int open_menu()
{
    static const char *const items[] = {"Open GIF", "Open PCX", "Open PRF", ""};
    static const char *const patterns[] = {"*.gif", "*.pcx", "*.prf"};
    int r;
    do {
        r = choose(items, 0);
        if (r >= 0 && r < 3)
            open_picture(patterns[r], r);
    } while (!submenu_done(r));
    return handler_result(r);
}

// The drive menu: one choice, then back to the File menu. Paint mode from
// the space bar comes back to this menu, as it does to every other.
static int drive_menu()
{
    const char *items[17];
    for (int i = 0; i <= drive_table_count && i < 16; i++)
        items[i] = drive_table[i];
    items[drive_table_count < 16 ? drive_table_count : 16] = "";
    int r;
    do
        r = choose(items, 0);
    while (r == MENU_PAINT);
    if (r >= 0) {
        // With one floppy the table has no B:, so entries after A: are one
        // drive further on.
        int drive = floppy_count == 1 && r != 0 ? r + 1 : r;
        dos_select_disk(drive);
        if (dos_current_disk() != drive)
            info_window("Error Setting drive:", drive_table[r], "Does not exist");
    }
    pointer_show();
    return handler_result(r);
}

static int file_menu()
{
    static char drive_item[8];
    const char *const items[] = {"Save...", "Open...", drive_item, "Memory", "About", "Set Pref", ""};
    int r;
    for (;;) {
        snprintf(drive_item, sizeof drive_item, "%c:\\>", 'A' + dos_current_disk());
        r = choose(items, 0);
        switch (r) {
        case 0: if (save_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        case 1: if (open_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        case 2: if (drive_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        case 3: memory_report(); break;
        case 4: about_box(); break;
        case 5: set_preferences(); break;
        }
        if (leaves(r))
            break;
    }
    fflush(nullptr);
    return handler_result(r);
}

// --- Clip

static int clip_menu()
{
    static const char *const items[] = {"Cut", "Paste", "Save", "Open", "View", ""};
    int r;
    for (;;) {
        r = choose(items, 5);
        switch (r) {
        case 0: bar_item_begin(); clip_cut(); bar_item_end(); break;
        case 1: bar_item_begin(); clip_paste(); bar_item_end(); break;
        case 2: clip_save(); break;
        case 3: clip_open(); break;
        case 4:
            bar_item_begin();
            restore_image_colours();
            clip_view();
            force_ui_colours();
            bar_item_end();
            break;
        }
        if (leaves(r))
            break;
    }
    return handler_result(r);
}

// --- Tool

static int twirls_menu()
{
    static const char *const items[] = {"Mirror", "Spin", "Flip", "Rotate", ""};
    int r;
    do {
        r = choose(items, 10);
        if (r >= 0 && r < 4) {
            bar_item_begin();
            switch (r) {
            case 0: mirror(); break;
            case 1: spin_rows(); break;
            case 2: flip_rows(); break;
            case 3: quarter_turn(); break;
            }
            bar_item_end();
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int tool_menu()
{
    static const char *const items[] = {"Paint...", "Scale", "Zoom X 2", "Line Mes", "Calbrate",
                                        "Twirls...", "Terrain", "Plasma", ""};
    int r;
    for (;;) {
        r = choose(items, 10);
        if (r == 5) {
            if (twirls_menu() == MENU_UNWIND)
                r = MENU_UNWIND;
        } else if (r >= 0) {
            bar_item_begin();
            switch (r) {
            case 0: paint_mode(); break;
            case 1: scale(); break;
            case 2: zoom_x2(); break;
            case 3: line_measure(); break;
            case 4: calibrate(); break;
            case 6: terrain(); break;
            case 7:
                pointer_hide();
                plasma();
                pointer_show();
                break;
            }
            bar_item_end();
        }
        if (leaves(r))
            break;
    }
    return handler_result(r);
}

// --- Color

static int reduce_menu()
{
    static const char *const items[] = {"Reduce", "Make 16", "Make 32", "Make 64", "Make 128", ""};
    static const int colours[] = {0, 16, 32, 64, 128};
    int r;
    do {
        r = choose(items, 15);
        if (r >= 0 && r < 5) {
            bar_item_begin();
            if (r == 0)
                reduce_colours();
            else
                make_colours(colours[r]);
            bar_item_end();
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int palette_save_menu()
{
    static const char *const items[] = {"Save PAL", "Save MAP", ""};
    int r;
    do {
        r = choose(items, 15);
        if (r == 0)
            save_pal_prompt();
        else if (r == 1)
            save_map_prompt();
    } while (!submenu_done(r));
    return handler_result(r);
}

static int palette_open_menu()
{
    static const char *const items[] = {"Open PAL", "Open MAP", ""};
    int r;
    do {
        r = choose(items, 15);
        int done = 1;
        if (r == 0)
            done = open_pal();
        else if (r == 1)
            done = open_map();
        // Abandoning the picker closes this submenu too.
        if (!done)
            r = MENU_RIGHT;
    } while (!submenu_done(r));
    return handler_result(r);
}

static int palette_menu()
{
    static const char *const items[] = {"Col2Grey", "HalfTone", "Default", "Ice", "Heat",
                                        "Green", "Sun", "GreyScale", "Save...", "Open...", ""};
    int r;
    do {
        r = choose(items, 15);
        switch (r) {
        case 0: bar_item_begin(); col2grey(); bar_item_end(); break;
        case 1: bar_item_begin(); halftone(); bar_item_end(); break;
        case 2: map_default(); break;
        case 3: map_ice(); break;
        case 4: map_heat(); break;
        case 5: map_green(); break;
        case 6: map_sun(); break;
        case 7: map_greyscale(); break;
        case 8: if (palette_save_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        case 9: if (palette_open_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int color_menu()
{
    static const char *const items[] = {"Set Color", "Block", "Cycle", "Re-Align",
                                        "Reduce...", "Palette...", ""};
    int r;
    for (;;) {
        r = choose(items, 15);
        switch (r) {
        case 0: bar_item_begin(); colour_editor(1); bar_item_end(); break;
        case 1: bar_item_begin(); colour_editor(0); bar_item_end(); break;
        case 2: bar_item_begin(); cycle_colours(); bar_item_end(); break;
        case 3: bar_item_begin(); realign_colours(); bar_item_end(); break;
        case 4: if (reduce_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        case 5: if (palette_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        }
        if (leaves(r))
            break;
    }
    return handler_result(r);
}

// --- Enhance

static int filters_menu()
{
    static char boost_item[24];
    const char *const items[] = {"Work Area", "Sharpen", "Lplcian", "Horiz", "Vertic",
                                 "Avrge 3x3", "Mdian 3x3", "Custom", boost_item, ""};
    int r;
    do {
        snprintf(boost_item, sizeof boost_item, "Boost=%1.1f", (double)boost_factor);
        r = choose(items, 21);
        if (r == 8) {
            adjust_boost();
        } else if (r >= 0 && r < 8) {
            bar_item_begin();
            switch (r) {
            case 0: select_work_area(); break;
            case 1: filter_sharpen(); break;
            case 2: filter_laplacian(); break;
            case 3: filter_horizontal(); break;
            case 4: filter_vertical(); break;
            case 5: filter_average(); break;
            case 6: filter_median(); break;
            case 7: filter_custom(); break;
            }
            bar_item_end();
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int effects_menu()
{
    static const char *const items[] = {"Relief", "Reverse", "Solarize", "Melt", "Bentley", "Oil", ""};
    int r;
    do {
        r = choose(items, 21);
        if (r >= 0 && r < 6) {
            bar_item_begin();
            switch (r) {
            case 0: effect_relief(); break;
            case 1: effect_reverse(); break;
            case 2: effect_solarize(); break;
            case 3: effect_melt(); break;
            case 4: effect_bentley(); break;
            case 5: effect_oil(); break;
            }
            bar_item_end();
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int replicate_menu()
{
    static const char *const items[] = {"x2", "x4", ""};
    int r;
    do {
        r = choose(items, 21);
        if (r == 0 || r == 1) {
            bar_item_begin();
            replicate(r == 0 ? 2 : 4);
            bar_item_end();
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int enhance_menu()
{
    static const char *const items[] = {"Work Area", "Area Histo", "Point Histo", "Adjust Clip",
                                        "Cntr Strtch", "Cntr VStch", "Cntr LStch", "Filters...",
                                        "Effects...", "Rplcate...", ""};
    int r;
    for (;;) {
        r = choose(items, 21);
        switch (r) {
        case 0: bar_item_begin(); select_work_area(); bar_item_end(); break;
        case 1: bar_item_begin(); area_histogram(); bar_item_end(); break;
        case 2: bar_item_begin(); point_histogram(); bar_item_end(); break;
        case 3: adjust_clip(); break;
        case 4: bar_item_begin(); contrast_stretch(); bar_item_end(); break;
        case 5: bar_item_begin(); stretch(1); bar_item_end(); break;
        case 6: bar_item_begin(); stretch(0); bar_item_end(); break;
        case 7: if (filters_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        case 8: if (effects_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        case 9: if (replicate_menu() == MENU_UNWIND) r = MENU_UNWIND; break;
        }
        if (leaves(r))
            break;
    }
    return handler_result(r);
}

// --- Quit

static int quit_menu()
{
    static const char *const items[] = {"Yes", ""};
    int r;
    for (;;) {
        r = choose(items, 34);
        if (r == 0)
            quit_program();
        if (leaves(r))
            break;
    }
    return handler_result(r);
}

static int run_title(int title)
{
    switch (title) {
    case 0: return file_menu();
    case 1: return clip_menu();
    case 2: return tool_menu();
    case 3: return color_menu();
    case 4: return enhance_menu();
    case 5: return mode_menu();
    case 6: return quit_menu();
    }
    return MENU_RIGHT;
}

// ===================================================================
// 5. Quit

// Eight lines of 73 characters: six spaces, then a double frame 67 wide.
static void print_closing_box()
{
    static const char *const lines[6] = {
        "",
        "V E S P E R I X",
        "256-colour paint and image processing",
        "Thank you for painting with us. Your pictures are your own:",
        "save them often, and come back soon.",
        "",
    };
    const int inner = 65;
    printf("      \u2554");
    for (int i = 0; i < inner; i++)
        printf("\u2550");
    printf("\u2557\n");
    for (int l = 0; l < 6; l++) {
        char text[inner + 1];
        memset(text, ' ', inner);
        text[inner] = 0;
        const char *line = lines[l];
        int length = (int)strlen(line);
        if (l == 5) {
            // "Version 2.3" from the 32nd character of the line: the frame
            // and six spaces take the first seven.
            line = "Version 2.3";
            length = (int)strlen(line);
            memcpy(text + 24, line, (size_t)length);
        } else if (length > 0) {
            memcpy(text + (inner - length) / 2, line, (size_t)length);
        }
        printf("      \u2551%s\u2551\n", text);
    }
    printf("      \u255a");
    for (int i = 0; i < inner; i++)
        printf("\u2550");
    printf("\u255d\n");
    fflush(stdout);
}

void quit_program()
{
    pointer_hide();
    // Closing every window also removes the spill files of large ones.
    while (window_count > 0)
        wclose();
    MouseRegs regs;
    regs.ax = 0;
    mouse_int33(&regs);
    leave_graphics();
    delete_clip_spill();
    print_closing_box();
    exit(0);
}

// The menu bar, the pull-down menus, the menu loop and the whole menu tree.
//
// Index (the bar and pull_down themselves are in ui/menu_bar):
//   3. menu_loop, and pictures opened from outside the menus (a dropped
//      file, the command line)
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
#include <string>

#include "app/mode_switch.h"
#include "app/preferences.h"
#include "app/startup.h"
#include "base/fatal.h"
#include "base/settings.h"
#include "base/version.h"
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
#include "imagefiles/picture_kinds.h"
#include "imagefiles/png.h"
#include "imagefiles/prf.h"
#include "machine/dos.h"
#include "machine/dropped_files.h"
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

// ===================================================================
// 3. menu_loop

void open_named_picture(const char *name)
{
    PictureKind kind = picture_kind_of(name);
    if (kind == PICTURE_UNKNOWN) {
        // The name alone, cut with a '~' where it would leave the window.
        const char *slash = strrchr(name, '/');
        const char *base = slash ? slash + 1 : name;
        char shown[21];
        snprintf(shown, sizeof shown, "%s", base);
        if (strlen(base) > sizeof shown - 1)
            shown[sizeof shown - 2] = '~';
        info_window("Can not open", "this kind of file:", shown);
        return;
    }
    load_picture(name, kind);
}

// A file dropped while the bar waits is opened as a bar item: the bar
// makes way and comes back. True when one was.
static bool open_dropped_picture()
{
    std::string name;
    if (!machine_take_dropped_file(&name))
        return false;
    pointer_hide();
    close_bar();
    open_named_picture(name.c_str());
    reopen_bar();
    pointer_show();
    return true;
}

// With n != 0 only draws the bar and yields n; with 0 also waits for a
// title (its index) or a right click (-1); the space bar there runs paint
// mode and draws the bar again, and a dropped file is opened.
int menu_bar(int n)
{
    // Without the bar there is nothing to choose from: as a right click.
    if (!open_bar())
        return n != 0 ? n : MENU_RIGHT;
    if (n != 0) {
        pointer_hide();
        return n;
    }
    int result;
    for (;;) {
        if (open_dropped_picture())
            continue;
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
            close_bar();
            paint_mode();
            flush_input();
            if (!open_bar()) {
                result = MENU_RIGHT;
                break;
            }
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


static int run_title(int title);

// The bar is on the screen and no pull-down is open: wait for a title,
// the space bar (7) or a right click (-1). A dropped file is opened here.
static int wait_on_bar()
{
    pointer_show();
    flush_input();
    for (;;) {
        if (open_dropped_picture())
            continue;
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

static int open_picture(const char *pattern, PictureKind kind)
{
    char name[260];
    if (!pick_file(pattern, name))
        return 0;
    bar_item_begin();
    load_picture(name, kind);
    bar_item_end();
    return 1;
}

static int save_menu()
{
    static const char *const items[] = {"Save GIF", "Save PCX", "Save PRF", "Save PNG", ""};
    int r;
    do {
        r = choose(items, 0);
        switch (r) {
        case 0: save_gif_prompt(); break;
        case 1: save_pcx_prompt(); break;
        case 2: save_prf_prompt(); break;
        case 3: save_png_prompt(); break;
        }
    } while (!submenu_done(r));
    return handler_result(r);
}

static int open_menu()
{
    static const char *const items[] = {"Open GIF", "Open PCX", "Open PRF", "Open PNG", "Open JPEG", ""};
    static const char *const patterns[] = {"*.gif", "*.pcx", "*.prf", "*.png", "*.jpg;*.jpeg"};
    static const PictureKind kinds[] = {PICTURE_GIF, PICTURE_PCX, PICTURE_PRF, PICTURE_PNG, PICTURE_JPEG};
    int r;
    do {
        r = choose(items, 0);
        if (r >= 0 && r < 5)
            open_picture(patterns[r], kinds[r]);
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
            // "Version ..." from the 32nd character of the line: the frame
            // and six spaces take the first seven.
            line = "Version " VESPERIX_VERSION;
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
    reset_mouse_driver();
    leave_graphics();
    delete_clip_spill();
    delete_temp_files();
    print_closing_box();
    exit(0);
}

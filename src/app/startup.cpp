// The program's entry: start-up, configuration, the main loop and the stops.
//
// vesperix_main runs the start-up in its fixed order (directories, the two
// handlers, the mouse check, VESPERIX.CFG, the drive table, graphics, fonts,
// the Default palette, the pointer, the window table), opens the picture
// named on the command line, if any, and then alternates for ever between
// the menu bar and the plain picture. Every message before graphics goes to
// standard output and is flushed at once, so a terminal or a test sees it
// even when the run ends right after.
//
// Ways out: the start-up stops (exit 1, screen left in text mode),
// fatal_exit (exit 0), Ctrl-Break (exit 0) and quit_program (exit 0, in
// menus.cpp). All but the start-up stops delete the clipboard's spill file.
//
// VESPERIX.CFG holds five integers "%d %d %d %d %d": highest mode, undo
// before paint, start-up mode, use EMS, use XMS. A missing file gives the
// defaults; a short or out-of-range file is mended as read_config_file says.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/menus.h"
#include "base/fatal.h"
#include "base/settings.h"
#include "machine/clock.h"
#include "machine/display.h"
#include "machine/dos.h"
#include "machine/dropped_files.h"
#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/mouse_driver.h"
#include "palette/colour_maps.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

// Set once the window table exists: from then on the critical-error handler
// can show its information window instead of printing.
static bool windows_ready = false;

static void say(const char *text)
{
    fputs(text, stdout);
    fflush(stdout);
}

static void copy_text(char *out, int size, const char *text)
{
    snprintf(out, (size_t)size, "%s", text);
}

// --- the two handlers

static void critical_error_handler()
{
    if (windows_ready && display.mode != DISPLAY_TEXT_MODE) {
        info_window("A HARDWARE ERROR", "HAS OCCURED", "CHECK EQUIPMENT");
    } else {
        say("\nA HARDWARE ERROR\nHAS OCCURED\nCHECK EQUIPMENT\n");
    }
    hardware_error_flag = 1;
}

static void break_handler()
{
    pointer_hide();
    reset_mouse_driver();
    leave_graphics();
    delete_temp_files();
    say("Ctrl-C hit, VESPERIX aborting....\n");
    exit(0);
}

// --- directories and configuration

static void find_program_directory()
{
    std::string dir = dos_program_directory();
    // No trailing separator, except for the root itself.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.empty())
        dir = "/";
    copy_text(program_directory, sizeof program_directory, dir.c_str());
}

void choose_temp_directory()
{
    const char *names[] = {"TEMP", "TMP", "TMPDIR"};
    for (const char *name : names) {
        const char *value = getenv(name);
        if (value && value[0]) {
            copy_text(temp_directory, sizeof temp_directory, value);
            return;
        }
    }
    copy_text(temp_directory, sizeof temp_directory, program_directory);
}

void build_drive_table(int floppies, int logical_drives)
{
    memset(drive_table, 0, sizeof drive_table);
    int count = 0;
    for (int i = 0; i < 14; i++) {
        char letter;
        if (i < floppies) {
            letter = (char)('A' + i);
        } else if (i < logical_drives) {
            // One floppy: B is skipped and the next entry is C. With two or
            // more, each entry carries the letter of the drive it selects.
            letter = floppies == 1 ? (char)('C' + i - 1) : (char)('A' + i);
        } else {
            break;
        }
        snprintf(drive_table[i], sizeof drive_table[i], "%c:\\>", letter);
        count = i + 1;
    }
    drive_table[count][0] = 0;
    drive_table_count = count;
}

static int16_t in_range(int value, int low, int high, int otherwise)
{
    return (int16_t)(value < low || value > high ? otherwise : value);
}

int read_config_file()
{
    char path[300];
    join_directory(path, sizeof path, program_directory, "VESPERIX.CFG");
    FILE *f = dos_fopen(path, "rt");
    if (!f) {
        say("\nNo VESPERIX.CFG file found...\n\n");
        undo_before_paint = 0;
        use_ems = 1;
        use_xms = 1;
        startup_mode = 0;
        highest_mode = 4;
        return -1;
    }
    say("\nReading: VESPERIX.CFG...\n\n");
    int v[5] = {highest_mode, undo_before_paint, current_mode, use_ems, use_xms};
    int n = fscanf(f, "%d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]);
    dos_fclose(f);
    if (n < 0)
        n = 0;
    // Whatever was read is kept, even when too little was read to check it.
    highest_mode = (int16_t)v[0];
    undo_before_paint = (int16_t)v[1];
    current_mode = (int16_t)v[2];
    use_ems = (int16_t)v[3];
    use_xms = (int16_t)v[4];
    if (n >= 3) {
        highest_mode = in_range(highest_mode, 0, 4, 4);
        current_mode = in_range(current_mode, 0, 4, 0);
        if (current_mode > highest_mode)
            current_mode = 0;
        startup_mode = current_mode;
        hires_shift = current_mode != 0 ? 1 : 0;
        if (n < 5) {
            use_ems = 1;
            use_xms = 1;
        }
    }
    return n;
}

void read_configuration()
{
    choose_temp_directory();
    floppy_count = (int16_t)(1 + ((bios_equipment_word() >> 6) & 3));
    build_drive_table(floppy_count, dos_select_disk(dos_current_disk()));
    read_config_file();
}

// --- graphics

int detect_svga256()
{
    return current_mode;
}

void register_fonts()
{
    if (registerbgifont(SMALL_FONT) < 0)
        fatal_exit("Cant register font");
    tscr_font = installuserfont("TSCR");
}

// The drive whose mapped root holds path, the longest root winning; -1 none.
static int drive_of_path(const char *path)
{
    int best = -1;
    size_t best_length = 0;
    for (int d = 0; d < 26; d++) {
        std::string root = dos_drive_root(d);
        if (root.empty())
            continue;
        std::string with_slash = root.back() == '/' ? root : root + "/";
        std::string p = std::string(path) + "/";
        if (p.compare(0, with_slash.size(), with_slash) == 0 && root.size() >= best_length) {
            best = d;
            best_length = root.size();
        }
    }
    return best;
}

static void wait_for_key()
{
    while (read_key() == 0) {
    }
}

static void start_graphics()
{
    say("\r\n\nSwitching to 256 color, High-Res VGA graphics...");
    // Floppies are slow and the spill files would land there.
    int drive = drive_of_path(program_directory);
    if (drive == 0 || drive == 1) {
        say("\n\aVESPERIX should only be run from a HARD DRIVE ONLY\n");
        say("Tap any key to continue...");
        wait_for_key();
    }
    int driver = DETECT, mode = 0;
    detectgraph(&driver, &mode);
    if (driver != VGA) {
        say("ERROR: VESPERIX requires a VGA video system!\n");
        exit(1);
    }
    installuserdriver("SVGA256", detect_svga256);
    driver = DETECT;
    initgraph(&driver, &mode, program_directory);
    int result = graphresult();
    // Fonts are registered only into a working graphics system; a failed
    // initialisation is reported as such, not as a font problem.
    if (result == grOk) {
        register_fonts();
        result = graphresult();
    }
    if (result != grOk) {
        leave_graphics();
        printf("\nGraphics System Error: %s\n", grapherrormsg(result));
        fflush(stdout);
        exit(1);
    }
    install_default_palette();
}

void start_pointer()
{
    select_arrow_pointer();
    screen_metrics();
    // Re-initialising the driver left it the ranges of a 640x480 screen;
    // larger screens need theirs, or the pointer stops short of the lower
    // right.
    mouse_confine_full_screen();
}

// --- the plain view

// A dropped file is opened over the picture alone as over the bar: in the
// UI colours, the picture's own ones back afterwards.
static void open_dropped_over_picture()
{
    std::string name;
    if (!machine_take_dropped_file(&name))
        return;
    pointer_hide();
    force_ui_colours();
    open_named_picture(name.c_str());
    restore_image_colours();
    pointer_show();
    flush_input();
}

// The picture alone: the pointer follows the mouse, a left click hides or
// shows it, a right click or ESC brings the menu bar back. A dropped file
// is opened.
static void plain_view()
{
    pointer_show();
    flush_input();
    for (;;) {
        open_dropped_over_picture();
        pointer_track();
        if (left_clicks()) {
            if (pointer_hidden == 0)
                pointer_hide();
            else
                pointer_show();
        }
        if (right_clicks())
            return;
    }
}

int vesperix_main(const char *picture)
{
    find_program_directory();
    dos_set_critical_handler(critical_error_handler);
    machine_set_break_handler(break_handler);
    machine_set_close_handler(quit_program);

    say("\nPlease standby, checking mouse...");
    delay_ms(50);
    int buttons = 0;
    if (mouse_reset(&buttons) == 0) {
        leave_graphics();
        say("\nNo Mouse driver found!\n");
        exit(1);
    }
    say("\r\n\n\nMouse driver initialized...\r\n\n\n");

    read_configuration();
    start_graphics();

    if (mouse_reset(&buttons) == 0) {
        leave_graphics();
        say("\nMouse driver failed to switch to graphics mode!\n");
        exit(1);
    }
    start_pointer();
    if (!window_table_alloc())
        fatal_exit("Not enough memory to run here!");
    windows_ready = true;

    pointer_show();
    flush_input();
    hires_shift = max_x > 320 ? 1 : 0;
    set_ui_text_style();
    measure_cells();

    // The picture named on the command line opens as if chosen in the
    // picker, before the menu bar first comes up.
    if (picture && *picture) {
        pointer_hide();
        open_named_picture(picture);
    }
    for (;;) {
        menu_loop();
        plain_view();
    }
}

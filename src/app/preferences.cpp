// File menu: the Set Pref dialog, the memory report and the About window.
//
// Set Pref edits the five settings of VESPERIX.CFG in place (they take
// effect at once, except the start-up mode, which applies at the next
// start); SAVE writes them to the file in program_directory as
// "highest undo startup ems xms" with no line end, CANCEL puts all five
// back. The start-up mode may never exceed the highest mode.
#include "app/preferences.h"

#include <cstdio>
#include <cstring>

#include "base/settings.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "storage/region_store.h"
#include "storage/xmem.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// Indices into pref_templates; the dispatch in set_preferences relies on this order, with the five
// start-up modes at 2..6 and the five highest modes at 7..11, both in mode order 0..4.
enum {
    PREF_ON = 0, PREF_OFF = 1, PREF_STARTUP = 2, PREF_HIGHEST = 7, PREF_EMS = 12,
    PREF_XMS = 13, PREF_SAVE = 14, PREF_CANCEL = 15, PREF_BUTTONS = 16
};

// Only a template: set_preferences copies it before use, and the coordinates it later reads (x1,
// y1, x2) come from that copy.
static const Button pref_templates[PREF_BUTTONS] = {
    {0, 0, 0, 0, 4, 18, "On", 1, 1},
    {0, 0, 0, 0, 4, 22, "Off", 0, 1},
    {0, 0, 0, 0, 7, 14, "320x200", 0, 1},
    {0, 0, 0, 0, 7, 24, "640x400", 1, 1},
    {0, 0, 0, 0, 8, 14, "640x480", 2, 1},
    {0, 0, 0, 0, 8, 24, "800x600", 3, 1},
    {0, 0, 0, 0, 9, 18, "1024x768", 4, 1},
    {0, 0, 0, 0, 13, 14, "320x200", 0, 1},
    {0, 0, 0, 0, 13, 24, "640x400", 1, 1},
    {0, 0, 0, 0, 14, 14, "640x480", 2, 1},
    {0, 0, 0, 0, 14, 24, "800x600", 3, 1},
    {0, 0, 0, 0, 15, 18, "1024x768", 4, 1},
    {0, 0, 0, 0, 17, 14, "Use EMS", 0, 1},
    {0, 0, 0, 0, 17, 24, "Use XMS", 0, 1},
    {0, 0, 0, 0, 19, 15, "SAVE", 0, 3},
    {0, 0, 0, 0, 19, 25, "CANCEL", 0, 3},
};

// The Mode menu's reading of highest_mode: anything but 0..3 offers all five.
static int effective_highest()
{
    // With highest_mode still -1 because no file was read, this gives 4; a stored 2 gives 2.
    return highest_mode >= 0 && highest_mode <= 3 ? highest_mode : 4;
}

static void clear_mark(const Button &b)
{
    // Erases only the inside of the button, inset by 2*s+1 pixels (3 in high resolution), so the
    // frame stays drawn.
    int s = hires_shift;
    setfillstyle(EMPTY_FILL, 0);
    bar(b.x1 + 2 * s + 1, b.y1 + 2 * s + 1, b.x2 - 2 * s - 1, b.y2 - 2 * s - 1);
}

static void mark(const Button &b) { radio_mark(b.x1, b.y1); }

// A mode index outside 0..4 marks nothing rather than a stray button.
static void mark_mode(const Button *buttons, int first, int mode)
{
    if (mode >= 0 && mode <= 4)
        mark(buttons[first + mode]);
}

static void clear_mode(const Button *buttons, int first, int mode)
{
    if (mode >= 0 && mode <= 4)
        clear_mark(buttons[first + mode]);
}

// Writes the five settings; 0 when the file cannot be written.
int write_preferences_file()
{
    char path[300], text[64];
    join_directory(path, (int)sizeof path, program_directory, "VESPERIX.CFG");
    // "w+" truncates any earlier content before the new text is written.
    FILE *f = dos_fopen(path, "w+");
    if (!f)
        return 0;
    // For highest 4, undo 0, start-up 0, EMS 1 and XMS 1 this gives "4 0 0 1 1", so n is 9.
    int n = snprintf(text, sizeof text, "%d %d %d %d %d", highest_mode, undo_before_paint,
                     startup_mode, use_ems, use_xms);
    size_t written = dos_fwrite(text, 1, (size_t)n, f);
    int closed = dos_fclose(f);
    // Success needs every byte written and a clean close, since the close is where buffered bytes
    // reach the disk.
    return written == (size_t)n && closed == 0;
}

int set_preferences()
{
    // Snapshot for CANCEL, in the same order that the restore at the end reads back.
    int16_t kept[5] = {highest_mode, undo_before_paint, startup_mode, use_ems, use_xms};
    Button b[PREF_BUTTONS];
    memcpy(b, pref_templates, sizeof b);
    int s = hires_shift;
    // In high resolution (s=1) the box spans x 168..500 and y 10..320; y1 is not shifted.
    int x1 = 84 << s, y1 = 10, x2 = 250 << s, y2 = 160 << s;

    pointer_hide();
    // If the area under the box cannot be saved, nothing is drawn, no setting changes and 0 is
    // returned.
    if (!big_save(x1, y1, x2, y2)) {
        pointer_show();
        return 0;
    }
    setfillstyle(SOLID_FILL, 0);
    bar(x1, y1, x2, y2);
    setcolor(255);
    rectangle(x1, y1, x2, y2);
    for (int i = 0; i < PREF_BUTTONS; i++)
        button_show(&b[i]);
    text_at(2, 12, "UNDO BEFORE PAINT");
    text_at(5, 12, "STARTUP VIDEO MODE");
    text_at(11, 12, "HIGHEST VIDEO MODE");

    // The marks start from the live values, so the dialog opens showing the current settings.
    mark(b[undo_before_paint ? PREF_ON : PREF_OFF]);
    mark_mode(b, PREF_STARTUP, startup_mode);
    mark_mode(b, PREF_HIGHEST, highest_mode);
    if (use_ems)
        mark(b[PREF_EMS]);
    if (use_xms)
        mark(b[PREF_XMS]);

    flush_input();
    // Places the pointer just right of the last start-up button.
    mouse_move_to(b[PREF_STARTUP + 4].x2 + 3, b[PREF_STARTUP + 4].y1 + 2);
    pointer_show();

    int save = -1;
    // save stays -1 until SAVE (1) or CANCEL (0) ends the dialog.
    while (save < 0) {
        int count, x, y;
        pointer_track();
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        int hit = -1;
        // The first button hit wins.
        for (int i = 0; i < PREF_BUTTONS && hit < 0; i++)
            if (button_hit(&b[i], x, y))
                hit = i;
        if (hit < 0)
            continue;
        // Hidden while marks are drawn, then shown again at the bottom of the loop.
        pointer_hide();
        if (hit == PREF_ON || hit == PREF_OFF) {
            // Clears the old choice before marking the new one, so only one of On and Off is ever
            // marked.
            clear_mark(b[undo_before_paint ? PREF_ON : PREF_OFF]);
            mark(b[hit]);
            undo_before_paint = (int16_t)(hit == PREF_ON);
        } else if (hit < PREF_HIGHEST) {
            int m = hit - PREF_STARTUP;
            // Checked against effective_highest, so while highest_mode is -1 every start-up mode
            // up to 4 is accepted.
            if (m > effective_highest()) {
                info_window("Startup Mode cannot", "be higher then", "Highest Mode!");
            } else {
                clear_mode(b, PREF_STARTUP, startup_mode);
                mark(b[hit]);
                startup_mode = (int16_t)m;
            }
        } else if (hit < PREF_EMS) {
            int m = hit - PREF_HIGHEST;
            // With start-up mode 3, picking 640x480 (m=2) as the highest is refused and nothing
            // changes.
            if (m < startup_mode) {
                info_window("Highest Mode cannot", "be lower then", "Startup Mode!");
            } else {
                clear_mode(b, PREF_HIGHEST, highest_mode);
                mark(b[hit]);
                highest_mode = (int16_t)m;
            }
        } else if (hit == PREF_EMS || hit == PREF_XMS) {
            // Toggles between 0 and 1; any other stored value becomes 1 on the first click.
            int16_t *setting = hit == PREF_EMS ? &use_ems : &use_xms;
            clear_mark(b[hit]);
            *setting = *setting == 0 ? 1 : 0;
            if (*setting == 1)
                mark(b[hit]);
        } else if (hit == PREF_SAVE) {
            if (button_press(&b[hit]))
                save = 1;
        } else if (button_press(&b[hit])) {
            save = 0;
        }
        pointer_show();
    }

    pointer_hide();
    // The saved screen is put back before it is freed.
    big_copy(x1, y1);
    big_free();
    flush_input();
    // The settings are already live, so SAVE only writes them out, while CANCEL restores all five
    // values from the snapshot.
    if (save) {
        if (!write_preferences_file())
            info_window("ERROR Saving", "Config File", "I/O error!");
    } else {
        highest_mode = kept[0];
        undo_before_paint = kept[1];
        startup_mode = kept[2];
        use_ems = kept[3];
        use_xms = kept[4];
    }
    pointer_show();
    // 1 after SAVE even when the write failed, 0 after CANCEL.
    return save;
}

int memory_report()
{
    char base[32], ems[32];
    // The value goes through uint16_t, so it always prints in the range 0..65535.
    snprintf(base, sizeof base, "%dK Base", (int)(uint16_t)free_far_kb());
    if (ems_present())
        snprintf(ems, sizeof ems, "%d Pages EMS", (int)ems_free_pages());
    else
        snprintf(ems, sizeof ems, "NO EMS DRIVER");
    // Only the low 16 bits of xms_present decide.
    const char *xms = (xms_present() & 0xFFFF) ? "XMS Driver Found" : "NO XMS DRIVER";
    info_window(base, ems, xms);
    return 1;
}

struct AboutLine {
    int row;
    const char *text;
};

static const AboutLine about_lines[] = {
    {4, "in C++ for an"},
    {5, "emulated PC, with"},
    {7, "SDL2 for window"},
    {8, "and input, giflib"},
    {9, "and libpng for"},
    {10, "images, and the"},
    {12, "Debian console and"},
    {13, "Hershey fonts."},
    {15, "Free software."},
};

int about_box()
{
    int s = hires_shift;
    int x1 = 80 << s, y1 = 10, x2 = 250 << s, y2 = 160 << s;
    pointer_hide();
    if (!big_save(x1, y1, x2, y2)) {
        pointer_show();
        return 0;
    }
    setfillstyle(SOLID_FILL, 0);
    bar(x1, y1, x2, y2);
    setcolor(255);
    rectangle(x1, y1, x2, y2);
    text_at(2, 11, "VESPERIX Was written");
    for (const auto &line : about_lines)
        text_at(line.row, 11, line.text);
    text_at(18, 11, "Tap a Mouse Button..");
    flush_input();
    // Waits for either mouse button; the pointer keeps following the mouse meanwhile.
    while (!left_clicks() && !right_clicks())
        pointer_track();
    big_copy(x1, y1);
    big_free();
    pointer_show();
    return 1;
}

// The Mode menu.
#include "app/mode_switch.h"

#include "app/menus.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/graphics.h"
#include "paint/paint_mode.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/video_mode.h"

// The Mode menu lists as many mode names as highest_mode allows. Each choice saves the DAC
// palette, closes graphics, sets current_mode and starts graphics again. On success the saved
// palette is written back. On failure the old mode is started again. The menu repeats until a
// right click or an unwind, then clamps the Work Area.
static const char *const mode_items[] = {"320x200", "640x400", "640x480", "800x600",
                                         "1024x768", ""};

// A start coordinate at or past the edge goes to 0, and an end past the edge goes to the edge. For
// example, on a 640x480 screen (max_x 639), work_x1 700 becomes 0 and work_x2 1000 becomes 639.
int clamp_work_area()
{
    if (!(work_x1 >= max_x || work_x2 > max_x || work_y1 >= max_y || work_y2 > max_y))
        return 0;
    info_window("Screen size changed", "ENHANCE work area", "has been adjusted");
    if (work_x1 >= max_x)
        work_x1 = 0;
    if (work_x2 > max_x)
        work_x2 = max_x;
    if (work_y1 >= max_y)
        work_y1 = 0;
    if (work_y2 > max_y)
        work_y2 = max_y;
    return 1;
}

int mode_menu()
{
    const char *items[6];
    // A highest_mode of 2 offers three items, up to 640x480; any value outside 0..3 offers all
    // five.
    int count = highest_mode >= 0 && highest_mode <= 3 ? highest_mode + 1 : 5;
    for (int i = 0; i < count; i++)
        items[i] = mode_items[i];
    items[count] = "";

    int loops = 1, r = 0;
    while (loops != 0) {
        pointer_hide();
        escape_enabled = 1;
        r = pull_down(items, 29);
        escape_enabled = 0;
        // ESC is taken as the first item, 320x200.
        if (r == MENU_ESCAPE)
            r = 0;
        pointer_hide();
        int old_mode = current_mode;
        Palette saved;
        if (r >= 0) {
            close_bar();
            // The palette is read before closegraph, so the picture keeps its colours in the new
            // mode.
            read_dac_palette(saved);
            closegraph();
        }
        if (r >= 0 && r <= 4) {
            current_mode = (int16_t)r;
        } else if (r == MENU_PAINT) {
            pointer_hide();
            close_bar();
            paint_mode();
            reopen_bar();
        } else if (r == MENU_RIGHT || r == MENU_UNWIND) {
            loops--;
        }
        if (r >= 0) {
            if (start_graphics() != grOk) {
                // The old mode is restored and started again, so the screen is never left closed.
                current_mode = (int16_t)old_mode;
                closegraph();
                start_graphics();
                adopt_new_screen();
                info_window("Can not support", "that video mode", "");
            } else {
                write_dac_palette(saved);
                adopt_new_screen();
            }
            reopen_bar();
        }
        pointer_show();
    }
    // This runs once, after the last switch, so the clamp is against the final screen.
    clamp_work_area();
    return r;
}

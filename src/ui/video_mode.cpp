// Switching the screen among the five 256-colour modes.
#include "ui/video_mode.h"

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/graphics.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// The driver's detect routine: the mode the program asks for.
static int detect_current_mode() { return current_mode; }

// closegraph is left to the caller; yields the graphics library's result.
int start_graphics()
{
    int driver = DETECT, mode = 0;
    installuserdriver("SVGA256", detect_current_mode);
    initgraph(&driver, &mode, program_directory);
    int result = graphresult();
    registerbgifont(SMALL_FONT);
    installuserfont("TSCR");
    return result;
}

void adopt_new_screen()
{
    screen_metrics();
    mouse_confine_full_screen();
    hires_shift = max_x > 320 ? 1 : 0;
    set_ui_text_style();
}

int set_video_mode(int mode)
{
    closegraph();
    current_mode = (int16_t)mode;
    if (start_graphics() != grOk)
        fatal_exit("Bad set");
    adopt_new_screen();
    measure_cells();
    return 1;
}

// "Cycle": palette animation over a range the user picks. The colours of
// the range move one entry per frame (Left: upwards, Right: downwards, the
// end wrapping round); Up makes it faster, Down slower. A right click or Esc
// stops it and puts the palette back exactly as it was: cycling never
// changes the picture's colours for good.
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "palette/colour_range.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "palette/reduce.h"
#include "ui/pointer.h"

enum { CYCLE_DELAY_STEP = 200 };

// The busy wait between frames; volatile so the count is really counted.
static void spin(int32_t count)
{
    for (volatile int32_t i = 0; i < count; i = i + 1) {
    }
}

// One frame's step: direction 0 moves the colours up one entry within
// low..high (the top one wrapping to low), direction 1 moves them down.
void rotate_range(const Palette &old, Palette &out, int low, int high, int direction)
{
    out = old;
    if (direction == 0) {
        memcpy(out.rgb[low + 1], old.rgb[low], (size_t)(high - low) * 3);
        memcpy(out.rgb[low], old.rgb[high], 3);
    } else {
        memcpy(out.rgb[low], old.rgb[low + 1], (size_t)(high - low) * 3);
        memcpy(out.rgb[high], old.rgb[low], 3);
    }
}

int cycle_colours()
{
    if (!pick_colour_range(cycle_start, cycle_end, 0))
        return 1;
    restore_image_colours();
    flush_input();
    Palette *current = (Palette *)far_alloc(769);
    Palette *previous = (Palette *)far_alloc(769);
    Palette *saved = (Palette *)far_alloc(769);
    if (!current || !previous || !saved)
        fatal_exit("Alloc error in rotate");

    // The range comes from the side files too; keep it inside the palette.
    int low = cycle_start, high = cycle_end;
    if (low < 0)
        low = 0;
    if (high > 255)
        high = 255;

    read_dac_palette(*saved);
    *previous = *saved;
    *current = *previous;
    pointer_hide();
    int direction = 0;
    int32_t pause = 0;
    for (;;) {
        // Right button or Esc ends it; the key is read once per frame so the
        // arrow keys are never swallowed by the stop test.
        int count, x, y;
        mouse_buttons(1, &count, &x, &y);
        if (count)
            break;
        int key = read_key();
        if (key == KEY_ESC)
            break;
        if (low < high) {
            rotate_range(*previous, *current, low, high, direction);
            write_dac_palette(*current);
            *previous = *current;
        } else {
            write_dac_palette(*current);
        }
        spin(pause);
        if (key == KEY_UP) {
            pause -= CYCLE_DELAY_STEP;
            if (pause < 0)
                pause = 0;
        } else if (key == KEY_DOWN) {
            pause += CYCLE_DELAY_STEP;
        } else if (key == KEY_LEFT) {
            direction = 0;
        } else if (key == KEY_RIGHT) {
            direction = 1;
        }
    }
    write_dac_palette(*saved);
    far_free(saved);
    far_free(previous);
    far_free(current);
    force_ui_colours();
    pointer_show();
    return 1;
}

// Clip -> View: the clip drawn at the upper left corner until a click or
// ESC, then the picture underneath comes back.
#include "clipboard/clipboard.h"

#include "machine/graphics.h"
#include "storage/region_store.h"
#include "storage/swap_files.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

int clip_view()
{
    if (!clip_present)
        return 0;
    pointer_hide();
    int w = clip_x2 - clip_x1, h = clip_y2 - clip_y1;
    if (w > max_x || h > max_y) {
        info_window("CLIP image is", "to large to for", "the screen");
        return 0;
    }
    setwritemode(COPY_PUT);
    if (!big_save(0, 0, w, h))
        return 0;
    swap_in_region(clip_spill_name, 0, 0, w, h);
    flush_input();
    while (!right_clicks() && !left_clicks()) {
    }
    pointer_hide();
    big_copy(0, 0);
    big_free();
    return 1;
}

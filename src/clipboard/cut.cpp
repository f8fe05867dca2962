// Clip -> Cut: the user marks a rectangle with the rubber band and its rows
// go to the spill file; the picture is not changed. When the spill file
// cannot be had, the clip held before (if any) stays the clip; when it
// cannot be written in full (a full disk) there is no clip any more, so a
// paste never puts a clip cut short into the picture.
#include "clipboard/clipboard.h"

#include "enhance/work_area.h"
#include "machine/graphics.h"
#include "storage/swap_files.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

int clip_cut()
{
    int16_t x1 = clip_x1, y1 = clip_y1, x2 = clip_x2, y2 = clip_y2;
    if (!select_rectangle(&x1, &y1, &x2, &y2))
        return 0;
    setwritemode(COPY_PUT);
    pointer_hide();
    char failed[sizeof clip_spill_name];
    if (!claim_clip_spill(failed, (int)sizeof failed)) {
        info_window("ERROR swaping", "File:", failed);
        return 0;
    }
    if (!swap_out_quietly(clip_spill_name, x1, y1, x2, y2)) {
        clip_present = 0;
        info_window("Disk Error!!!", "Error swaping. Disk", "may be full");
        return 0;
    }
    clip_x1 = x1;
    clip_y1 = y1;
    clip_x2 = x2;
    clip_y2 = y2;
    clip_present = 1;
    return 1;
}

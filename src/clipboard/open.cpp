// Clip -> Open: a ".clb" file chosen with the file picker becomes the clip.
// The whole file, trailer included, goes to the spill file; the rectangle
// comes from the trailer. A file without a usable trailer is reported and
// becomes a one-pixel clip, so that nothing later reads past the screen.
#include "clipboard/clipboard.h"

#include "imagefiles/file_picker.h"
#include "ui/dialogs.h"

int clip_open()
{
    char chosen[PICK_NAME_SIZE];
    if (pick_file("*.clb", chosen) != 1)
        return 1;
    char failed[sizeof clip_spill_name];
    if (!claim_clip_spill(failed, (int)sizeof failed)) {
        info_window("A disk error", "has occured.", "Drive may be full");
        return 1;
    }
    if (copy_file(clip_spill_name, chosen)) {
        clip_present = 1;
        clip_x1 = clip_y1 = clip_x2 = clip_y2 = 0;
        read_clip_dims(chosen);
    } else {
        // The spill file was being replaced: what it holds is no clip.
        clip_present = 0;
    }
    return 1;
}

// Clip -> Save: the clip's rows copied to a ".clb" file with the "DIMS:"
// trailer after them. The name gets the extension forced and an existing
// file is overwritten only when the user says so. The trailer is added only
// to a file whose copy succeeded.
#include "clipboard/clipboard.h"

#include "ui/pointer.h"
#include "ui/text_entry.h"

int clip_save()
{
    if (!clip_present)
        return 0;
    pointer_hide();
    char name[256];
    if (!prompt_save_name(name, (int)sizeof name, "Enter Filename to Save as:", ".clb"))
        return 1;
    if (copy_file(name, clip_spill_name))
        append_clip_dims(name);
    return 1;
}

/*
 * Finds a picture's kind from its file name's extension and routes loads and saves to that
 * format's reader or writer. A load runs the reader and shows the "Error Loading" window when the
 * reader yields 0. A save asks for a name first, then writes the screen while the menu bar is
 * closed and the image's colours are installed.
 */
#include "imagefiles/picture_kinds.h"

#include <strings.h>
#include <cstring>

#include "imagefiles/gif.h"
#include "imagefiles/jpeg.h"
#include "imagefiles/pcx.h"
#include "imagefiles/png.h"
#include "imagefiles/prf.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/pointer.h"
#include "ui/text_entry.h"

PictureKind picture_kind_of(const char *file_name)
{
    const char *slash = strrchr(file_name, '/');
    // The extension is searched only after the last slash, so "dir.gif/photo" yields
    // PICTURE_UNKNOWN.
    const char *dot = strrchr(slash ? slash + 1 : file_name, '.');
    if (!dot)
        return PICTURE_UNKNOWN;
    if (strcasecmp(dot, ".gif") == 0)
        return PICTURE_GIF;
    if (strcasecmp(dot, ".pcx") == 0)
        return PICTURE_PCX;
    if (strcasecmp(dot, ".prf") == 0)
        return PICTURE_PRF;
    if (strcasecmp(dot, ".png") == 0)
        return PICTURE_PNG;
    if (strcasecmp(dot, ".jpg") == 0 || strcasecmp(dot, ".jpeg") == 0)
        return PICTURE_JPEG;
    return PICTURE_UNKNOWN;
}

int load_picture(const char *file_name, PictureKind kind)
{
    int ok = 0;
    const char *what = "";
    switch (kind) {
    case PICTURE_GIF:
        ok = load_gif(file_name);
        what = "GIF File";
        break;
    case PICTURE_PCX:
        ok = load_pcx(file_name);
        what = "PCX File";
        break;
    case PICTURE_PRF:
        ok = load_prf(file_name);
        what = "PRF File";
        break;
    case PICTURE_PNG:
        ok = load_png(file_name);
        what = "PNG File";
        break;
    case PICTURE_JPEG:
        ok = load_jpeg(file_name);
        what = "JPEG File";
        break;
    // Unknown kinds yield 0 at once, with no error window.
    case PICTURE_UNKNOWN:
        return 0;
    }
    if (!ok)
        info_window("Error Loading", what, "");
    return ok;
}

int save_picture_prompt(const char *prompt, const char *extension, PictureKind kind)
{
    char name[256];
    pointer_hide();
    // A cancelled prompt also yields 1, with nothing saved.
    if (!prompt_save_name(name, sizeof name, prompt, extension))
        return 1;
    pointer_hide();
    close_bar();
    // The image's own colours go back into the palette before writing; the UI colours are forced
    // back afterwards.
    restore_image_colours();
    switch (kind) {
    case PICTURE_GIF: save_gif(name); break;
    case PICTURE_PCX: save_pcx(name); break;
    case PICTURE_PNG: save_png(name); break;
    // PRF and JPEG have no writer here, so those kinds save nothing.
    default: break;
    }
    force_ui_colours();
    reopen_bar();
    pointer_show();
    return 1;
}

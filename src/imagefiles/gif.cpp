// GIF load and save through giflib.
//
// Loading: extension blocks before the first image are skipped; the first
// image's size goes to the image information window; the global colour map
// and then the image's local map become the palette (a map of fewer than
// 256 colours replaces only its own entries); the rows go to
// put_image_line in file order (interlaced images land in place). Further
// images follow with their own position and local maps, placed with the
// first image's maps and clipped to its size; an extension record between
// images, the end of the file, ESC or the right button end the load. The
// ".ccl" side file is read whenever the file could be opened.
//
// Saving: the whole screen as one GIF87a image with a 256-entry global map
// (components x 4), and the ".ccl" side file. While a row is being written
// it is shown inverted, as a progress mark.
#include "imagefiles/gif.h"

#include <gif_lib.h>
#include <unistd.h>

#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "imagefiles/cycle_files.h"
#include "imagefiles/image_info.h"
#include "imagefiles/picture_kinds.h"
#include "imagefiles/placement.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// Installs a colour map: its entries replace the current ones, the rest of
// the palette (the image's own colours 0 and 255 included) stays.
static void apply_colour_map(const ColorMapObject *map)
{
    if (!map || !map->Colors || map->ColorCount <= 0)
        return;
    restore_image_colours();
    Palette p;
    read_dac_palette(p);
    uint8_t rgb[768];
    for (int i = 0; i < 768; i++)
        rgb[i] = (uint8_t)(p.rgb[i / 3][i % 3] * 4);
    int count = map->ColorCount > 256 ? 256 : map->ColorCount;
    for (int i = 0; i < count; i++) {
        rgb[i * 3] = map->Colors[i].Red;
        rgb[i * 3 + 1] = map->Colors[i].Green;
        rgb[i * 3 + 2] = map->Colors[i].Blue;
    }
    apply_palette_8bit(rgb);
}

// Reads record types until an image descriptor; extension blocks are read
// through. False at the terminator or on a library error.
static bool find_first_image(GifFileType *gif)
{
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type == TERMINATE_RECORD_TYPE)
            return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType *block;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return false;
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return false;
        }
    }
}

static void take_image(GifFileType *gif)
{
    const GifImageDesc &d = gif->Image;
    placement_reset(d.Width, d.Height, d.Left, d.Interlace);
}

// Reads one row of an image that may be wider than the line buffer: the
// first `keep` pixels stay in line, the rest is read and dropped.
static bool read_row(GifFileType *gif, uint8_t *line, int keep, int width)
{
    int first = width < keep ? width : keep;
    if (first > 0 && DGifGetLine(gif, line, first) == GIF_ERROR)
        return false;
    return true;
}

static bool drop_rest(GifFileType *gif, uint8_t *line, int keep, int width)
{
    for (int done = keep; done < width;) {
        int room = keep + 8;
        int n = width - done < room ? width - done : room;
        if (DGifGetLine(gif, line, n) == GIF_ERROR)
            return false;
        done += n;
    }
    return true;
}

// Steps 6 to 11 of a load: palettes, placement, every image in turn.
static void draw_images(GifFileType *gif)
{
    pointer_hide();
    apply_colour_map(gif->SColorMap);
    apply_colour_map(gif->Image.ColorMap);
    restore_image_colours();
    take_image(gif);
    right_clicks();
    // The first image's width sets the line; a wider later image's surplus
    // pixels are read through it in pieces and dropped.
    int keep = gif->Image.Width;
    uint8_t *line = (uint8_t *)far_alloc((uint32_t)keep + 8);
    if (!line)
        fatal_exit(out_of_memory_message);
    build_scale_maps();

    bool pressed = false;
    for (;;) {
        int width = gif->Image.Width, height = gif->Image.Height;
        bool damaged = false;
        for (int row = 0; row < height && !pressed; row++) {
            pressed = right_clicks() != 0;
            int shown = width < keep ? width : keep;
            if (!read_row(gif, line, keep, width)) {
                damaged = true;
                break;
            }
            put_image_line(line, shown);
            if (!drop_rest(gif, line, keep, width)) {
                damaged = true;
                break;
            }
        }
        if (damaged) {
            guard_ui_colours();
            info_window("Error in Gif", "file", "");
            break;
        }
        GifRecordType type = TERMINATE_RECORD_TYPE;
        if (pressed || DGifGetRecordType(gif, &type) == GIF_ERROR ||
            type != IMAGE_DESC_RECORD_TYPE) {
            guard_ui_colours();
            break;
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            guard_ui_colours();
            info_window("Error in Gif", "file", "");
            break;
        }
        take_image(gif);
        if (gif->Image.ColorMap) {
            apply_colour_map(gif->Image.ColorMap);
            restore_image_colours();
        }
    }
    far_free(line);
    free_scale_maps();
}

int load_gif(const char *file_name)
{
    placement_reset(0, 0, 0, 0);
    int error = 0;
    GifFileType *gif = DGifOpenFileName(file_name, &error);
    if (!gif) {
        info_window("Error opening", "GIF File", "");
        return 1;
    }
    if (!find_first_image(gif)) {
        info_window("Error in Gif", "file", "");
    } else {
        int width = gif->Image.Width, height = gif->Image.Height;
        image_info_prepare(file_name, width, height);
        if (placement_fits(width, height) && image_info_window(width, height))
            draw_images(gif);
    }
    DGifCloseFile(gif, &error);
    read_cycle_file(file_name);
    return 1;
}

int save_gif(const char *file_name)
{
    int error = 0;
    // The library would create the file private to the user; a saved
    // picture gets the permissions every other saved file gets.
    int fd = dos_create(file_name);
    GifFileType *gif = fd >= 0 ? EGifOpenFileHandle(fd, &error) : nullptr;
    if (!gif) {
        if (fd >= 0)
            close(fd);
        info_window("ERROR Saving GIF", "File.", "");
        return 0;
    }
    EGifSetGifVersion(gif, false);
    int width = max_x + 1, height = max_y + 1;
    uint8_t *palette = (uint8_t *)far_alloc(800);
    uint8_t *row = (uint8_t *)far_alloc(1028);
    if (!palette || !row)
        fatal_exit(out_of_memory_message);
    Palette p;
    read_dac_palette(p);
    GifColorType colours[256];
    for (int i = 0; i < 256; i++) {
        colours[i].Red = (GifByteType)(p.rgb[i][0] * 4);
        colours[i].Green = (GifByteType)(p.rgb[i][1] * 4);
        colours[i].Blue = (GifByteType)(p.rgb[i][2] * 4);
    }
    ColorMapObject *map = GifMakeMapObject(256, colours);
    bool ok = map && EGifPutScreenDesc(gif, width, height, 256, 0, map) != GIF_ERROR;
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;

    setwritemode(XOR_PUT);
    setcolor(255);
    for (int y = 0; y < height; y++) {
        getimage(0, y, max_x, y, row);
        line(0, y, max_x, y);
        ok = ok && EGifPutLine(gif, row + 4, width) != GIF_ERROR;
        line(0, y, max_x, y);
    }
    setcolor(draw_colour);
    setwritemode(COPY_PUT);
    ok = EGifCloseFile(gif, &error) != GIF_ERROR && ok;
    GifFreeMapObject(map);
    far_free(row);
    far_free(palette);
    if (!ok) {
        info_window("ERROR Saving GIF", "File.", "");
        return 0;
    }
    write_cycle_file(file_name);
    return 1;
}

int save_gif_prompt()
{
    return save_picture_prompt("Enter Filename to Save GIF as:", ".gif", PICTURE_GIF);
}

// JPEG load through libjpeg-turbo.
//
// The header, and the EXIF orientation of the first APP1 "Exif" block,
// are read before the image information window, which shows the upright
// size. A picture larger than the screen is decoded at the smallest DCT
// scale (n/8) that still covers the screen, and each decoded row is placed
// turned as the orientation says (placed_picture gathers it at its placed
// size), then reduced to 256 colours. Colour, grey and CMYK pictures come
// out as RGBA; CMYK with an Adobe marker holds its inks inverted. The
// decoder may use 128 bytes per screen pixel: a progressive picture whose
// coefficients need more is refused, so a small file that declares a huge
// picture costs nothing. Data that ends early stops the rows there, shows
// what was read and reports failure. The ".ccl" side file is read whenever
// the file could be opened.
#include "imagefiles/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "base/fatal.h"
#include "imagefiles/cycle_files.h"
#include "imagefiles/image_info.h"
#include "imagefiles/placed_picture.h"
#include "imagefiles/placement.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/pointer.h"

struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    bool ended_early;   // the data ran out: the rest would be made up
};

// One load in progress; process-wide so that it survives the long jump.
static struct {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    uint8_t *row;
    bool begun;
    bool damaged;
    int result;
} j;

static void jpeg_failed(j_common_ptr cinfo)
{
    longjmp(((JpegErrors *)cinfo->err)->jump, 1);
}

static void jpeg_message(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        ((JpegErrors *)cinfo->err)->ended_early = true;
}

static unsigned exif_16(const uint8_t *p, bool motorola)
{
    return motorola ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
}

static unsigned long exif_32(const uint8_t *p, bool motorola)
{
    return motorola ? ((unsigned long)exif_16(p, true) << 16 | exif_16(p + 2, true))
                    : ((unsigned long)exif_16(p + 2, false) << 16 | exif_16(p, false));
}

int exif_orientation(const uint8_t *data, unsigned long length)
{
    if (length < 14 || memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    const uint8_t *tiff = data + 6;
    unsigned long size = length - 6;
    bool motorola;
    if (memcmp(tiff, "MM\0*", 4) == 0)
        motorola = true;
    else if (memcmp(tiff, "II*\0", 4) == 0)
        motorola = false;
    else
        return 1;
    unsigned long ifd = exif_32(tiff + 4, motorola);
    if (ifd > size || size - ifd < 2)
        return 1;
    unsigned entries = exif_16(tiff + ifd, motorola);
    for (unsigned i = 0; i < entries; i++) {
        unsigned long at = ifd + 2 + 12UL * i;
        if (at > size || size - at < 12)
            return 1;
        const uint8_t *e = tiff + at;
        if (exif_16(e, motorola) != 0x0112)
            continue;
        unsigned value = exif_16(e + 8, motorola);
        if (exif_16(e + 2, motorola) != 3 || value < 1 || value > 8)
            return 1;
        return (int)value;
    }
    return 1;
}

static int find_orientation()
{
    for (jpeg_saved_marker_ptr m = j.cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && memcmp(m->data, "Exif\0\0", 6) == 0)
            return exif_orientation(m->data, m->data_length);
    return 1;
}

// Orientations 5 to 8 turn the picture a quarter.
static bool turned(int orientation)
{
    return orientation >= 5;
}

// The smallest n/8 scale whose upright output still covers the screen
// (or the whole picture, where it is smaller than the screen).
static void choose_scale(int orientation)
{
    int screen_w = max_x + 1, screen_h = max_y + 1;
    if (turned(orientation)) {
        int t = screen_w;
        screen_w = screen_h;
        screen_h = t;
    }
    unsigned need_w = j.cinfo.image_width < (unsigned)screen_w ? j.cinfo.image_width : screen_w;
    unsigned need_h = j.cinfo.image_height < (unsigned)screen_h ? j.cinfo.image_height : screen_h;
    j.cinfo.scale_denom = 8;
    for (unsigned n = 1; n <= 8; n++) {
        j.cinfo.scale_num = n;
        jpeg_calc_output_dimensions(&j.cinfo);
        if (j.cinfo.output_width >= need_w && j.cinfo.output_height >= need_h)
            return;
    }
}

// CMYK inks to RGBA in place; an Adobe file stores the inks inverted,
// that is, as the light each one lets through.
static void cmyk_to_rgba(uint8_t *p, int count, bool inverted)
{
    for (int i = 0; i < count; i++, p += 4) {
        int through_black = inverted ? p[3] : 255 - p[3];
        for (int c = 0; c < 3; c++) {
            int through = inverted ? p[c] : 255 - p[c];
            p[c] = (uint8_t)((through * through_black + 127) / 255);
        }
        p[3] = 255;
    }
}

// Where decoded row y starts on the upright picture and how it steps.
static void row_run(int orientation, int y, int *u, int *v, int *du, int *dv)
{
    int w = (int)j.cinfo.output_width, h = (int)j.cinfo.output_height;
    static const struct { int u_from_end, v_from_end, du, dv; } runs[9] = {
        {0, 0, 1, 0}, {0, 0, 1, 0}, {1, 0, -1, 0}, {1, 1, -1, 0}, {0, 1, 1, 0},
        {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, -1}, {0, 1, 0, -1},
    };
    const auto &run = runs[orientation];
    *du = run.du;
    *dv = run.dv;
    if (!turned(orientation)) {
        *u = run.u_from_end ? w - 1 : 0;
        *v = run.v_from_end ? h - 1 - y : y;
    } else {
        *u = run.u_from_end ? h - 1 - y : y;
        *v = run.v_from_end ? w - 1 : 0;
    }
}

static void decode(FILE *f, const char *file_name)
{
    jpeg_create_decompress(&j.cinfo);
    jpeg_stdio_src(&j.cinfo, f);
    jpeg_save_markers(&j.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&j.cinfo, TRUE);
    int orientation = find_orientation();
    long width = j.cinfo.image_width, height = j.cinfo.image_height;
    if (turned(orientation)) {
        long t = width;
        width = height;
        height = t;
    }
    j.result = 1;
    image_info_prepare(file_name, (int)width, (int)height);
    if (!placement_fits((int)width, (int)height) || !image_info_window((int)width, (int)height))
        return;

    // For the screen the window left: the header took next to nothing.
    j.cinfo.mem->max_memory_to_use = 128L * (max_x + 1) * (max_y + 1);
    bool cmyk = j.cinfo.jpeg_color_space == JCS_CMYK || j.cinfo.jpeg_color_space == JCS_YCCK;
    j.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    choose_scale(orientation);
    jpeg_start_decompress(&j.cinfo);
    j.row = (uint8_t *)far_alloc(j.cinfo.output_width * 4 + 8);
    if (!j.row)
        fatal_exit(out_of_memory_message);
    int upright_w = (int)(turned(orientation) ? j.cinfo.output_height : j.cinfo.output_width);
    int upright_h = (int)(turned(orientation) ? j.cinfo.output_width : j.cinfo.output_height);
    pointer_hide();
    placed_begin(upright_w, upright_h, PLACED_RGBA);
    j.begun = true;
    right_clicks();

    bool pressed = false;
    while (j.cinfo.output_scanline < j.cinfo.output_height && !pressed) {
        int y = (int)j.cinfo.output_scanline;
        pressed = placed_poll(y, (int)j.cinfo.output_height) != 0;
        JSAMPROW rows[1] = {j.row};
        jpeg_read_scanlines(&j.cinfo, rows, 1);
        if (j.errors.ended_early && !jpeg_has_multiple_scans(&j.cinfo)) {
            j.damaged = true;
            return;
        }
        if (cmyk)
            cmyk_to_rgba(j.row, (int)j.cinfo.output_width, j.cinfo.saw_Adobe_marker);
        int u, v, du, dv;
        row_run(orientation, y, &u, &v, &du, &dv);
        placed_rgba(j.row, (int)j.cinfo.output_width, u, v, du, dv);
    }
    if (j.errors.ended_early)
        j.damaged = true;
}

static int read_jpeg(FILE *f, const char *file_name)
{
    memset(&j, 0, sizeof j);
    j.cinfo.err = jpeg_std_error(&j.errors.manager);
    j.errors.manager.error_exit = jpeg_failed;
    j.errors.manager.emit_message = jpeg_message;
    if (setjmp(j.errors.jump) == 0)
        decode(f, file_name);
    else
        j.damaged = true;
    if (j.begun) {
        placed_show_reduced();
        placed_end();
    }
    far_free(j.row);
    jpeg_destroy_decompress(&j.cinfo);
    return j.damaged ? 0 : j.result;
}

int load_jpeg(const char *file_name)
{
    placement_reset(0, 0, 0, 0);
    FILE *f = dos_fopen(file_name, "rb");
    if (!f)
        return 0;
    int result = read_jpeg(f, file_name);
    dos_fclose(f);
    read_cycle_file(file_name);
    return result;
}

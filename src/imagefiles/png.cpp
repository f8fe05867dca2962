// PNG load and save through libpng.
//
// Loading: the header is checked by libpng before the image information
// window; sizes are refused with the placement's messages. Palette
// pictures (1, 2, 4, 8 bits) keep their indices and palette (entries the
// file leaves out are black); grey pictures without alpha keep their levels
// when at most 256 are present; everything else is reduced to 256 colours
// (see placed_picture). Every ancillary chunk but tRNS is skipped unread
// and no transform uses tRNS, so it, gAMA, cHRM, sRGB and iCCP change
// nothing. Interlaced pictures are read
// pass by pass, each pixel placed where it belongs. Rows are gathered at
// their placed size and drawn at the end; a file that breaks off shows
// what was read and reports failure. The ".ccl" side file is read whenever
// the file could be opened.
//
// Saving: the whole screen as an 8-bit palette PNG with all 256 entries
// (components v * 4 + v / 16, so 63 becomes 255), each row shown inverted
// while it is written, and the ".ccl" side file.
#include "imagefiles/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "imagefiles/cycle_files.h"
#include "imagefiles/image_info.h"
#include "imagefiles/picture_kinds.h"
#include "imagefiles/placed_picture.h"
#include "imagefiles/placement.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// One load in progress. Process-wide, so that it survives libpng's long
// jump back to the load after an error.
static struct {
    png_structp png;
    png_infop info;
    uint8_t *row;          // one decoded row
    uint16_t *levels;      // the same row as levels
    int colour_type, bits;
    bool begun;            // the placed picture is being gathered
    bool damaged;
    int result;
} r;

static void png_failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

static void png_warned(png_structp, png_const_charp)
{
}

static int gather_kind()
{
    if (r.colour_type == PNG_COLOR_TYPE_PALETTE || r.colour_type == PNG_COLOR_TYPE_GRAY)
        return PLACED_LEVELS;
    return PLACED_RGBA;
}

// Asks libpng for one byte a palette index or small grey level, two
// bytes a 16-bit grey level, or 8-bit RGBA.
static void set_transforms()
{
    if (r.bits < 8)
        png_set_packing(r.png);
    if (gather_kind() == PLACED_LEVELS)
        return;
    png_set_scale_16(r.png);
    if (r.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    if (r.colour_type == PNG_COLOR_TYPE_RGB)
        png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
}

static void place_row(int count, int x, int y, int step)
{
    if (gather_kind() == PLACED_RGBA) {
        placed_rgba(r.row, count, x, y, step, 0);
        return;
    }
    for (int i = 0; i < count; i++)
        r.levels[i] = r.bits == 16 ? (uint16_t)(r.row[i * 2] << 8 | r.row[i * 2 + 1]) : r.row[i];
    placed_levels(r.levels, count, x, y, step, 0);
}

// Header, window, rows. A libpng error jumps out of here at any point.
static void decode(FILE *f, const char *file_name)
{
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(r.png, (png_alloc_size_t)(max_x + 1) * (max_y + 1));
    // Any size the format allows gets as far as placement_fits, which
    // refuses what cannot be placed before libpng takes its row buffers.
    png_set_user_limits(r.png, 0x7FFFFFFF, 0x7FFFFFFF);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Mutated files would seldom get past the checksums.
    png_set_crc_action(r.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    png_init_io(r.png, f);
    png_read_info(r.png, r.info);
    png_uint_32 width, height;
    int interlace;
    png_get_IHDR(r.png, r.info, &width, &height, &r.bits, &r.colour_type, &interlace, nullptr, nullptr);
    r.result = 1;
    image_info_prepare(file_name, (int)width, (int)height);
    if (!placement_fits((int)width, (int)height) || !image_info_window((int)width, (int)height))
        return;
    set_transforms();
    png_read_update_info(r.png, r.info);
    r.row = (uint8_t *)far_alloc((uint32_t)png_get_rowbytes(r.png, r.info) + 8);
    r.levels = (uint16_t *)far_alloc((uint32_t)width * 2 + 8);
    if (!r.row || !r.levels)
        fatal_exit(out_of_memory_message);
    pointer_hide();
    placed_begin((int)width, (int)height, gather_kind());
    r.begun = true;
    right_clicks();

    bool pressed = false;
    int passes = interlace == PNG_INTERLACE_ADAM7 ? 7 : 1;
    long total = 0, done = 0;
    for (int pass = 0; pass < passes; pass++)
        if (passes == 1 || PNG_PASS_COLS(width, pass) != 0)
            total += passes == 1 ? (long)height : (long)PNG_PASS_ROWS(height, pass);
    for (int pass = 0; pass < passes && !pressed; pass++) {
        int rows = passes == 1 ? (int)height : (int)PNG_PASS_ROWS(height, pass);
        int columns = passes == 1 ? (int)width : (int)PNG_PASS_COLS(width, pass);
        if (rows == 0 || columns == 0)
            continue;
        for (int i = 0; i < rows && !pressed; i++) {
            pressed = placed_poll((int)(done++ * 1000 / total), 1000) != 0;
            png_read_row(r.png, r.row, nullptr);
            if (passes == 1)
                place_row(columns, 0, i, 1);
            else
                place_row(columns, PNG_COL_FROM_PASS_COL(0, pass), PNG_ROW_FROM_PASS_ROW(i, pass),
                          1 << PNG_PASS_COL_SHIFT(pass));
        }
    }
}

static void show()
{
    if (r.colour_type == PNG_COLOR_TYPE_PALETTE) {
        uint8_t rgb8[768] = {};
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(r.png, r.info, &entries, &count);
        for (int i = 0; i < count && i < 256; i++) {
            rgb8[i * 3] = entries[i].red;
            rgb8[i * 3 + 1] = entries[i].green;
            rgb8[i * 3 + 2] = entries[i].blue;
        }
        placed_show_palette(rgb8);
    } else if (r.colour_type == PNG_COLOR_TYPE_GRAY) {
        placed_show_grey(r.bits);
    } else {
        placed_show_reduced();
    }
}

static int read_png(FILE *f, const char *file_name)
{
    memset(&r, 0, sizeof r);
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    if (!r.info)
        fatal_exit(out_of_memory_message);
    if (setjmp(png_jmpbuf(r.png)) == 0)
        decode(f, file_name);
    else
        r.damaged = true;
    if (r.begun) {
        show();
        placed_end();
    }
    far_free(r.row);
    far_free(r.levels);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return r.damaged ? 0 : r.result;
}

int load_png(const char *file_name)
{
    placement_reset(0, 0, 0, 0);
    FILE *f = dos_fopen(file_name, "rb");
    if (!f)
        return 0;
    int result = read_png(f, file_name);
    dos_fclose(f);
    read_cycle_file(file_name);
    return result;
}

// --- saving

static struct {
    png_structp png;
    png_infop info;
    uint8_t *row;
    int inverted;   // the screen row shown inverted, or -1
} w;

static void invert_row(int y)
{
    setwritemode(XOR_PUT);
    setcolor(255);
    line(0, y, max_x, y);
    setcolor(draw_colour);
    setwritemode(COPY_PUT);
}

// Header, palette, rows. A libpng error (a failed write) jumps out.
static void encode(FILE *f)
{
    int width = max_x + 1, height = max_y + 1;
    png_init_io(w.png, f);
    png_set_IHDR(w.png, w.info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    Palette p;
    read_dac_palette(p);
    png_color colours[256];
    for (int i = 0; i < 256; i++) {
        colours[i].red = (png_byte)(p.rgb[i][0] * 4 + p.rgb[i][0] / 16);
        colours[i].green = (png_byte)(p.rgb[i][1] * 4 + p.rgb[i][1] / 16);
        colours[i].blue = (png_byte)(p.rgb[i][2] * 4 + p.rgb[i][2] / 16);
    }
    png_set_PLTE(w.png, w.info, colours, 256);
    png_write_info(w.png, w.info);
    for (int y = 0; y < height; y++) {
        getimage(0, y, max_x, y, w.row);
        invert_row(y);
        w.inverted = y;
        png_write_row(w.png, w.row + 4);
        invert_row(y);
        w.inverted = -1;
    }
    png_write_end(w.png, nullptr);
}

int save_png(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "wb");
    if (!f) {
        info_window("ERROR Saving PNG", "File.", "");
        return 0;
    }
    memset(&w, 0, sizeof w);
    w.inverted = -1;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    w.info = w.png ? png_create_info_struct(w.png) : nullptr;
    w.row = (uint8_t *)far_alloc(max_x + 1 + 8);
    if (!w.info || !w.row)
        fatal_exit(out_of_memory_message);
    bool ok = true;
    if (setjmp(png_jmpbuf(w.png)) == 0)
        encode(f);
    else
        ok = false;
    if (w.inverted >= 0)
        invert_row(w.inverted);
    png_destroy_write_struct(&w.png, &w.info);
    far_free(w.row);
    ok = !ferror(f) && ok;
    ok = dos_fclose(f) == 0 && ok;
    if (!ok) {
        info_window("ERROR Saving PNG", "File.", "");
        return 0;
    }
    write_cycle_file(file_name);
    return 1;
}

int save_png_prompt()
{
    return save_picture_prompt("Enter Filename to SAVE PNG as:", ".png", PICTURE_PNG);
}

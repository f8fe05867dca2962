// PCX reader and writer.
//
// Writing: the whole screen as version 5, 8 bits, one plane, each row
// run-length encoded by itself, followed by the marker 12 and the 256-colour
// palette (components x 4), and the ".ccl" side file. While a row is being
// encoded it is shown inverted, as a progress mark.
//
// Reading: files that end with the 256-colour palette block are decoded one
// byte per pixel; the others use the header's 16 colours over the Default
// colour map, from bit planes (1 bit per pixel, up to 8 planes) or, for
// single-plane files of 2, 4 or 8 bits per pixel, from packed pixels.
// Multi-plane files with more than one bit per pixel (true colour) are
// refused. Every decoded byte beyond what the row needs is dropped, so no
// bytes-per-line value or run length can overrun the line buffers. Rows go
// to put_image_line after the image information window; ESC or the right
// button stops the load between rows.
#include "imagefiles/pcx.h"

#include <cstdio>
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
#include "palette/colour_maps.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum { STREAM_BYTES = 32000, HEADER_BYTES = 128 };

struct PcxHeader {
    uint8_t manufacturer, version, encoding, bits_per_pixel;
    int16_t xmin, ymin, xmax, ymax;
    uint8_t palette16[48];
    uint8_t planes;
    uint16_t bytes_per_line;
};

static uint16_t get16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }
static void put16(uint8_t *p, int v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void parse_header(const uint8_t *raw, PcxHeader *h)
{
    h->manufacturer = raw[0];
    h->version = raw[1];
    h->encoding = raw[2];
    h->bits_per_pixel = raw[3];
    h->xmin = (int16_t)get16(raw + 4);
    h->ymin = (int16_t)get16(raw + 6);
    h->xmax = (int16_t)get16(raw + 8);
    h->ymax = (int16_t)get16(raw + 10);
    memcpy(h->palette16, raw + 16, 48);
    h->planes = raw[65];
    h->bytes_per_line = get16(raw + 66);
}

// --- buffered byte reader over one stream buffer

struct ByteReader {
    FILE *file;
    uint8_t *buffer;
    size_t size, next;
    bool at_end;
};

// The next byte; at the end of the file 255, as the end-of-file value
// always read as a byte.
static inline int next_byte(ByteReader &r)
{
    if (r.next == r.size) {
        if (r.at_end)
            return 255;
        r.size = dos_fread(r.buffer, 1, STREAM_BYTES, r.file);
        r.next = 0;
        if (r.size == 0) {
            r.at_end = true;
            return 255;
        }
    }
    return r.buffer[r.next++];
}

// --- decoding

enum PcxPath { PATH_256, PATH_PLANAR, PATH_PACKED, PATH_UNSUPPORTED };

static PcxPath choose_path(const PcxHeader &h, bool has_palette_block)
{
    if (has_palette_block)
        return PATH_256;
    if (h.bits_per_pixel == 1 && h.planes >= 1)
        return PATH_PLANAR;
    if (h.planes == 1 && (h.bits_per_pixel == 2 || h.bits_per_pixel == 4 || h.bits_per_pixel == 8))
        return PATH_PACKED;
    return PATH_UNSUPPORTED;
}

// One 256-colour row: code bytes until bytes-per-line pixels were produced;
// only the first width of them are kept.
static void decode_row_256(ByteReader &r, uint8_t *line, int width, unsigned bytes_per_line)
{
    unsigned produced = 0;
    while (produced < bytes_per_line) {
        int code = next_byte(r);
        int count = 1, value = code;
        if ((code & 0xC0) == 0xC0) {
            count = code & 0x3F;
            value = next_byte(r);
        }
        for (int k = 0; k < count; k++, produced++)
            if (produced < (unsigned)width)
                line[produced] = (uint8_t)value;
    }
}

// One row of planes: raw byte i belongs to plane i / bytes-per-line at
// offset i % bytes-per-line; only the bytes that carry pixels of the first
// eight planes are kept, stride bytes per plane. Stops at the end of file
// with what was decoded.
static void decode_row_raw(ByteReader &r, uint8_t *raw, int stride, int keep_planes,
                           unsigned planes, unsigned bytes_per_line)
{
    unsigned total = planes * bytes_per_line, produced = 0;
    while (produced < total) {
        int code = next_byte(r);
        if (r.at_end)
            return;
        int count = 1, value = code;
        if ((code & 0xC0) == 0xC0) {
            count = code & 0x3F;
            value = next_byte(r);
            if (r.at_end)
                return;
        }
        for (int k = 0; k < count && produced < total; k++, produced++) {
            unsigned plane = produced / bytes_per_line, offset = produced % bytes_per_line;
            if (plane < (unsigned)keep_planes && offset < (unsigned)stride)
                raw[plane * stride + offset] = (uint8_t)value;
        }
    }
}

static void combine_planes(const uint8_t *raw, uint8_t *line, int width, int stride, int planes)
{
    for (int x = 0; x < width; x++) {
        int pixel = 0, mask = 0x80 >> (x & 7);
        for (int i = 0; i < planes; i++)
            if (raw[i * stride + (x >> 3)] & mask)
                pixel |= 1 << i;
        line[x] = (uint8_t)pixel;
    }
}

static void unpack_pixels(const uint8_t *raw, uint8_t *line, int width, int bits)
{
    int mask = (1 << bits) - 1;
    for (int x = 0; x < width; x++) {
        long bit = (long)x * bits;
        int shift = 8 - bits - (int)(bit & 7);
        line[x] = (uint8_t)((raw[bit >> 3] >> shift) & mask);
    }
}

static void decode_image(ByteReader &r, const PcxHeader &h, PcxPath path, uint8_t *line,
                         uint8_t *raw, int width, int height)
{
    int planes = path == PATH_PLANAR ? (h.planes > 8 ? 8 : h.planes) : 1;
    int stride = path == PATH_PLANAR ? (width + 7) / 8 : (width * h.bits_per_pixel + 7) / 8;
    right_clicks();
    for (int row = 0; row < height; row++) {
        if (right_clicks() || r.at_end)
            break;
        if (path == PATH_256) {
            decode_row_256(r, line, width, h.bytes_per_line);
        } else {
            memset(line, 0, width);
            memset(raw, 0, width + 8);
            if (h.bytes_per_line > 0)
                decode_row_raw(r, raw, stride, planes, h.planes, h.bytes_per_line);
            if (path == PATH_PLANAR)
                combine_planes(raw, line, width, stride, planes);
            else
                unpack_pixels(raw, line, width, h.bits_per_pixel);
        }
        put_image_line(line, width);
    }
}

// A row of bit planes or packed pixels must have room for the width; one
// of bytes must have at least one byte. Other headers describe no picture
// (and would have a few bytes spread over thousands of rows).
static bool rows_hold_pixels(const PcxHeader &h, PcxPath path, int width)
{
    if (h.bytes_per_line == 0)
        return false;
    if (path == PATH_PLANAR || path == PATH_PACKED)
        return (long)h.bytes_per_line * 8 >= (long)width * h.bits_per_pixel;
    return true;
}

static void install_header_palette(const PcxHeader &h)
{
    map_default();
    Palette p;
    read_dac_palette(p);
    for (int i = 0; i < 16; i++)
        for (int c = 0; c < 3; c++)
            p.rgb[i][c] = h.palette16[i * 3 + c] / 4;
    write_dac_palette(p);
    guard_ui_colours();
}

// Looks for the marker 12 769 bytes before the end and reads the palette
// block after it.
static bool read_palette_block(FILE *f, uint8_t *palette)
{
    if (fseek(f, 0, SEEK_END) != 0)
        return false;
    long size = ftell(f);
    if (size < HEADER_BYTES + 769 || fseek(f, size - 769, SEEK_SET) != 0)
        return false;
    uint8_t marker = 0;
    if (dos_fread(&marker, 1, 1, f) != 1 || marker != 12)
        return false;
    return dos_fread(palette, 1, 768, f) == 768;
}

int load_pcx(const char *file_name)
{
    placement_reset(0, 0, 0, 0);
    FILE *f = dos_fopen(file_name, "rb");
    if (!f)
        return 0;
    uint8_t *palette = (uint8_t *)far_alloc(800);
    uint8_t *stream = (uint8_t *)far_alloc(STREAM_BYTES + 1);
    if (!palette || !stream)
        fatal_exit(out_of_memory_message);
    uint8_t *line = nullptr, *raw = nullptr;

    uint8_t raw_header[HEADER_BYTES];
    PcxHeader h;
    bool has_palette_block = false;
    int width = 0, height = 0;
    PcxPath path = PATH_256;
    if (dos_fread(raw_header, 1, HEADER_BYTES, f) != HEADER_BYTES) {
        info_window("Error reading PCX", "File", "");
        goto done;
    }
    if (raw_header[0] != 10) {
        info_window("Not a true", "PCX File", "");
        goto done;
    }
    has_palette_block = read_palette_block(f, palette);
    rewind(f);
    dos_fread(raw_header, 1, HEADER_BYTES, f);
    parse_header(raw_header, &h);
    width = (int16_t)(h.xmax - h.xmin + 1);
    height = (int16_t)(h.ymax - h.ymin + 1);
    image_info_prepare(file_name, width, height);
    path = choose_path(h, has_palette_block);
    if (!rows_hold_pixels(h, path, width)) {
        info_window("Error reading PCX", "File", "");
        goto done;
    }
    if (path == PATH_UNSUPPORTED) {
        info_window("Unsupported PCX", "colour format", "");
        goto done;
    }
    if (!placement_fits(width, height))
        goto done;
    line = (uint8_t *)far_alloc(width + 8);
    raw = path == PATH_256 ? nullptr : (uint8_t *)far_alloc(width + 8);
    if (!line || (path != PATH_256 && !raw))
        fatal_exit(out_of_memory_message);
    memset(line, 0, width + 8);
    if (!image_info_window(width, height))
        goto done;

    pointer_hide();
    placement_reset(width, height, 0, 0);
    build_scale_maps();
    if (path == PATH_256)
        apply_palette_8bit(palette);
    else
        install_header_palette(h);
    {
        ByteReader r = {f, stream, 0, 0, false};
        decode_image(r, h, path, line, raw, width, height);
    }
    dos_fclose(f);
    f = nullptr;
    read_cycle_file(file_name);
    free_scale_maps();

done:
    if (f)
        dos_fclose(f);
    far_free(raw);
    far_free(line);
    far_free(stream);
    far_free(palette);
    return 1;
}

// --- writing

// Encodes n pixels; yields the number of bytes written to out (at most 2n).
static int encode_row(const uint8_t *p, int n, uint8_t *out)
{
    int used = 0;
    for (int i = 0; i < n;) {
        int k = 0;
        while (k < 63 && i + k + 1 <= n - 1 && p[i + k + 1] == p[i])
            k++;
        if (k > 0) {
            out[used++] = (uint8_t)(0xC0 + k);
            out[used++] = p[i];
            i += k;
        } else {
            if (p[i] >= 0xC0)
                out[used++] = 0xC1;
            out[used++] = p[i];
            i++;
        }
    }
    return used;
}

int pcx_encode_row(const uint8_t *pixels, int n, uint8_t *out)
{
    return encode_row(pixels, n, out);
}

int save_pcx(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "wb+");
    if (!f) {
        info_window("Error saving PCX", "File.", "");
        return 0;
    }
    uint8_t *stream = (uint8_t *)far_alloc(STREAM_BYTES + 1);
    uint8_t *palette = (uint8_t *)far_alloc(800);
    uint8_t *row = (uint8_t *)far_alloc(1028);
    if (!stream || !palette || !row)
        fatal_exit(out_of_memory_message);
    Palette p;
    read_dac_palette(p);
    memcpy(palette, p.rgb, 768);
    for (int i = 0; i < 768; i++)
        palette[i] = (uint8_t)(palette[i] * 4);

    int width = max_x + 1, height = max_y + 1;
    uint8_t header[HEADER_BYTES] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    put16(header + 8, max_x);
    put16(header + 10, max_y);
    put16(header + 12, width);
    put16(header + 14, height);
    memcpy(header + 16, palette, 48);
    header[65] = 1;
    put16(header + 66, width);
    put16(header + 68, 1);
    put16(header + 70, width);
    put16(header + 72, height);
    bool ok = dos_fwrite(header, 1, HEADER_BYTES, f) == HEADER_BYTES;

    size_t held = 0;
    setwritemode(XOR_PUT);
    setcolor(255);
    for (int y = 0; y <= max_y; y++) {
        getimage(0, y, max_x, y, row);
        line(0, y, max_x, y);
        if (held + 2 * width > STREAM_BYTES) {
            ok = ok && dos_fwrite(stream, 1, held, f) == held;
            held = 0;
        }
        held += encode_row(row + 4, width, stream + held);
        line(0, y, max_x, y);
    }
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    stream[held++] = 12;
    ok = ok && dos_fwrite(stream, 1, held, f) == held;
    ok = ok && dos_fwrite(palette, 1, 768, f) == 768;
    ok = dos_fclose(f) == 0 && ok;
    far_free(row);
    far_free(palette);
    far_free(stream);
    if (!ok) {
        info_window("Error saving PCX", "File.", "");
        return 0;
    }
    write_cycle_file(file_name);
    return 1;
}

int save_pcx_prompt()
{
    return save_picture_prompt("Enter Filename to Save PCX as:", ".pcx", PICTURE_PCX);
}

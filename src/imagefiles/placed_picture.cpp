// Placed pictures: see placed_picture.h.
//
// The gathered picture lives in host memory, not on the far heap: at
// 1024x768 it is 3 MB of colour, more than conventional memory holds. Its
// size is bounded by the screen (the scale maps never point past it), so a
// file that declares a huge picture costs no more than one that fits. The
// small working buffers (grey level set and ranks, the line handed to
// put_image_line) come from the far heap as everywhere else.
#include "imagefiles/placed_picture.h"

#include <libimagequant.h>

#include <cstdlib>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "imagefiles/placement.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "ui/pointer.h"

// Speed 8 opens a 12-megapixel photo in under half the time ImageMagick
// takes to scale and reduce it, and still nearer the photo than its
// result; speeds up to 7 gain about 1 dB at 2 to 7 times the time (see
// bench/bench_png_jpeg.sh).
int reduce_speed = 8;

static struct {
    int source_width, source_height;   // upright picture size
    int width, height;                 // gathered (placed) size
    int filled;                        // rows 0..filled-1 have been written
    uint8_t *rgba;
    uint16_t *levels;
    uint8_t *present;                  // grey levels seen, one bit each
} picture;

void placed_begin(int width, int height, int kind)
{
    memset(&picture, 0, sizeof picture);
    placement_reset(width, height, 0, 0);
    build_scale_maps();
    picture.source_width = placement.map_columns;
    picture.source_height = placement.map_rows;
    picture.width = placement.column_map[picture.source_width - 1] + 1;
    picture.height = placement.row_map[picture.source_height - 1] + 1;
    size_t pixels = (size_t)picture.width * picture.height;
    if (kind == PLACED_RGBA) {
        picture.rgba = (uint8_t *)malloc(pixels * 4);
        if (!picture.rgba)
            fatal_exit(out_of_memory_message);
        static const uint8_t opaque_black[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < pixels; i++)
            memcpy(picture.rgba + i * 4, opaque_black, 4);
    } else {
        picture.levels = (uint16_t *)calloc(pixels, 2);
        picture.present = (uint8_t *)far_alloc(8192);
        if (!picture.levels || !picture.present)
            fatal_exit(out_of_memory_message);
        memset(picture.present, 0, 8192);
    }
}

int placed_poll(int done, int total)
{
    int y = total > 0 ? (int)((long)done * (picture.height - 1) / total) : 0;
    setwritemode(XOR_PUT);
    setcolor(255);
    line(0, y, picture.width - 1, y);
    int pressed = right_clicks() != 0;
    line(0, y, picture.width - 1, y);
    setcolor(draw_colour);
    setwritemode(COPY_PUT);
    return pressed;
}

// The screen row of picture row v, or -1 when v is dropped or outside.
static int kept_row(int v)
{
    const int16_t *map = placement.row_map;
    if (v < 0 || v >= picture.source_height)
        return -1;
    if (v + 1 < picture.source_height && map[v] == map[v + 1])
        return -1;
    return map[v];
}

static int kept_column(int u)
{
    const int16_t *map = placement.column_map;
    if (u < 0 || u >= picture.source_width)
        return -1;
    if (u > 0 && map[u] == map[u - 1])
        return -1;
    return map[u];
}

// The gathered pixel a picture pixel lands on, or -1; notes the row as
// written.
static long target(int u, int v)
{
    int y = kept_row(v), x = kept_column(u);
    if (y < 0 || x < 0)
        return -1;
    if (y + 1 > picture.filled)
        picture.filled = y + 1;
    return (long)y * picture.width + x;
}

void placed_rgba(const uint8_t *pixels, int count, int u, int v, int du, int dv)
{
    if (!picture.rgba)
        return;
    for (int k = 0; k < count; k++, u += du, v += dv) {
        long at = target(u, v);
        if (at < 0)
            continue;
        const uint8_t *p = pixels + k * 4;
        uint8_t *q = picture.rgba + at * 4;
        int a = p[3];
        for (int c = 0; c < 3; c++)
            q[c] = (uint8_t)((p[c] * a + 127) / 255);
    }
}

void placed_levels(const uint16_t *levels, int count, int u, int v, int du, int dv)
{
    if (!picture.levels)
        return;
    for (int k = 0; k < count; k++, u += du, v += dv) {
        if (u < 0 || v < 0 || u >= picture.source_width || v >= picture.source_height)
            continue;
        uint16_t level = levels[k];
        picture.present[level >> 3] |= (uint8_t)(1 << (level & 7));
        long at = target(u, v);
        if (at >= 0)
            picture.levels[at] = level;
    }
}

void sort_palette_by_luma(uint8_t rgb8[768], uint8_t order[256])
{
    long luma[256];
    for (int i = 0; i < 256; i++) {
        order[i] = (uint8_t)i;
        // As the DAC will hold them, so that the screen's palette is in order.
        luma[i] = 299L * (rgb8[i * 3] / 4) + 587L * (rgb8[i * 3 + 1] / 4) + 114L * (rgb8[i * 3 + 2] / 4);
    }
    for (int i = 1; i < 256; i++) {
        uint8_t entry = order[i];
        int j = i;
        for (; j > 0 && luma[order[j - 1]] > luma[entry]; j--)
            order[j] = order[j - 1];
        order[j] = entry;
    }
    uint8_t old[768];
    memcpy(old, rgb8, 768);
    for (int i = 0; i < 256; i++)
        memcpy(rgb8 + i * 3, old + order[i] * 3, 3);
}

// Installs the palette and draws the written rows of an index picture,
// each index looked up in table (none: as they are), through
// put_image_line with the maps made for the gathered size.
static void draw_indices(const uint8_t *indices, const uint8_t rgb8[768], const uint8_t *table)
{
    apply_palette_8bit(rgb8);
    restore_image_colours();
    int width = picture.width;
    uint8_t *line = (uint8_t *)far_alloc(width + 8);
    if (!line)
        fatal_exit(out_of_memory_message);
    free_scale_maps();
    placement_reset(width, picture.height, 0, 0);
    build_scale_maps();
    for (int y = 0; y < picture.filled; y++) {
        const uint8_t *row = indices + (long)y * width;
        for (int x = 0; x < width; x++)
            line[x] = table ? table[row[x]] : row[x];
        put_image_line(line, width);
    }
    far_free(line);
    guard_ui_colours();
}

// Narrows the levels to one byte each, in place (byte i never overtakes
// the level it is made from), through rank (none: the levels are below 256).
static uint8_t *narrow_levels(const uint8_t *rank)
{
    uint8_t *bytes = (uint8_t *)picture.levels;
    long pixels = (long)picture.width * picture.height;
    for (long i = 0; i < pixels; i++)
        bytes[i] = rank ? rank[picture.levels[i]] : (uint8_t)picture.levels[i];
    return bytes;
}

void placed_show_palette(const uint8_t rgb8[768])
{
    if (picture.levels)
        draw_indices(narrow_levels(nullptr), rgb8, nullptr);
}

static uint8_t grey_8bit(long level, int bits)
{
    if (bits == 16)
        return (uint8_t)((level * 255 + 32767) / 65535);
    return (uint8_t)(level * 255 / ((1L << bits) - 1));
}

void placed_show_grey(int bits)
{
    if (!picture.levels)
        return;
    int count = 0;
    for (int i = 0; i < 8192; i++)
        for (int b = 0; b < 8; b++)
            count += (picture.present[i] >> b) & 1;
    if (count > 256) {
        long pixels = (long)picture.width * picture.height;
        picture.rgba = (uint8_t *)malloc(pixels * 4);
        if (!picture.rgba)
            fatal_exit(out_of_memory_message);
        for (long i = 0; i < pixels; i++) {
            uint8_t g = grey_8bit(picture.levels[i], bits);
            uint8_t *q = picture.rgba + i * 4;
            q[0] = q[1] = q[2] = g;
            q[3] = 255;
        }
        placed_show_reduced();
        return;
    }
    // Levels never seen (pixels the file did not reach) take index 0.
    uint8_t *rank = (uint8_t *)far_alloc(65536);
    if (!rank)
        fatal_exit(out_of_memory_message);
    uint8_t rgb8[768] = {};
    int next = 0;
    for (long level = 0; level < 65536; level++) {
        rank[level] = 0;
        if (picture.present[level >> 3] & (1 << (level & 7))) {
            rank[level] = (uint8_t)next;
            memset(rgb8 + next * 3, grey_8bit(level, bits), 3);
            next++;
        }
    }
    uint8_t *indices = narrow_levels(rank);
    far_free(rank);
    draw_indices(indices, rgb8, nullptr);
}

void placed_show_reduced()
{
    if (!picture.rgba)
        return;
    int width = picture.width, height = picture.height;
    uint8_t *indices = (uint8_t *)malloc((size_t)width * height);
    liq_attr *attr = liq_attr_create();
    liq_image *image = attr ? liq_image_create_rgba(attr, picture.rgba, width, height, 0) : nullptr;
    liq_result *result = nullptr;
    if (!indices || !image)
        fatal_exit(out_of_memory_message);
    liq_set_speed(attr, reduce_speed);
    liq_set_quality(attr, 0, 100);
    if (liq_image_quantize(image, attr, &result) != LIQ_OK ||
        liq_set_dithering_level(result, 1.0f) != LIQ_OK ||
        liq_write_remapped_image(result, image, indices, (size_t)width * height) != LIQ_OK)
        fatal_exit(out_of_memory_message);
    // The reduced colours go to the top of the palette, the unused black
    // entries below them, so that the sort keeps the spare entries first
    // among the blacks.
    const liq_palette *found = liq_get_palette(result);
    int count = (int)found->count;
    uint8_t rgb8[768] = {};
    for (int i = 0; i < count; i++) {
        uint8_t *e = rgb8 + (256 - count + i) * 3;
        e[0] = found->entries[i].r;
        e[1] = found->entries[i].g;
        e[2] = found->entries[i].b;
    }
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
    uint8_t order[256], table[256] = {};
    sort_palette_by_luma(rgb8, order);
    for (int i = 0; i < 256; i++)
        if (order[i] >= 256 - count)
            table[order[i] - (256 - count)] = (uint8_t)i;
    draw_indices(indices, rgb8, table);
    free(indices);
}

void placed_end()
{
    free(picture.rgba);
    free(picture.levels);
    far_free(picture.present);
    memset(&picture, 0, sizeof picture);
    free_scale_maps();
}

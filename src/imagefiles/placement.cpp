// Image line placement: the scale maps, the interlace order and the three
// blend modes that turn decoded rows into screen pixels.
//
// The maps are built once per load by repeated single-precision addition
// (so that the same rows and columns are dropped as always), one entry per
// source row or column. Of the source rows that share a screen row the last
// one is drawn; of the columns that share a screen column the first one
// survives. Each drawn row costs one getimage and one putimage.
#include "imagefiles/placement.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

Placement placement = {};

void placement_reset(int width, int height, int left_edge, int interlaced)
{
    placement.image_width = (int16_t)width;
    placement.image_height = (int16_t)height;
    placement.left_edge = (int16_t)(left_edge > 32767 ? 32767 : left_edge);
    placement.interlaced = interlaced ? 1 : 0;
    placement.row_counter = 0;
    placement.pass = 0;
}

int placement_fits(int width, int height)
{
    char size[40];
    snprintf(size, sizeof size, "%d x %d", width, height);
    if (width < 1 || height < 1) {
        info_window("Bad image size", size, "");
        return 0;
    }
    if (width > placement_max_width || height > placement_max_rows) {
        info_window("Image too large", size, "max 9996 x 32000");
        return 0;
    }
    return 1;
}

static void fill_map(int16_t *map, int entries, int screen_size)
{
    float step = 1.0f;
    if (screen_size < entries)
        step = (float)screen_size / (float)entries;
    volatile float position = 0.0f;   // rounded to single precision each step
    for (int i = 0; i < entries; i++) {
        map[i] = (int16_t)position;
        position = position + step;
    }
}

int build_scale_maps()
{
    placement.row_map = (int16_t *)far_alloc(64000);
    placement.column_map = (int16_t *)far_alloc(64000);
    if (!placement.row_map || !placement.column_map)
        fatal_exit(out_of_memory_message);
    int rows = placement.image_height, columns = placement.image_width;
    if (rows < 0) rows = 0;
    if (rows > placement_map_entries) rows = placement_map_entries;
    if (columns < 0) columns = 0;
    if (columns > placement_max_width) columns = placement_max_width;
    placement.map_rows = (int16_t)rows;
    placement.map_columns = (int16_t)columns;
    fill_map(placement.row_map, rows, max_y + 1);
    fill_map(placement.column_map, columns, max_x + 1);
    return 1;
}

int free_scale_maps()
{
    far_free(placement.row_map);
    far_free(placement.column_map);
    placement.row_map = nullptr;
    placement.column_map = nullptr;
    placement.map_rows = 0;
    placement.map_columns = 0;
    return 1;
}

// Interlaced rows come in four passes: every 8th row from 0, every 8th from
// 4, every 4th from 2, every 2nd from 1. A pass that has no rows in a short
// image is skipped, so the counter never leaves the image.
static void advance_row_counter()
{
    int r = placement.row_counter;
    int height = placement.image_height;
    if (!placement.interlaced) {
        placement.row_counter = (int16_t)(r + 1);
        return;
    }
    static const int steps[4] = {8, 8, 4, 2};
    static const int starts[4] = {0, 4, 2, 1};
    r += steps[placement.pass];
    while (r >= height && placement.pass < 3) {
        placement.pass++;
        r = starts[placement.pass];
    }
    placement.row_counter = (int16_t)r;
}

static void merge_row(uint8_t *old, const uint8_t *line, int n)
{
    switch (placement.blend_mode) {
    case BLEND_OVERLAY:
        for (int i = 0; i < n; i++)
            if (line[i] != 0)
                old[i] = line[i];
        break;
    case BLEND_AVERAGE:
        for (int i = 0; i < n; i++) {
            if (line[i] == 0)
                continue;
            if (old[i] == 0)
                old[i] = line[i];
            else
                old[i] = (uint8_t)((old[i] + line[i]) / 2);
        }
        break;
    default:
        memcpy(old, line, n);
        break;
    }
}

int put_image_line(uint8_t *line, int length)
{
    int r = placement.row_counter;
    bool draw = r >= 0 && r < placement.map_rows;
    if (draw && r != placement.image_height - 1 && r + 1 < placement.map_rows &&
        placement.row_map[r] == placement.row_map[r + 1])
        draw = false;
    if (draw && (placement.left_edge < 0 || placement.left_edge > max_x))
        draw = false;
    if (length > placement.map_columns)
        length = placement.map_columns;
    if (draw && length > 0) {
        uint8_t *work = (uint8_t *)far_alloc(placement_work_bytes);
        if (!work)
            fatal_exit(out_of_memory_message);
        memset(work, 0, placement_work_bytes);
        if (length > max_x + 1) {
            const int16_t *map = placement.column_map;
            memcpy(work, line, length);
            for (int c = 0; c < length; c++)
                if (c == 0 || map[c] != map[c - 1])
                    line[map[c]] = work[c];
        }
        int y = placement.row_map[r];
        getimage(placement.left_edge, y, max_x, y, work);
        int n = max_x - placement.left_edge + 1;
        if (n > length)
            n = length;
        merge_row(work + 4, line, n);
        putimage(placement.left_edge, y, work, COPY_PUT);
        far_free(work);
    }
    advance_row_counter();
    return 1;
}

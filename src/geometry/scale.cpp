// Tool -> "Scale" and Twirls -> "Rotate" (the quarter turn).
//
// scale: the user marks a source rectangle, then a destination; the source
// is resampled into the destination by nearest neighbour (halves round
// down). Sample positions are accumulated as 32-bit floats, so the last
// sample of a row or column can be lost when the position ends just past
// the source's edge; the destination's last column or row then keeps its old
// pixels. A destination one pixel wide or high takes one sample; a source
// one pixel wide or high is repeated over the destination.
//
// quarter_turn: each marked rectangle is turned a quarter turn
// counter-clockwise about its upper left corner, the source's right edge
// becoming the result's top edge, until a right click ends the marking.
//
// Both read every source pixel before writing any, so source and result may
// overlap. A result of 64 KB or more cannot be one image block: it goes
// through "TEMPFIL$.$$$" in the temporary directory, drawn back with
// swap_in_region and deleted. Both yield 0 when that file cannot be made.
#include "geometry/scale_zoom.h"

#include <cstdint>
#include <cstdio>

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "storage/swap_files.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum {
    TABLE_ENTRIES = 1025,
    STREAM_BUFFER_BYTES = 32001,
    STREAM_BUFFER_USED = 32000,
};

struct IndexTables {
    int16_t *columns;   // source x of each destination column
    int16_t *rows;      // source y of each destination row
};

static IndexTables take_tables()
{
    IndexTables t;
    t.columns = (int16_t *)far_alloc(TABLE_ENTRIES * sizeof(int16_t));
    t.rows = t.columns ? (int16_t *)far_alloc(TABLE_ENTRIES * sizeof(int16_t)) : nullptr;
    if (!t.rows) {
        if (t.columns)
            far_free(t.columns);
        fatal_exit("Bad Alloc in scale");
    }
    return t;
}

static void free_tables(IndexTables *t)
{
    far_free(t->rows);
    far_free(t->columns);
}

// Source positions from `from` to `to` in steps of `step`, rounded to the
// nearest pixel with halves down; at most `limit` entries. Yields the count.
static int sample_positions(int16_t *table, int from, int to, float step, int limit)
{
    float pos = (float)from;
    int n = 0;
    while ((float)to >= pos && n < limit) {
        int i = (int)pos;
        table[n] = (int16_t)(pos - (float)i > 0.5f ? i + 1 : i);
        pos = pos + step;
        n++;
    }
    return n;
}

// The step from a source span to a destination span, both as coordinate
// differences.
static float sample_step(int source_span, int destination_span)
{
    if (destination_span == 0)
        return (float)(source_span + 1);   // a single sample
    return (float)source_span / (float)destination_span;
}

// Colour of result pixel (k, r): the turned result reads source column
// columns[last_column - r] from the top down.
static unsigned result_pixel(const IndexTables *t, int k, int r, int turned, int last_column)
{
    if (turned)
        return getpixel(t->columns[last_column - r], t->rows[k]);
    return getpixel(t->columns[k], t->rows[r]);
}

static void put_u16(uint8_t *p, int value)
{
    p[0] = (uint8_t)(value & 0xFF);
    p[1] = (uint8_t)((value >> 8) & 0xFF);
}

// Builds the n x m result at (x, y) in the image block `block`, or, without
// one, through the already created scratch file f.
static void draw_result(const IndexTables *t, int n, int m, int turned, int last_column,
                        int x, int y, uint8_t *block, FILE *f, const char *path)
{
    if (block) {
        uint8_t *p = block + 4;
        for (int r = 0; r < m; r++)
            for (int k = 0; k < n; k++)
                *p++ = (uint8_t)result_pixel(t, k, r, turned, last_column);
        put_u16(block, n - 1);
        put_u16(block + 2, m - 1);
        putimage(x, y, block, COPY_PUT);
        return;
    }
    char *stream = (char *)far_alloc(STREAM_BUFFER_BYTES);
    if (!stream) {
        dos_fclose(f);
        remove_temp_file(path);
        fatal_exit("Bad alloc in scale");
    }
    setvbuf(f, stream, _IOFBF, STREAM_BUFFER_USED);
    int failed = 0;
    for (int r = 0; r < m && !failed; r++)
        for (int k = 0; k < n; k++) {
            uint8_t c = (uint8_t)result_pixel(t, k, r, turned, last_column);
            if (dos_fwrite(&c, 1, 1, f) != 1) {
                failed = 1;
                break;
            }
        }
    if (!failed && dos_fflush(f) != 0)
        failed = 1;
    if (failed)
        info_window("A disk error", "has occured.", "Drive may be full");
    dos_fclose(f);
    far_free(stream);
    if (!failed)
        swap_in_region(path, x, y, x + n - 1, y + m - 1);
    remove_temp_file(path);
}

// The result block for a result whose block would span (x1, y1)-(x2, y2),
// or null with *f open on the scratch file. Yields 0 when neither can be
// had (after the message).
static int take_result_store(int x1, int y1, int x2, int y2, uint8_t **block, FILE **f,
                             char *path, int path_size)
{
    *block = nullptr;
    *f = nullptr;
    unsigned size = imagesize(x1, y1, x2, y2);
    if (size != 0) {
        *block = (uint8_t *)far_alloc(size);
        if (!*block)
            fatal_exit("Bad malloc in scale");
        return 1;
    }
    *f = create_scratch_file(path, path_size, temp_directory, "TEMPFIL$.$$$");
    if (!*f) {
        info_window("Coudn't open a", "Temporary file.", "I/O Error");
        return 0;
    }
    return 1;
}

int scale()
{
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    if (!select_rectangle(&x1, &y1, &x2, &y2))
        return 0;
    if (!select_rectangle(&dx1, &dy1, &dx2, &dy2))
        return 0;
    IndexTables t = take_tables();
    float step_x = sample_step(x2 - x1, dx2 - dx1);
    float step_y = sample_step(y2 - y1, dy2 - dy1);

    pointer_hide();
    uint8_t *block;
    FILE *f;
    char path[300];
    if (!take_result_store(dx1, dy1, dx2, dy2, &block, &f, path, (int)sizeof path)) {
        free_tables(&t);
        return 0;
    }
    // Never more samples than destination pixels: a source one pixel wide
    // (step 0) would otherwise fill the whole table.
    int n = sample_positions(t.columns, x1, x2, step_x, dx2 - dx1 + 1);
    int m = sample_positions(t.rows, y1, y2, step_y, dy2 - dy1 + 1);
    draw_result(&t, n, m, 0, 0, dx1, dy1, block, f, path);
    if (block)
        far_free(block);
    free_tables(&t);
    return 1;
}

int quarter_turn()
{
    IndexTables t = take_tables();
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (select_rectangle(&x1, &y1, &x2, &y2)) {
        int w = x2 - x1, h = y2 - y1;
        pointer_hide();
        uint8_t *block;
        FILE *f;
        char path[300];
        if (!take_result_store(x1, y1, x1 + h + 1, y1 + w + 1, &block, &f, path,
                               (int)sizeof path)) {
            free_tables(&t);
            return 0;
        }
        for (int k = 0; k <= w; k++)
            t.columns[k] = (int16_t)(x1 + k);
        for (int k = 0; k <= h; k++)
            t.rows[k] = (int16_t)(y1 + k);
        // Result row r is source column x2 - r; result column k is source row y1 + k.
        draw_result(&t, h + 1, w + 1, 1, w, x1, y1, block, f, path);
        if (block)
            far_free(block);
    }
    free_tables(&t);
    return 1;
}

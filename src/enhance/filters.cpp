// Sharpen, Lplcian, Horiz, Vertic, Avrge 3x3, Mdian 3x3 and Custom over the
// Work Area, each refusable; the boost that scales the convolutions.
//
// The screen is read three rows at a time into two alternating buffers (A
// for odd output rows, B for even ones) and written one row at a time; a
// buffer is refilled before the output row above its rows is put back, so
// every output pixel sees only unfiltered neighbours. The dialogs (Custom
// kernel, Adjust Boost Level) live in filter_dialogs.cpp.
#include "enhance/filters.h"

#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

float boost_factor = 1.0f;
int8_t custom_kernel[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};

static const int16_t sharpen_kernel[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
static const int16_t laplacian_kernel[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
static const int16_t horizontal_kernel[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
static const int16_t vertical_kernel[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};

void build_weight_tables(const int16_t kernel[9], float boost, int16_t tables[9][256])
{
    float previous = 0.0f;
    for (int k = 0; k < 9; k++) {
        float w = k == 4 ? boost * (float)(kernel[k] - 1) + 1.0f : boost * (float)kernel[k];
        if (k > 0 && w == previous) {
            memcpy(tables[k], tables[k - 1], sizeof tables[k]);
        } else {
            for (int v = 0; v < 256; v++)
                tables[k][v] = (int16_t)(int32_t)(w * (float)v);
        }
        previous = w;
    }
}

static inline uint8_t min8(uint8_t a, uint8_t b) { return a < b ? a : b; }
static inline uint8_t max8(uint8_t a, uint8_t b) { return a > b ? a : b; }
static inline uint8_t median3(uint8_t a, uint8_t b, uint8_t c)
{
    return max8(min8(a, b), min8(max8(a, b), c));
}

// One output row of n pixels; up, mid and down point at the first of the
// n + 2 source pixels of each row.
static void convolve_row(const int16_t (*t)[256], const uint8_t *up, const uint8_t *mid,
                         const uint8_t *down, uint8_t *out, int n)
{
    for (int x = 0; x < n; x++) {
        int sum = t[0][up[x]] + t[1][up[x + 1]] + t[2][up[x + 2]] + t[3][mid[x]] +
                  t[4][mid[x + 1]] + t[5][mid[x + 2]] + t[6][down[x]] + t[7][down[x + 1]] +
                  t[8][down[x + 2]];
        int16_t s = (int16_t)sum;   // 16-bit wrap-around, as the sums are kept
        out[x] = s < 0 ? 0 : s > 255 ? 255 : (uint8_t)s;
    }
}

static void average_row(const uint8_t *up, const uint8_t *mid, const uint8_t *down,
                        uint8_t *out, int n)
{
    int left = up[0] + mid[0] + down[0];
    int centre = up[1] + mid[1] + down[1];
    for (int x = 0; x < n; x++) {
        int right = up[x + 2] + mid[x + 2] + down[x + 2];
        out[x] = (uint8_t)((left + centre + right) / 9);
        left = centre;
        centre = right;
    }
}

// Median of nine: sort each column of three, then the median is the median
// of (largest of the lows, median of the middles, smallest of the highs).
static void median_row(const uint8_t *up, const uint8_t *mid, const uint8_t *down,
                       uint8_t *out, int n, uint8_t *lo, uint8_t *me, uint8_t *hi)
{
    for (int x = 0; x < n + 2; x++) {
        uint8_t a = up[x], b = mid[x], c = down[x];
        uint8_t l = min8(a, b), h = max8(a, b);
        lo[x] = min8(l, c);
        hi[x] = max8(h, c);
        me[x] = max8(l, min8(h, c));
    }
    for (int x = 0; x < n; x++) {
        uint8_t l = max8(max8(lo[x], lo[x + 1]), lo[x + 2]);
        uint8_t m = median3(me[x], me[x + 1], me[x + 2]);
        uint8_t h = min8(min8(hi[x], hi[x + 1]), hi[x + 2]);
        out[x] = median3(l, m, h);
    }
}

static void *take(uint32_t bytes)
{
    void *p = far_alloc(bytes);
    if (!p)
        fatal_exit(out_of_memory_message);
    return p;
}

// Reads up to three rows from y (never below y2) into a getimage buffer.
static void read_rows(uint8_t *buffer, int x1, int y, int x2, int y2)
{
    int last = y + 2 < y2 ? y + 2 : y2;
    if (y <= last)
        getimage(x1, y, x2, last, buffer);
}

int filter_pass(int kind, const int16_t (*tables)[256], int x1, int y1, int x2, int y2)
{
    int w = x2 - x1 + 1;
    int height = y2 - y1;
    if (x2 - x1 < 2 || height < 2) {
        right_clicks();
        return 1;
    }
    int n = w - 2;
    uint32_t rows_size = 4 + 3 * (uint32_t)(w + 4);
    uint8_t *a = (uint8_t *)take(rows_size);
    uint8_t *b = (uint8_t *)take(rows_size);
    uint8_t *out = (uint8_t *)take(4 + (uint32_t)w + 4);
    uint8_t *sorted = kind == FILTER_MEDIAN ? (uint8_t *)take(3 * (uint32_t)(w + 4)) : nullptr;

    read_rows(a, x1, y1, x2, y2);
    read_rows(b, x1, y1 + 1, x2, y2);
    getimage(x1 + 1, y1, x2 - 1, y1, out);
    right_clicks();

    int done = 1;
    for (int i = 1; i < height; i++) {
        if (right_clicks()) {
            done = 0;
            break;
        }
        uint8_t *current = (i & 1) ? a : b;
        const uint8_t *up = current + 4, *mid = up + w, *down = mid + w;
        uint8_t *o = out + 4;
        if (kind == FILTER_CONVOLVE)
            convolve_row(tables, up, mid, down, o, n);
        else if (kind == FILTER_AVERAGE)
            average_row(up, mid, down, o, n);
        else
            median_row(up, mid, down, o, n, sorted, sorted + w + 4, sorted + 2 * (w + 4));
        read_rows(current, x1, y1 + i + 1, x2, y2);
        putimage(x1 + 1, y1 + i, out, COPY_PUT);
    }

    if (sorted)
        far_free(sorted);
    far_free(out);
    far_free(b);
    far_free(a);
    return done;
}

static int run_filter(int kind, const int16_t kernel[9])
{
    int16_t (*tables)[256] = nullptr;
    if (kind == FILTER_CONVOLVE) {
        tables = (int16_t (*)[256])take(9 * 256 * sizeof(int16_t));
        build_weight_tables(kernel, boost_factor, tables);
    }
    int x1 = work_x1, y1 = work_y1, x2 = work_x2, y2 = work_y2;
    pointer_hide();
    if (!big_save(x1, y1, x2, y2)) {
        if (tables)
            far_free(tables);
        pointer_show();
        return 1;
    }
    filter_pass(kind, tables, x1, y1, x2, y2);
    if (!ask_accept_changes()) {
        pointer_hide();
        big_copy(x1, y1);
    }
    if (tables)
        far_free(tables);
    big_free();
    return 1;
}

int filter_sharpen() { return run_filter(FILTER_CONVOLVE, sharpen_kernel); }
int filter_laplacian() { return run_filter(FILTER_CONVOLVE, laplacian_kernel); }
int filter_horizontal() { return run_filter(FILTER_CONVOLVE, horizontal_kernel); }
int filter_vertical() { return run_filter(FILTER_CONVOLVE, vertical_kernel); }
int filter_average() { return run_filter(FILTER_AVERAGE, nullptr); }
int filter_median() { return run_filter(FILTER_MEDIAN, nullptr); }

// Runs the convolution with the custom kernel, entries sign-extended.
int run_custom_kernel()
{
    int16_t kernel[9];
    for (int k = 0; k < 9; k++)
        kernel[k] = custom_kernel[k];
    return run_filter(FILTER_CONVOLVE, kernel);
}

float boost_step_up(float v)
{
    if (v < 9.0)
        v = (float)(v + 0.1);
    return v;
}

float boost_step_down(float v)
{
    if (v > -9.1f)
        v = (float)(v - 0.1);
    return v;
}

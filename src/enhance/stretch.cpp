// "Cntr Strtch", "Cntr VStch" and "Cntr LStch": remap the Work Area's pixel
// values, taken as intensities 0..255, through a table that spreads one
// range of values over the whole scale. Each change can be refused.
//
// Cntr Strtch finds its range in the Work Area's histogram: the ends are the
// outermost values that occur more often than H_CLIP (top) and L_CLIP
// (bottom) times. The two fixed-range stretches take L_CLIP..H_CLIP as pixel
// values (H_CLIP above 255 counts as 255): VStch remaps every pixel, LStch
// only those strictly inside the range. The clip values are set in the
// "Adjust Clip Values" dialog (clip_dialog.cpp).
#include "enhance/stretch.h"

#include <cstring>

#include "enhance/histogram.h"
#include "enhance/work_area.h"
#include "machine/graphics.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

int16_t L_CLIP = 30, H_CLIP = 30;

void build_stretch_table(int lo, int hi, int16_t table[256])
{
    double step = 256.0 / (hi - lo + 1);
    double acc = 0.0;
    for (int v = 0; v < 256; v++) {
        if (v < lo) {
            table[v] = 0;
        } else if (v > hi) {
            table[v] = 255;
        } else {
            table[v] = (int16_t)acc;
            acc += step;
        }
    }
}

int apply_stretch_table(const int16_t table[256], int inner_only, int lo, int hi, int x1,
                        int y1, int x2, int y2)
{
    for (int y = y1; y <= y2; y++) {
        if (right_clicks())
            return 0;
        for (int x = x1; x <= x2; x++) {
            int v = (int)getpixel(x, y);
            if (!inner_only || (v > lo && v < hi))
                putpixel(x, y, table[v]);
        }
    }
    return 1;
}

static void refuse(const char *line1, const char *line2, const char *line3)
{
    info_window(line1, line2, line3);
    big_free();
}

static void stretch_work_area(int lo, int hi, int inner_only)
{
    int16_t table[256];
    build_stretch_table(lo, hi, table);
    right_clicks();
    pointer_hide();
    apply_stretch_table(table, inner_only, lo, hi, work_x1, work_y1, work_x2, work_y2);
    keep_or_restore(work_x1, work_y1);
}

int contrast_stretch()
{
    uint32_t bins[256];
    pointer_hide();
    if (!big_save(work_x1, work_y1, work_x2, work_y2)) {
        pointer_show();
        return 1;
    }
    memset(bins, 0, sizeof bins);
    count_pixel_values(work_x1, work_y1, work_x2, work_y2, bins);

    // Searching down stops at 0, so "no value frequent enough" lands there
    // too and is reported the same way: nothing to spread.
    int hi = 255;
    while (hi > 0 && !((int32_t)bins[hi] > H_CLIP))
        hi--;
    if (hi == 0) {
        refuse("All values", "at min", "Sorry...");
        return 1;
    }
    int lo = 0;
    while (lo < 255 && !((int32_t)bins[lo] > L_CLIP))
        lo++;
    if (lo == 255) {
        refuse("All values", "at max", "Sorry...");
        return 1;
    }
    // A value counted more than the larger clip value is counted more than
    // the smaller too, so whichever is larger, lo <= hi here.
    stretch_work_area(lo, hi, 0);
    return 1;
}

int stretch(int v)
{
    pointer_hide();
    if (!big_save(work_x1, work_y1, work_x2, work_y2)) {
        pointer_show();
        return 1;
    }
    int hi = H_CLIP > 255 ? 255 : H_CLIP;
    int lo = L_CLIP;
    if (lo >= hi - 2) {
        refuse("H_CLIP is", "set lower then", "L_CLIP.");
        return 1;
    }
    stretch_work_area(lo, hi, v ? 0 : 1);
    return 1;
}

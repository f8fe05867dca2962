// "Area Histo" and "Point Histo": two read-only looks at pixel values.
//
// Area Histo counts the 256 values of the Work Area and draws them as bars
// over the upper left of the screen (saved in the region store and drawn
// back when the right button ends it). A left click on a column shows that
// value's count; S saves all counts to a text file of 71 lines:
//   VESPERIX / HISTOGRAM BINS FOR DIMENSIONS: / START X = / START Y = /
//   END X = / END Y = / BINS FOLLOW: / 64 lines of four "%-3d = %-5ld".
// The chart's baseline is row 180 (360 on screens taller than 200); the
// scale keeps every bar below that height.
//
// Point Histo reports the position, value and DAC colour of each pixel
// clicked with the left button, until the right button.
#include "enhance/histogram.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/text_entry.h"

enum { ROW_BUFFER_BYTES = 1030, ROW_PIXELS = ROW_BUFFER_BYTES - 4 };

void count_pixel_values(int x1, int y1, int x2, int y2, uint32_t bins[256])
{
    uint8_t *row = (uint8_t *)far_alloc(ROW_BUFFER_BYTES);
    if (!row)
        fatal_exit(out_of_memory_message);
    // The widest screen has 1024 columns, so a row always fits; a wider
    // rectangle is counted in pieces rather than overrun the buffer.
    for (int y = y1; y <= y2; y++) {
        for (int left = x1; left <= x2; left += ROW_PIXELS) {
            int right = left + ROW_PIXELS - 1 < x2 ? left + ROW_PIXELS - 1 : x2;
            getimage(left, y, right, y, row);
            for (int i = 0; i <= right - left; i++)
                bins[row[4 + i]]++;
        }
    }
    far_free(row);
}

int32_t histogram_scale(const uint32_t bins[256], int base, int32_t *max, int *max_index)
{
    *max = (int32_t)bins[0];
    *max_index = 0;
    for (int v = 1; v < 256; v++)
        if ((int32_t)bins[v] > *max) {
            *max = (int32_t)bins[v];
            *max_index = v;
        }
    int32_t scale = *max / base;
    if (scale < 1)
        scale = 1;
    return scale + 1;
}

// Writes the counts; stops at the first entry or line after the
// critical-error handler has raised its flag.
static void write_bins(FILE *f, const uint32_t bins[256])
{
    char text[80];
    snprintf(text, sizeof text, "VESPERIX\nHISTOGRAM BINS FOR DIMENSIONS:\n");
    dos_fwrite(text, 1, strlen(text), f);
    snprintf(text, sizeof text, "START X = %d\nSTART Y = %d\n", work_x1, work_y1);
    dos_fwrite(text, 1, strlen(text), f);
    snprintf(text, sizeof text, "END X = %d\nEND Y = %d\n", work_x2, work_y2);
    dos_fwrite(text, 1, strlen(text), f);
    snprintf(text, sizeof text, "BINS FOLLOW:\n");
    dos_fwrite(text, 1, strlen(text), f);
    for (int line = 0; line < 64; line++) {
        if (hardware_error_flag)
            return;
        for (int i = 0; i < 4; i++) {
            if (hardware_error_flag)
                return;
            int v = 4 * line + i;
            snprintf(text, sizeof text, "%-3d = %-5ld", v, (long)bins[v]);
            dos_fwrite(text, 1, strlen(text), f);
        }
        dos_fwrite("\n", 1, 1, f);
    }
}

static void save_bins(const uint32_t bins[256])
{
    char name[3 * 38 + 1];
    pointer_hide();
    if (prompt_text(name, "Filename to save to:", 38) == 2) {
        pointer_show();
        return;
    }
    if (confirm_overwrite(name)) {
        info_window("Error saving", "BINS to disk", "file");
        pointer_show();
        return;
    }
    hardware_error_flag = 0;
    FILE *f = dos_fopen(name, "wt+");
    if (f && !hardware_error_flag)
        write_bins(f, bins);
    if (f)
        dos_fclose(f);
    hardware_error_flag = 0;
    pointer_show();
}

static void draw_chart(const uint32_t bins[256], int base, int text_row)
{
    int s = hires_shift;
    char text[32];
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, 319 << s, 199 << s);
    for (int v = 0; v < 256; v++) {
        setcolor(v);
        line(v, base + (13 << s), v, base + (18 << s));
    }
    setcolor(255);
    for (int off = 0; off < base; off += 20) {
        line(0, base - off, 255, base - off);
        if (off != 0) {
            snprintf(text, sizeof text, "%-3d", off);
            outtextxy(258, base - off - 4, text);
        }
    }
    int32_t max;
    int max_index;
    int32_t scale = histogram_scale(bins, base, &max, &max_index);
    for (int v = 0; v < 256; v++)
        line(v, base, v, base - (int)((int32_t)bins[v] / scale));

    snprintf(text, sizeof text, "Mx=%-5ld", (long)max);
    text_at(text_row, 0, text);
    snprintf(text, sizeof text, "Cl=%-4d", max_index);
    text_at(text_row, 10, text);
    snprintf(text, sizeof text, "x%-4ld", (long)scale);
    setcolor(255);
    outtextxy(258, 0, text);
    static const char hint[] = "S=SAVE";
    for (int i = 0; hint[i]; i++) {
        char one[2] = {hint[i], 0};
        text_at(i, 38, one);
    }
}

static void show_bin(const uint32_t bins[256], int x, int text_row)
{
    char text[32];
    pointer_hide();
    setfillstyle(EMPTY_FILL, 0);
    clear_cells(text_row, 20, 11);
    snprintf(text, sizeof text, "Vl=%-5ld", (long)bins[x]);
    text_at(text_row, 20, text);
    clear_cells(text_row, 30, 9);
    snprintf(text, sizeof text, "Cl=%-4d", x);
    text_at(text_row, 30, text);
    pointer_show();
}

int area_histogram()
{
    uint32_t bins[256];
    int s = hires_shift;
    int base = max_y <= 200 ? 180 : 360;
    int text_row = base / cell_width + 1;

    flush_input();
    pointer_hide();
    memset(bins, 0, sizeof bins);
    count_pixel_values(work_x1, work_y1, work_x2, work_y2, bins);

    if (!big_save(0, 0, 319 << s, 199 << s)) {
        pointer_show();
        return 1;
    }
    draw_chart(bins, base, text_row);

    pointer_show();
    for (;;) {
        int count, x, y;
        pointer_track();
        mouse_buttons(1, &count, &x, &y);
        if (count)
            break;
        mouse_buttons(0, &count, &x, &y);
        if (count && x < 256)
            show_bin(bins, x, text_row);
        int key = read_key();
        if (key == 'S' || key == 's')
            save_bins(bins);
    }
    pointer_hide();
    big_copy(0, 0);
    big_free();
    setcolor(draw_colour);
    return 1;
}

int point_histogram()
{
    for (;;) {
        int left = 0, right = 0, x = 0, y = 0, rx, ry;
        pointer_show();
        while (!left && !right) {
            pointer_track();
            mouse_buttons(1, &right, &rx, &ry);
            if (!right)
                mouse_buttons(0, &left, &x, &y);
        }
        if (right) {
            pointer_hide();
            return 1;
        }
        pointer_hide();
        int v = (int)getpixel(x, y);
        int red, green, blue;
        read_dac_entry(v, &red, &green, &blue);
        char where[32], pixel[32], colour[32];
        snprintf(where, sizeof where, "X = %d, Y = %d", x, y);
        snprintf(pixel, sizeof pixel, "Pixel = %d", v);
        snprintf(colour, sizeof colour, "R=%d,G=%d,B=%d", red, green, blue);
        info_window(where, pixel, colour);
    }
}

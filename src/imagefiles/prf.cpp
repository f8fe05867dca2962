// PRF reader and writer.
//
// A PRF file is a rectangle of palette indices stored as runs, from the
// bottom row upward, each row left to right, a run carrying on at the left
// end of the row above. Plain records are (colour, count); packed records
// are (two four-bit colours, count of the first, count of the second). The
// program writes plain files behind a 26-byte header ("FASTGRAF" with a
// zero after each character, then width - 1 and height - 1 a byte at a
// time, then the variant), and reads both variants with or without it.
// Without the header the user gives the size in "Adjust PRF Values" and
// picks the variant from a menu; the size of the last load is offered.
//
// Loading draws the picture with its lower left corner at the screen's
// lower left corner, whatever rectangle it was saved from; rows above the
// top of the screen are dropped. There is no palette in the file, no side
// file and no information window.
#include "imagefiles/prf.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/pointer.h"
#include "ui/text_entry.h"
#include "ui/windows.h"

enum { STREAM_BYTES = 32000, RECORD_BYTES = 2048, REPEAT_MS = 150 };

int16_t prf_width = 0, prf_length = 0;

static const uint8_t signature[16] = {'F', 0, 'A', 0, 'S', 0, 'T', 0, 'G', 0, 'R', 0, 'A', 0, 'F', 0};

int read_prf_header(const char *file_name, int *width, int *height, int *variant)
{
    FILE *f = dos_fopen(file_name, "rb");
    if (!f) {
        *width = 0;
        *height = 0;
        return -1;
    }
    uint8_t h[PRF_HEADER_BYTES];
    size_t got = dos_fread(h, 1, sizeof h, f);
    dos_fclose(f);
    if (got < sizeof h || memcmp(h, signature, sizeof signature) != 0)
        return 0;
    *width = (h[16] | (h[18] << 8)) + 1;
    *height = (h[20] | (h[22] << 8)) + 1;
    *variant = h[24];
    return 1;
}

// --- reading

struct RunReader {
    FILE *file;
    uint8_t *buffer;
    size_t size, next;
};

// n bytes of the next record; false when the file ends first.
static bool next_record(RunReader &r, uint8_t *record, int n)
{
    for (int i = 0; i < n; i++) {
        if (r.next == r.size) {
            r.size = dos_fread(r.buffer, 1, STREAM_BYTES, r.file);
            r.next = 0;
            if (r.size == 0)
                return false;
        }
        record[i] = r.buffer[r.next++];
    }
    return true;
}

// Plays one run at (x, y), wrapping to the row above after width pixels.
static void play_run(int colour, int count, int width, int *x, int *y)
{
    for (int i = 0; i < count; i++) {
        if (*y >= 0)
            putpixel(*x, *y, colour);
        *x += 1;
        if (*x > width - 1) {
            *x = 0;
            *y -= 1;
        }
    }
}

static void draw_runs(RunReader &r, int width, bool packed)
{
    int x = 0, y = max_y;
    uint8_t record[3];
    while (y >= 0) {
        if (packed) {
            if (!next_record(r, record, 3))
                break;
            play_run(record[0] >> 4, record[1], width, &x, &y);
            play_run(record[0] & 15, record[2], width, &x, &y);
        } else {
            if (!next_record(r, record, 2))
                break;
            play_run(record[0], record[1], width, &x, &y);
        }
    }
}

static int too_big(const char *what, int size)
{
    char text[24];
    snprintf(text, sizeof text, "%d pixels", size);
    info_window(what, text, "or greater required");
    return 0;
}

// The variant of a file without the header: 0, 1, or negative when the
// menu was left.
static int choose_variant()
{
    static const char *const items[] = {"Pixel Run Format", "Packed Pixel Run Format", ""};
    bar_switch_enabled = 0;
    int r = pull_down(items, 0);
    bar_switch_enabled = 1;
    return r;
}

int load_prf(const char *file_name)
{
    int width = prf_width, length = prf_length, variant = PRF_PLAIN;
    int header = read_prf_header(file_name, &width, &length, &variant);
    if (header != 1) {
        int16_t w = prf_width, l = prf_length;
        // A width or length of 0 (nothing loaded yet) would put every pixel
        // on a row of its own: the dialog starts from 1 at least.
        if (w > max_x + 1)
            w = (int16_t)(max_x + 1);
        if (w < 1)
            w = 1;
        if (l > max_y + 1)
            l = (int16_t)(max_y + 1);
        if (l < 1)
            l = 1;
        if (!adjust_prf_values(&w, &l, max_x + 1, max_y + 1))
            return 1;
        variant = choose_variant();
        if (variant < 0)
            return 1;
        width = w;
        length = l;
    }
    if (width - 1 > max_x)
        return too_big("PRF file to wide", width);
    if (length - 1 > max_y)
        return too_big("PRF file to long", length);

    FILE *f = dos_fopen(file_name, "rb");
    if (!f) {
        info_window("ERROR loading", "Pixel Run Format", "File I/O error");
        return 1;
    }
    uint8_t *stream = (uint8_t *)far_alloc(STREAM_BYTES + 1);
    if (!stream)
        fatal_exit(out_of_memory_message);
    pointer_hide();
    RunReader r = {f, stream, 0, 0};
    // The header read as records would be runs of nothing in a plain file
    // but stray pixels and a shifted stream in a packed one: skip it.
    uint8_t skipped[PRF_HEADER_BYTES];
    if (header == 1)
        next_record(r, skipped, PRF_HEADER_BYTES);
    draw_runs(r, width, variant == PRF_PACKED);
    dos_fclose(f);
    far_free(stream);
    prf_width = (int16_t)width;
    prf_length = (int16_t)length;
    return 1;
}

// --- writing

static bool flush_records(FILE *f, const uint8_t *records, size_t *held)
{
    bool ok = dos_fwrite(records, 1, *held, f) == *held;
    *held = 0;
    return ok;
}

static void put_header_word(uint8_t *p, int value)
{
    p[0] = (uint8_t)value;
    p[1] = 0;
}

int save_prf(const char *file_name, int x1, int x2, int y1, int y2)
{
    FILE *f = dos_fopen(file_name, "wb");
    if (!f) {
        info_window("ERROR saving in", "Pixel Run Format", "File I/O error");
        return 0;
    }
    uint8_t *stream = (uint8_t *)far_alloc(STREAM_BYTES + 1);
    uint8_t *records = (uint8_t *)far_alloc(RECORD_BYTES);
    if (!stream || !records)
        fatal_exit(out_of_memory_message);
    setvbuf(f, (char *)stream, _IOFBF, STREAM_BYTES);

    int w1 = x2 - x1, h1 = y2 - y1;   // width - 1, height - 1
    uint8_t header[PRF_HEADER_BYTES];
    memcpy(header, signature, sizeof signature);
    put_header_word(header + 16, w1 & 255);
    put_header_word(header + 18, (w1 >> 8) & 255);
    put_header_word(header + 20, h1 & 255);
    put_header_word(header + 22, (h1 >> 8) & 255);
    put_header_word(header + 24, PRF_PLAIN);
    bool ok = dos_fwrite(header, 1, sizeof header, f) == sizeof header;

    size_t held = 0;
    int colour = getpixel(x1, y2), count = 0;
    for (int y = y2; y >= y1; y--)
        for (int x = x1; x <= x2; x++) {
            int p = getpixel(x, y);
            if (p == colour && count < 255) {
                count++;
                continue;
            }
            records[held++] = (uint8_t)colour;
            records[held++] = (uint8_t)count;
            colour = p;
            count = 1;
            if (held == RECORD_BYTES)
                ok = flush_records(f, records, &held) && ok;
        }
    records[held++] = (uint8_t)colour;
    records[held++] = (uint8_t)count;
    ok = flush_records(f, records, &held) && ok;
    ok = dos_fclose(f) == 0 && ok;
    far_free(records);
    far_free(stream);
    if (!ok) {
        info_window("ERROR saving in", "Pixel Run Format", "File I/O error");
        return 0;
    }
    return 1;
}

int save_prf_prompt()
{
    char name[256];
    pointer_hide();
    if (!prompt_save_name(name, sizeof name, "Enter Filename to Save PRF as:", ".prf"))
        return 1;
    pointer_hide();
    close_bar();
    int16_t x1, y1, x2, y2;
    if (!select_rectangle(&x1, &y1, &x2, &y2)) {
        reopen_bar();
        return 0;
    }
    int16_t width = (int16_t)(x2 - x1 + 1), length = (int16_t)(y2 - y1 + 1);
    if (!adjust_prf_values(&width, &length, max_x - x1 + 1, max_y - y1 + 1)) {
        reopen_bar();
        return 0;
    }
    restore_image_colours();
    save_prf(name, x1, x1 + width - 1, y1, y1 + length - 1);
    force_ui_colours();
    reopen_bar();
    pointer_show();
    return 1;
}

// --- "Adjust PRF Values"

enum { WIDTH_UP, WIDTH_DOWN, WIDTH_UP_TEN, WIDTH_DOWN_TEN,
       LENGTH_UP, LENGTH_DOWN, LENGTH_UP_TEN, LENGTH_DOWN_TEN, ARROWS,
       ADJUST_DONE = 18, ADJUST_CANCEL = 19 };

static void show_sizes(int w, int l)
{
    char text[16];
    setfillstyle(EMPTY_FILL, 0);
    clear_cells(10, 14, 4);
    snprintf(text, sizeof text, "%-3d", w);
    text_at(10, 14, text);
    clear_cells(10, 23, 3);
    snprintf(text, sizeof text, "%-3d", l);
    text_at(10, 23, text);
    setcolor(draw_colour);
}

// One step of an arrow; the value stays within 1 .. largest.
static void step_size(int arrow, int *w, int *l, int largest_w, int largest_l)
{
    switch (arrow) {
    case WIDTH_UP: if (*w < largest_w) *w += 1; break;
    case WIDTH_DOWN: if (*w > 1) *w -= 1; break;
    case WIDTH_UP_TEN: if (*w < largest_w - 9) *w += 10; break;
    case WIDTH_DOWN_TEN: if (*w > 10) *w -= 10; break;
    case LENGTH_UP: if (*l < largest_l) *l += 1; break;
    case LENGTH_DOWN: if (*l > 1) *l -= 1; break;
    case LENGTH_UP_TEN: if (*l < largest_l - 9) *l += 10; break;
    case LENGTH_DOWN_TEN: if (*l > 10) *l -= 10; break;
    }
}

// Waits one repeat period, then asks whether the left button is still down.
static int still_held()
{
    delay_ms(REPEAT_MS);
    return mouse_left_down();
}

int adjust_prf_values(int16_t *width, int16_t *length, int largest_width, int largest_length)
{
    Button b[ARROWS + 2] = {
        {0, 0, 0, 0, 11, 12, "", WIDTH_UP, 5},
        {0, 0, 0, 0, 12, 12, "", WIDTH_DOWN, 6},
        {0, 0, 0, 0, 11, 14, "", WIDTH_UP_TEN, 5},
        {0, 0, 0, 0, 12, 14, "", WIDTH_DOWN_TEN, 6},
        {0, 0, 0, 0, 11, 21, "", LENGTH_UP, 5},
        {0, 0, 0, 0, 12, 21, "", LENGTH_DOWN, 6},
        {0, 0, 0, 0, 11, 23, "", LENGTH_UP_TEN, 5},
        {0, 0, 0, 0, 12, 23, "", LENGTH_DOWN_TEN, 6},
        {0, 0, 0, 0, 14, 11, " DONE ", ADJUST_DONE, 3},
        {0, 0, 0, 0, 14, 23, " CANCEL ", ADJUST_CANCEL, 3},
    };
    int w = *width, l = *length;

    pointer_hide();
    if (wopen(60, 50, 255, 122, 1, 1) < 0)
        return 0;
    text_at(7, 11, "Adjust PRF Values");
    text_at(9, 13, "Width    Length");
    for (Button &button : b)
        button_show(&button);
    show_sizes(w, l);
    pointer_show();
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);

    int result = -1;
    while (result < 0) {
        pointer_track();
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        for (const Button &button : b) {
            if (!button_hit(&button, x, y))
                continue;
            pointer_hide();
            if (button.value == ADJUST_DONE || button.value == ADJUST_CANCEL) {
                if (button_press(&button))
                    result = button.value == ADJUST_DONE;
            } else {
                invert_rect(button.x1, button.y1, button.x2, button.y2);
                do {
                    step_size(button.value, &w, &l, largest_width, largest_length);
                    show_sizes(w, l);
                } while (still_held());
                invert_rect(button.x1, button.y1, button.x2, button.y2);
            }
            pointer_show();
            break;
        }
    }
    pointer_hide();
    wclose();
    if (!result)
        return 0;
    *width = (int16_t)w;
    *length = (int16_t)l;
    return 1;
}

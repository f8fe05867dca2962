// Clip -> Paste: an XOR outline of the clip's size follows the mouse, kept
// inside the screen by the mouse range; a left click asks "Copy",
// "Average" or "Overlay" and pastes the clip there; a right click (or ESC)
// leaves. Several pastes can be made in one go.
//
// paste_rows reads the clip file a row at a time and combines it with the
// screen in bands of the fewest rows whose bytes pass 30,050, so that each
// band is one image block:
//   Copy     the clip's pixel
//   Average  (c + p) >> 1 where both are non-zero, else the non-zero one
//   Overlay  the clip's pixel unless it is 0 (index 0 is transparent)
// A short read at the end of the file is not an error (the row keeps what
// it can); a read error stops the paste and the bands already put stay.
#include "clipboard/clipboard.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"
#include "ui/pointer.h"

enum {
    ROW_BUFFER_BYTES = 1030,
    BAND_BYTES = 32001,
    STREAM_BUFFER_BYTES = 32001,
    STREAM_BUFFER_USED = 32000,
    BAND_THRESHOLD = 30050,
};

int paste_bands_put = 0;
int paste_last_band_rows = 0;

struct PasteBuffers {
    uint8_t *row;
    uint8_t *clip_band;
    char *stream;
    uint8_t *screen_band;
};

static void free_buffers(PasteBuffers *b)
{
    if (b->screen_band)
        far_free(b->screen_band);
    if (b->stream)
        far_free(b->stream);
    if (b->clip_band)
        far_free(b->clip_band);
    if (b->row)
        far_free(b->row);
    b->row = nullptr;
    b->clip_band = nullptr;
    b->stream = nullptr;
    b->screen_band = nullptr;
}

static void take_buffers(PasteBuffers *b)
{
    b->row = (uint8_t *)far_alloc(ROW_BUFFER_BYTES);
    b->clip_band = b->row ? (uint8_t *)far_alloc(BAND_BYTES) : nullptr;
    b->stream = b->clip_band ? (char *)far_alloc(STREAM_BUFFER_BYTES) : nullptr;
    b->screen_band = b->stream ? (uint8_t *)far_alloc(BAND_BYTES) : nullptr;
    if (!b->screen_band) {
        free_buffers(b);
        fatal_exit(out_of_memory_message);
    }
}

static void put_u16(uint8_t *p, int value)
{
    p[0] = (uint8_t)(value & 0xFF);
    p[1] = (uint8_t)((value >> 8) & 0xFF);
}

static uint8_t combine(int mode, uint8_t c, uint8_t p)
{
    if (mode == PASTE_AVERAGE) {
        if (c && p)
            return (uint8_t)((c + p) >> 1);
        return c ? c : p;
    }
    if (mode == PASTE_OVERLAY)
        return c ? c : p;
    return c;
}

// Combines the band's `rows` rows of `bytes` pixel bytes with the screen at
// (x1, top) and puts the result there.
static void paste_band(PasteBuffers *b, int x1, int x2, int top, int rows, long bytes, int mode)
{
    put_u16(b->clip_band + 2, rows - 1);
    getimage(x1, top, x2, top + rows - 1, b->screen_band);
    if (mode == PASTE_COPY) {
        memcpy(b->screen_band, b->clip_band, (size_t)bytes + 4);
    } else {
        uint8_t *c = b->clip_band + 4, *p = b->screen_band + 4;
        for (long i = 0; i < bytes; i++)
            p[i] = combine(mode, c[i], p[i]);
    }
    putimage(x1, top, b->screen_band, COPY_PUT);
    paste_bands_put++;
    paste_last_band_rows = rows;
}

int paste_rows(const char *file_name, int x1, int y1, int x2, int y2, int mode)
{
    int length = x2 - x1 + 1;
    paste_bands_put = 0;
    paste_last_band_rows = 0;
    // Rows longer than the row buffer cannot come from any screen mode.
    if (length < 1 || length > ROW_BUFFER_BYTES || y2 < y1)
        return 0;
    PasteBuffers b;
    take_buffers(&b);
    FILE *f = dos_fopen(file_name, "rb");
    if (!f) {
        info_window("Error reading", "File:", file_name);
        free_buffers(&b);
        return 0;
    }
    setvbuf(f, b.stream, _IOFBF, STREAM_BUFFER_USED);
    pointer_hide();
    rewind(f);
    memset(b.row, 0, ROW_BUFFER_BYTES);
    put_u16(b.clip_band, x2 - x1);
    put_u16(b.clip_band + 2, 0);
    int top = y1, rows = 0;
    long bytes = 0;
    bool failed = false;
    for (int y = y1; y <= y2; y++) {
        size_t got = dos_fread(b.row, 1, (size_t)length, f);
        if (got != (size_t)length && ferror(f)) {
            info_window("Disk Error!!!", "Error swaping. Disk", "may be full");
            failed = true;
            break;
        }
        memcpy(b.clip_band + 4 + bytes, b.row, (size_t)length);
        rows++;
        bytes += length;
        if (bytes > BAND_THRESHOLD) {
            paste_band(&b, x1, x2, top, rows, bytes, mode);
            top += rows;
            rows = 0;
            bytes = 0;
        }
    }
    if (!failed && rows > 0)
        paste_band(&b, x1, x2, top, rows, bytes, mode);
    dos_fclose(f);
    free_buffers(&b);
    return 1;
}

// The mouse range that keeps a clip w x h inside the screen; the driver
// counts 0..639 across the 320-wide mode.
static void confine_to_clip(int w, int h)
{
    int right = max_x <= 320 ? 639 - 2 * w : max_x - w;
    mouse_confine(0, 0, right, max_y - h);
}

static void outline(int x, int y, int w, int h)
{
    rectangle(x, y, x + w, y + h);
}

static int clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

int clip_paste()
{
    static const char *const modes[] = {"Copy", "Average", "Overlay", ""};
    if (!clip_present)
        return 0;
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    pointer_hide();
    setcolor(255);
    int w = clip_x2 - clip_x1, h = clip_y2 - clip_y1;
    if (w > max_x || h > max_y) {
        info_window("CLIP image is", "to large to for", "the screen");
        setcolor(draw_colour);
        return 0;
    }
    setwritemode(XOR_PUT);
    confine_to_clip(w, h);
    int ox = clip_x1, oy = clip_y1;
    outline(ox, oy, w, h);
    for (;;) {
        int buttons, px, py;
        mouse_position(&buttons, &px, &py);
        if (px != ox || py != oy) {
            outline(ox, oy, w, h);
            outline(px, py, w, h);
            ox = px;
            oy = py;
        }
        int left, qx, qy;
        mouse_buttons(0, &left, &qx, &qy);
        if (left) {
            outline(ox, oy, w, h);
            setwritemode(COPY_PUT);
            bar_switch_enabled = 0;
            mouse_confine_full_screen();
            mouse_move_to(80 << hires_shift, 25 << hires_shift);
            int choice = pull_down(modes, 5);
            confine_to_clip(w, h);
            bar_switch_enabled = 1;
            pointer_hide();
            if (choice >= PASTE_COPY && choice <= PASTE_OVERLAY) {
                // The range keeps presses inside; a press queued before it
                // was set must not put the clip off the screen either.
                qx = clamp(qx, 0, max_x - w);
                qy = clamp(qy, 0, max_y - h);
                paste_rows(clip_spill_name, qx, qy, qx + w, qy + h, choice);
            }
            setwritemode(XOR_PUT);
            setcolor(255);
            outline(ox, oy, w, h);
        }
        if (right_clicks()) {
            outline(ox, oy, w, h);
            break;
        }
    }
    mouse_confine_full_screen();
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    return 1;
}

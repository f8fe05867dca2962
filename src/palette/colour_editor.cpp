// The colour editor, drawn over the upper left corner of the picture.
//
// Set Color: pick a colour from the grid of all 256 entries or from the
// picture, nudge its red, green and blue, rotate the whole palette (",", ".",
// "<", ">" or the buttons below the editor), blend a range of entries, or
// hide the editor to pick from the whole picture. Block: the red, green and
// blue controls add an offset to every entry of the palette the editor
// started with.
//
// Entries 0 and 255 are held black and white while the editor is up; their
// real values are the saved image colours, which are what the editor shows
// and changes for them. The palette at entry (P) is what CANCEL restores;
// rotations and blends work on a second copy (W) that does not follow the
// single-entry nudges.
#include "palette/colour_editor.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/clock.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/speaker.h"
#include "palette/colour_range.h"
#include "palette/dac.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

int16_t blend_low = 0, blend_high = 255;

enum { NUDGE_REPEAT_MS = 70, OFFSET_LIMIT = 64 };

struct Box { int x1, y1, x2, y2; };

// Layout rectangles of the 320 x 200 design; shifted when used.
static const Box grid_frame = {2, 2, 128, 91};
static const Box grid_hit = {4, 4, 127, 87};
static const Box done_box = {8, 110, 54, 120};
static const Box cancel_box = {65, 110, 126, 120};
static const Box blend_box = {8, 94, 62, 104};
static const Box hide_box = {73, 94, 118, 104};
static const Box slider[3] = {{132, 16, 152, 97}, {156, 16, 176, 97}, {179, 16, 199, 97}};

struct Editor {
    int whole;            // 1 Set Color, 0 Block
    Palette *entry;       // P: the palette at entry
    Palette *work;        // W: follows rotations and blends
    int c;                // the current colour
    int shown[3];         // values whose ticks are on the screen, -1 none
    int offset[3];        // Block: dR, dG, dB
};

static int sh(int v) { return v << hires_shift; }

static Box shifted(const Box &b)
{
    Box r = {sh(b.x1), sh(b.y1), sh(b.x2), sh(b.y2)};
    return r;
}

static int in_box(const Box &b, int x, int y)
{
    Box s = shifted(b);
    return x >= s.x1 && x <= s.x2 && y >= s.y1 && y <= s.y2;
}

static void frame_box(const Box &b)
{
    Box s = shifted(b);
    setcolor(255);
    rectangle(s.x1, s.y1, s.x2, s.y2);
    setcolor(draw_colour);
}

static Box up_box(int k)
{
    Box b = {slider[k].x1, 16, slider[k].x2, 23};
    return b;
}

static Box down_box(int k)
{
    Box b = {slider[k].x1, 90, slider[k].x2, 97};
    return b;
}

// A small arrow inside an up or down box.
static void arrow_in(const Box &b, int up)
{
    Box s = shifted(b);
    int mid = (s.x1 + s.x2) / 2;
    int top = s.y1 + 2, bottom = s.y2 - 2;
    setcolor(255);
    for (int row = 0; row <= bottom - top; row++) {
        int half = row * 2 / 3;
        int y = up ? top + row : bottom - row;
        line(mid - half, y, mid + half, y);
    }
    setcolor(draw_colour);
}

// The colour the editor shows for entry c: the saved image colour for the
// two guarded entries, the DAC's own value for the others.
static void displayed_rgb(int c, int rgb[3])
{
    if (c == 0 || c == 255) {
        restore_image_colours();
        read_dac_entry(c, &rgb[0], &rgb[1], &rgb[2]);
        force_ui_colours();
    } else {
        read_dac_entry(c, &rgb[0], &rgb[1], &rgb[2]);
    }
}

static void draw_tick(int k, int value, int colour)
{
    Box s = shifted(slider[k]);
    int y = sh(88 - value);
    setcolor(colour);
    line(s.x1 + 1, y, s.x2 - 1, y);
    setcolor(draw_colour);
}

static void show_values(Editor &e)
{
    int rgb[3];
    for (int k = 0; k < 3; k++)
        if (e.shown[k] >= 0)
            draw_tick(k, e.shown[k], 0);
    displayed_rgb(e.c, rgb);
    char text[16];
    setfillstyle(SOLID_FILL, 0);
    clear_cells(10, 13, 3);
    snprintf(text, sizeof text, "%3d", e.c);
    text_at(10, 13, text);
    clear_cells(13, 17, 8);
    snprintf(text, sizeof text, "%2d %2d %2d", rgb[0], rgb[1], rgb[2]);
    text_at(13, 17, text);
    for (int k = 0; k < 3; k++) {
        e.shown[k] = rgb[k];
        draw_tick(k, rgb[k], 255);
    }
}

static void select_colour(Editor &e, int c)
{
    e.c = c;
    setfillstyle(SOLID_FILL, c);
    bar(sh(6), sh(84), sh(100 + hires_shift), sh(89));
    show_values(e);
}

static void draw_swatches()
{
    int s = hires_shift;
    for (int k = 0; k < 256; k++) {
        int col = k % 20, row = k / 20;
        setfillstyle(SOLID_FILL, k);
        bar(sh(6 + 6 * col), sh(6 + 6 * row), sh(10 + 6 * col + s), sh(10 + 6 * row + s));
    }
}

static void draw_editor(Editor &e)
{
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, sh(203), sh(122));
    setcolor(255);
    rectangle(0, 0, sh(203), sh(122));
    setcolor(draw_colour);
    text_at(14, 2, "DONE");
    text_at(14, 9, "CANCEL");
    if (e.whole) {
        text_at(12, 2, "BLEND");
        text_at(12, 10, "HIDE");
    }
    text_at(1, 17, "R  G  B");
}

static void frame_everything(const Editor &e)
{
    frame_box(grid_frame);
    for (int k = 0; k < 3; k++) {
        frame_box(slider[k]);
        frame_box(up_box(k));
        frame_box(down_box(k));
        arrow_in(up_box(k), 1);
        arrow_in(down_box(k), 0);
    }
    frame_box(done_box);
    frame_box(cancel_box);
    if (e.whole) {
        frame_box(blend_box);
        frame_box(hide_box);
    }
}

// Rotates W once, or until a key or a click (direction 1: every colour one
// index lower).
static void rotate(Editor &e, int direction, int repeat)
{
    restore_image_colours();
    pointer_hide();
    if (!repeat) {
        flush_input();
        move_palette(direction, *e.work);
    } else {
        for (;;) {
            move_palette(direction, *e.work);
            if (read_key() || right_clicks() || left_clicks())
                break;
        }
    }
    guard_ui_colours();
    show_values(e);
    pointer_show();
}

void blend_entries(int low, int high, Palette &work)
{
    restore_image_colours();
    Palette *b = (Palette *)far_alloc(1024);
    if (!b)
        fatal_exit("Out of memory");
    read_dac_palette(*b);
    int n = high - low;
    if (n > 0 && low >= 0 && high <= 255) {
        for (int k = 0; k < 3; k++) {
            float step = (float)(b->rgb[high][k] - b->rgb[low][k]) / (float)n;
            float sum = step;
            for (int j = low + 1; j < high; j++) {
                b->rgb[j][k] = (uint8_t)(int)((float)b->rgb[low][k] + sum);
                sum += step;
            }
        }
    }
    write_dac_palette(*b);
    work = *b;
    far_free(b);
    guard_ui_colours();
}

// Set Color: one step of one component of entry c, wrapping within 0..63.
static void nudge_entry(Editor &e, int k, int delta)
{
    int guarded = e.c == 0 || e.c == 255;
    if (guarded)
        restore_image_colours();
    int rgb[3];
    read_dac_entry(e.c, &rgb[0], &rgb[1], &rgb[2]);
    rgb[k] = (rgb[k] + delta + 64) % 64;
    write_dac_entry(e.c, rgb[0], rgb[1], rgb[2]);
    // For 0 and 255 this records the new value as the image's colour and
    // puts black and white back.
    if (guarded)
        guard_ui_colours();
}

// Block: one step of one offset, then the whole palette rebuilt from P.
static void nudge_block(Editor &e, int k, int delta)
{
    if (delta > 0 && e.offset[k] < OFFSET_LIMIT)
        e.offset[k]++;
    else if (delta < 0 && e.offset[k] >= -(OFFSET_LIMIT - 1))
        e.offset[k]--;
    restore_image_colours();
    Palette p = *e.entry;
    for (int i = 0; i < 256; i++) {
        for (int j = 0; j < 3; j++) {
            if (e.offset[j] == 0)
                continue;
            int v = e.entry->rgb[i][j] + e.offset[j];
            p.rgb[i][j] = (uint8_t)(v < 0 ? 0 : v > 63 ? 63 : v);
        }
    }
    write_dac_palette(p);
    guard_ui_colours();
}

static void hold_nudge(Editor &e, const Box &b, int k, int delta)
{
    Box s = shifted(b);
    pointer_hide();
    invert_rect(s.x1, s.y1, s.x2, s.y2);
    do {
        if (e.whole)
            nudge_entry(e, k, delta);
        else
            nudge_block(e, k, delta);
        show_values(e);
        delay_ms(NUDGE_REPEAT_MS);
    } while (mouse_left_down());
    invert_rect(s.x1, s.y1, s.x2, s.y2);
    pointer_show();
}

// HIDE: the editor is put aside so the whole picture shows; left presses
// pick colours from it until the right button or Esc.
static void hide_and_pick(Editor &e)
{
    flush_input();
    pointer_hide();
    // The editor is kept in two windows while the picture shows; without
    // room for both it stays where it is.
    if (wopen(0, 70, 203, 140, 0, 0) < 0) {
        pointer_show();
        return;
    }
    if (wopen(0, 0, 203, 70, 0, 0) < 0) {
        wclose();
        pointer_show();
        return;
    }
    big_copy(0, 0);
    pointer_show();
    while (!right_clicks()) {
        pointer_track();
        int count, x, y;
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        speaker_tone(100, 20);
        pointer_hide();
        int buttons;
        mouse_position(&buttons, &x, &y);
        e.c = (int)getpixel(x, y);
        pointer_show();
    }
    pointer_hide();
    wclose();
    wclose();
    select_colour(e, e.c);
    pointer_show();
}

static void run_button(Editor &e, Button &b, int key)
{
    if (!button_press(&b))
        return;
    if (key == '<')
        rotate(e, 1, 1);
    else if (key == ',')
        rotate(e, 1, 0);
    else if (key == '.')
        rotate(e, 0, 0);
    else
        rotate(e, 0, 1);
}

int colour_editor(int whole)
{
    Editor e;
    memset(&e, 0, sizeof e);
    e.whole = whole ? 1 : 0;
    e.shown[0] = e.shown[1] = e.shown[2] = -1;
    int start_colour = draw_colour & 255;
    int below = e.whole ? 140 : 122;

    pointer_hide();
    if (!big_save(0, 0, sh(203), sh(below + (e.whole ? 1 : 0)))) {
        pointer_show();
        return 0;
    }
    draw_editor(e);
    Button rotation[4] = {
        {0, 0, 0, 0, 17, 5, "<<", 0, 3},
        {0, 0, 0, 0, 17, 8, "<", 0, 3},
        {0, 0, 0, 0, 17, 11, ">", 0, 3},
        {0, 0, 0, 0, 17, 13, ">>", 0, 3},
    };
    static const int rotation_key[4] = {'<', ',', '.', '>'};
    // Without room for their window the rotation buttons are not offered.
    int rotating = e.whole && wopen(18, 122, 108, 140, 1, 1) >= 0;
    if (rotating)
        for (Button &b : rotation)
            button_show(&b);

    restore_image_colours();
    e.entry = (Palette *)far_alloc(1024);
    if (!e.entry)
        fatal_exit("bad alloc in set color");
    read_dac_palette(*e.entry);
    e.work = (Palette *)far_alloc(1024);
    if (!e.work)
        fatal_exit("bad alloc in set color");
    *e.work = *e.entry;
    guard_ui_colours();

    draw_swatches();
    select_colour(e, start_colour);
    frame_everything(e);
    flush_input();
    pointer_show();

    int cancelled = 0;
    for (;;) {
        pointer_track();
        int count, x, y;
        mouse_buttons(0, &count, &x, &y);
        int key = read_key();
        if (rotating && (key == ',' || key == '.'))
            rotate(e, key == ',' ? 1 : 0, 0);
        else if (rotating && (key == '<' || key == '>'))
            rotate(e, key == '<' ? 1 : 0, 1);
        if (!count)
            continue;

        if (rotating) {
            int hit = -1;
            for (int i = 0; i < 4; i++)
                if (button_hit(&rotation[i], x, y))
                    hit = i;
            if (hit >= 0) {
                run_button(e, rotation[hit], rotation_key[hit]);
                continue;
            }
        }
        if (in_box(grid_hit, x, y)) {
            pointer_hide();
            int v = (int)getpixel(x, y);
            Box first = {6, 6, 10 + hires_shift, 10 + hires_shift};
            if (v != 0 || in_box(first, x, y))
                select_colour(e, v);
            pointer_show();
            continue;
        }
        int nudged = 0;
        for (int k = 0; k < 3 && !nudged; k++) {
            if (in_box(up_box(k), x, y)) {
                hold_nudge(e, up_box(k), k, 1);
                nudged = 1;
            } else if (in_box(down_box(k), x, y)) {
                hold_nudge(e, down_box(k), k, -1);
                nudged = 1;
            }
        }
        if (nudged)
            continue;
        if (e.whole && in_box(blend_box, x, y)) {
            if (pick_colour_range(blend_low, blend_high, 0))
                blend_entries(blend_low, blend_high, *e.work);
            pointer_hide();
            show_values(e);
            pointer_show();
            continue;
        }
        if (e.whole && in_box(hide_box, x, y)) {
            hide_and_pick(e);
            continue;
        }
        if (in_box(done_box, x, y))
            break;
        if (in_box(cancel_box, x, y)) {
            cancelled = 1;
            break;
        }
        if (y > sh(below) || (x > sh(203) && y < sh(123))) {
            pointer_hide();
            select_colour(e, (int)getpixel(x, y));
            pointer_show();
        }
    }
    if (cancelled) {
        apply_palette(*e.entry);
        e.c = start_colour;
    }

    pointer_hide();
    far_free(e.work);
    far_free(e.entry);
    if (rotating)
        wclose();
    big_copy(0, 0);
    big_free();
    draw_colour = (int16_t)e.c;
    setcolor(draw_colour);
    pointer_show();
    return 1;
}

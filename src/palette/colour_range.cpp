// The colour range picker, shared by cycling, the colour editor's blend, the
// gradient fill and the fractal generators.
//
// The strip draws palette index i at x = i + 1, so the markers are held as
// strip positions L = low + 1 and H = high + 1. Everything is laid out in
// screen pixels for both the 320-wide screen and the larger ones (shift 1).
#include "palette/colour_range.h"

#include <cstdio>

#include "machine/clock.h"
#include "machine/graphics.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

// Holds the picker's screen geometry for one resolution shift; layout_for_shift fills it and every
// drawing and hit-testing helper reads it. pick_colour_range opens a window, has draw_picker lay
// out the strip, markers, bars and arrow boxes, then polls the mouse. A left press on a marker or
// bar hands the shared L and H to drag_marker, on an arrow box to hold_arrow, and on DONE copies
// them back to the caller. Both helpers change L or H only through move_marker, which redraws that
// marker and the two figures.
struct RangeLayout {
    int s;
    int strip_bottom;             // 20 * 2^s, also the pointer's parking row
    int marker_top, marker_bottom;
    int done_x1, done_y1, done_x2, done_y2;
    int y1, y2;                   // the bars and arrow boxes
    int figure_col;
};

static RangeLayout layout_for_shift(int s)
{
    RangeLayout r;
    r.s = s;
    r.strip_bottom = 20 << s;
    r.marker_top = s ? 41 : 21;
    r.marker_bottom = s ? 75 : 38;
    if (s) {
        r.done_x1 = 264; r.done_y1 = 8; r.done_x2 = 372; r.done_y2 = 36;
    } else {
        r.done_x1 = 268; r.done_y1 = 4; r.done_x2 = 306; r.done_y2 = 18;
    }
    r.y1 = 40 << s;
    r.y2 = 48 << s;
    // Column 34 at shift 0, 18 at shift 1.
    r.figure_col = 34 - 16 * s;
    return r;
}

static int inside(int x, int y, int x1, int y1, int x2, int y2)
{
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

static void draw_marker(const RangeLayout &r, int x, int colour)
{
    setcolor(colour);
    // The marker is a one-pixel vertical line under the strip at the marker's strip position.
    line(x, r.marker_top, x, r.marker_bottom);
    setcolor(draw_colour);
}

static void write_figures(const RangeLayout &r, int L, int H)
{
    char text[12];
    clear_cells(3, r.figure_col, 3);
    // Strip positions are one more than palette indices, so the figures show L - 1 and H - 1.
    snprintf(text, sizeof text, "%d", L - 1);
    text_at(3, r.figure_col, text);
    clear_cells(4, r.figure_col, 3);
    snprintf(text, sizeof text, "%d", H - 1);
    text_at(4, r.figure_col, text);
}

// Moves one marker from *pos to x, erasing the old line first.
static void move_marker(const RangeLayout &r, int *pos, int x, int L_or_H_other, int is_low)
{
    // Drawing the old line in colour 0 erases it before the new one is drawn in 255.
    draw_marker(r, *pos, 0);
    *pos = x;
    draw_marker(r, *pos, 255);
    if (is_low)
        write_figures(r, *pos, L_or_H_other);
    else
        write_figures(r, L_or_H_other, *pos);
}

static void draw_picker(const RangeLayout &r, int L, int H)
{
    // Entry i goes at x = i + 1, so x 1..256 covers all 256 entries.
    for (int i = 0; i < 256; i++) {
        setcolor(i);
        line(i + 1, 3, i + 1, r.strip_bottom);
    }
    setcolor(255);
    rectangle(r.done_x1, r.done_y1, r.done_x2, r.done_y2);
    rectangle(12, r.y1, 116, r.y2);
    rectangle(139, r.y1, 245, r.y2);
    static const int arrow_x1[4] = {2, 116, 129, 245};
    static const int arrow_x2[4] = {12, 127, 139, 256};
    static const char *const arrow_label[4] = {"<", ">", "<", ">"};
    // At shift 0 the arrow labels are nudged 3 pixels right.
    int label_dx = r.s ? 0 : 3;
    for (int i = 0; i < 4; i++) {
        setcolor(255);
        rectangle(arrow_x1[i], r.y1, arrow_x2[i], r.y2);
        outtextxy(arrow_x1[i] + label_dx, r.y1 + 1, arrow_label[i]);
    }
    draw_marker(r, L, 255);
    draw_marker(r, H, 255);
    write_figures(r, L, H);
    text_at(1, r.done_x1 / cell_width + 1, "DONE");
    setcolor(draw_colour);
}

// Follows the pointer with one marker until the next left press.
static void drag_marker(const RangeLayout &r, int *L, int *H, int is_low, int lowest)
{
    pointer_hide();
    while (!left_clicks()) {
        int buttons, x, y;
        mouse_position(&buttons, &x, &y);
        // The low marker stays between lowest + 1 and H - 2, and the high one between L + 2 and
        // 256, so high - low is at least 2 and high is at most 255. With H = 100 the low marker
        // stops at x 98, index 97.
        int lo = is_low ? lowest + 1 : *L + 2;
        int hi = is_low ? *H - 2 : 256;
        int clamped = x;
        if (clamped > hi)
            clamped = hi;
        if (clamped < lo)
            clamped = lo;
        // A clamped pointer is sent back to the limit on the parking row, so it cannot run ahead
        // of the marker.
        if (clamped != x)
            mouse_move_to(clamped, r.strip_bottom);
        int *pos = is_low ? L : H;
        if (clamped != *pos)
            move_marker(r, pos, clamped, is_low ? *H : *L, is_low);
    }
    flush_input();
    pointer_show();
}

// Steps one marker while the left button stays down on an arrow box.
static void hold_arrow(const RangeLayout &r, int *L, int *H, int which)
{
    pointer_hide();
    while (mouse_left_down()) {
        // Each arrow stops at its limit by leaving the loop; arrow 0 goes down to index 0 whatever
        // lowest is.
        if (which == 0 && *L > 1)
            move_marker(r, L, *L - 1, *H, 1);
        else if (which == 1 && *L + 2 < *H)
            move_marker(r, L, *L + 1, *H, 1);
        else if (which == 2 && *H - 2 > *L)
            move_marker(r, H, *H - 1, *L, 0);
        else if (which == 3 && *H < 256)
            move_marker(r, H, *H + 1, *L, 0);
        else
            break;
        // At 70 ms per step, holding an arrow moves a marker about 14 entries a second.
        delay_ms(70);
    }
    pointer_show();
}

int pick_colour_range(int16_t &low, int16_t &high, int lowest)
{
    RangeLayout r = layout_for_shift(hires_shift);
    int L = low + 1;
    int H = high + 1;

    pointer_hide();
    // The window is 190 wide at shift 1 and 319 wide at shift 0; if it cannot open, nothing is
    // drawn and the result is 0.
    if ((r.s ? wopen(0, 0, 190, 50, 1, 1) : wopen(0, 0, 319, 50, 1, 1)) < 0) {
        pointer_show();
        return 0;
    }
    draw_picker(r, L, H);
    int count, x, y;
    // These reads, for the left and then the right button, take up any earlier press counts, so
    // old clicks cannot pick anything.
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    mouse_move_to(150, r.strip_bottom);
    pointer_show();

    static const int arrow_x1[4] = {2, 116, 129, 245};
    static const int arrow_x2[4] = {12, 127, 139, 256};
    int result = -1;
    while (result < 0) {
        pointer_track();
        // A right press ends the picker with result 0, leaving low and high as they were.
        mouse_buttons(1, &count, &x, &y);
        if (count) {
            result = 0;
            break;
        }
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        // The marker hit area is the single column at the marker's x, from marker_top to
        // marker_bottom.
        if (inside(x, y, L, r.marker_top, L, r.marker_bottom)) {
            flush_input();
            drag_marker(r, &L, &H, 1, lowest);
        }
        if (inside(x, y, H, r.marker_top, H, r.marker_bottom)) {
            flush_input();
            drag_marker(r, &L, &H, 0, lowest);
        }
        if (inside(x, y, r.done_x1, r.done_y1, r.done_x2, r.done_y2)) {
            flush_input();
            // The caller's variables are written only here.
            high = (int16_t)(H - 1);
            low = (int16_t)(L - 1);
            result = 1;
            break;
        }
        if (inside(x, y, 12, r.y1, 116, r.y2)) {
            flush_input();
            // Clicking a bar first moves the pointer onto its marker so the drag starts from where
            // the marker is.
            mouse_move_to(L, r.strip_bottom);
            drag_marker(r, &L, &H, 1, lowest);
        }
        if (inside(x, y, 139, r.y1, 245, r.y2)) {
            flush_input();
            mouse_move_to(H, r.strip_bottom);
            drag_marker(r, &L, &H, 0, lowest);
        }
        for (int i = 0; i < 4; i++) {
            if (inside(x, y, arrow_x1[i], r.y1, arrow_x2[i], r.y2)) {
                flush_input();
                hold_arrow(r, &L, &H, i);
            }
        }
    }
    pointer_hide();
    wclose();
    return result;
}

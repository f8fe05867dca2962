// The flood fill tool ("FLD FILL" in the tool box).
//
// The tool first shows the FLOOD INFORMATION dialog, then fills the
// 4-connected area of one colour under every left click until the right
// button ends it. "Regular" fills in the drawing colour; "Gradient" (indices
// 1..255) and "Pick C-Span" (a span the user picks) paint a horizontal,
// vertical or circular ramp of palette indices, started at the low or the
// high end, and "Shaggy" nudges each pixel one index up or down at random.
// The right button or ESC stops a fill part way; what is filled stays.
//
// The settings below live for the whole run.
#include <cmath>
#include <cstdint>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/clock.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "paint/paint_settings.h"
#include "palette/colour_range.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// The values are the indices of the dialog's controls.
enum { FILL_REGULAR = 6, FILL_GRADIENT = 7, FILL_SPAN = 8, RAMP_LOW = 9, RAMP_HIGH = 10 };
enum { DIR_HORIZONTAL = 0, DIR_VERTICAL = 1, DIR_CIRCULAR = 2 };

int16_t flood_type = FILL_REGULAR;
int16_t flood_direction = DIR_HORIZONTAL;
int16_t flood_span_low = 0;
int16_t flood_span_high = 255;
int16_t flood_shaggy = 1;
int16_t flood_ramp_start = RAMP_HIGH;

int flood_dialog();
int jw_floodfill(int x, int y);
int fill(int x, int y);
void fill_pixel(int x, int y);
uint16_t isqrt32(uint32_t d);

enum { ROW_RAMP = 1024, COLUMN_RAMP = 2048, STACK_ENTRIES = 8000 };

// What one fill works with: the seed and the two ramps.
static unsigned seed_colour;
static int16_t seed_x, seed_y;
static int16_t *row_ramp;
static int16_t *column_ramp;

struct Span {
    int16_t y, xl, xr, dy;
};

// --- the dialog

enum { FLOOD_CONTROLS = 11 };

static const Button flood_templates[FLOOD_CONTROLS] = {
    {0, 0, 0, 0, 9, 17, "Horizontal", 0, 1},
    {0, 0, 0, 0, 10, 17, "Vertical", 1, 1},
    {0, 0, 0, 0, 11, 17, "Circular", 2, 1},
    {0, 0, 0, 0, 13, 17, "Shaggy", 0, 1},
    {0, 0, 0, 0, 15, 15, "CONTINUE", 2, 3},
    {0, 0, 0, 0, 15, 25, "CANCEL", 3, 3},
    {0, 0, 0, 0, 5, 18, "Regular", 6, 1},
    {0, 0, 0, 0, 6, 18, "Gradient", 7, 1},
    {0, 0, 0, 0, 7, 18, "Pick C-Span", 8, 1},
    {0, 0, 0, 0, 12, 17, "Low", 9, 1},
    {0, 0, 0, 0, 12, 23, "High", 10, 1},
};

static void clear_mark(const Button &b)
{
    int s = hires_shift;
    setfillstyle(EMPTY_FILL, 0);
    bar(b.x1 + 2 * s + 1, b.y1 + 2 * s + 1, b.x2 - 2 * s - 1, b.y2 - 2 * s - 1);
}

static void mark(const Button &b) { radio_mark(b.x1, b.y1); }

static int inside(const Button &b, int x, int y)
{
    return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
}

// Moves a group's mark from its current choice to control `chosen`; each
// setting holds the index of its chosen control.
static void choose(const Button *b, int16_t *setting, int chosen)
{
    pointer_hide();
    int current = *setting;
    if (current >= 0 && current < FLOOD_CONTROLS)
        clear_mark(b[current]);
    mark(b[chosen]);
    *setting = (int16_t)chosen;
    pointer_show();
}

int flood_dialog()
{
    int s = hires_shift;
    Button b[FLOOD_CONTROLS];
    char heading[32];

    pointer_hide();
    if (!big_save(92 << s, 10, 242 << s, 124 << s)) {
        pointer_show();
        return 0;
    }
    setfillstyle(SOLID_FILL, 0);
    bar(92 << s, 10, 242 << s, 124 << s);
    setcolor(255);
    rectangle(92 << s, 10, 242 << s, 124 << s);
    setcolor(draw_colour);
    for (int i = 0; i < FLOOD_CONTROLS; i++) {
        b[i] = flood_templates[i];
        button_show(&b[i]);
    }

    int n = 0;
    for (int i = 0; i < 5; i++)
        heading[n++] = (char)196;
    for (const char *p = " TYPE "; *p; p++)
        heading[n++] = *p;
    for (int i = 0; i < 6; i++)
        heading[n++] = (char)196;
    heading[n] = 0;
    text_at(3, 12, heading);
    n = 0;
    for (int i = 0; i < 3; i++)
        heading[n++] = (char)196;
    for (const char *p = " DIRECTION "; *p; p++)
        heading[n++] = *p;
    for (int i = 0; i < 3; i++)
        heading[n++] = (char)196;
    heading[n] = 0;
    text_at(7, 12, heading);
    text_at(2, 13, "FLOOD INFORMATION");

    if (flood_shaggy)
        mark(b[3]);
    if (flood_direction >= 0 && flood_direction <= 2)
        mark(b[flood_direction]);
    if (flood_type >= FILL_REGULAR && flood_type <= FILL_SPAN)
        mark(b[flood_type]);
    if (flood_ramp_start == RAMP_LOW || flood_ramp_start == RAMP_HIGH)
        mark(b[flood_ramp_start]);
    // radio_mark leaves the fill empty and black: the clearing bar of a
    // mark that moves uses it.

    flush_input();
    mouse_move_to(b[6].x2 + 3, b[6].y1 + 2);
    pointer_show();

    int result = -1;
    while (result < 0) {
        int count, x, y;
        pointer_track();
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        for (int i = 0; i < FLOOD_CONTROLS && result < 0; i++) {
            if (!inside(b[i], x, y))
                continue;
            if (i <= 2) {
                choose(b, &flood_direction, i);
            } else if (i == 3) {
                pointer_hide();
                clear_mark(b[3]);
                flood_shaggy = !flood_shaggy;
                if (flood_shaggy)
                    mark(b[3]);
                pointer_show();
            } else if (i == 4) {
                if (button_press(&b[4]) == 1)
                    result = 1;
            } else if (i == 5) {
                if (button_press(&b[5]) == 1)
                    result = 0;
            } else if (i <= 8) {
                choose(b, &flood_type, i);
                if (i == FILL_SPAN) {
                    pick_colour_range(flood_span_low, flood_span_high, 0);
                    setcolor(255);
                    setfillstyle(EMPTY_FILL, 0);
                }
            } else {
                choose(b, &flood_ramp_start, i);
            }
        }
    }

    pointer_hide();
    big_copy(92 << s, 10);
    big_free();
    flush_input();
    setcolor(draw_colour);
    return result;
}

// --- the fill

uint16_t isqrt32(uint32_t d)
{
    uint32_t remainder = 0, root = 0;
    for (int i = 0; i < 16; i++) {
        remainder = (remainder << 2) | (d >> 30);
        d <<= 2;
        root <<= 1;
        if (2 * root + 1 <= remainder) {
            remainder -= 2 * root + 1;
            root++;
        }
    }
    return (uint16_t)root;
}

void fill_pixel(int x, int y)
{
    if (flood_type != FILL_GRADIENT && flood_type != FILL_SPAN) {
        putpixel(x, y, draw_colour);
        return;
    }
    int c;
    if (flood_direction == DIR_HORIZONTAL) {
        c = column_ramp[x];
    } else if (flood_direction == DIR_VERTICAL) {
        c = row_ramp[y];
    } else {
        int32_t dx = x - seed_x, dy = y - seed_y;
        uint32_t d = (uint32_t)(dx * dx + dy * dy);
        int r = coprocessor_present() ? (int)std::sqrt((double)d) : isqrt32(d);
        c = column_ramp[r + 1];
    }
    if (flood_shaggy) {
        int r = random15();
        if (r > 22000 && c > 1)
            c--;
        else if (r < 13000 && c < 255)
            c++;
    }
    putpixel(x, y, c);
}

// Ramps and Shaggy can paint a pixel in the seed colour itself; without a
// record of what was painted, such pixels look unfilled for ever and the
// fill would go round them until the right button. Ramped fills therefore
// keep one bit per screen pixel when the far heap has room for it; without
// it they fall back to judging by colour alone.
static uint8_t *painted;
static int painted_stride;

static int matches(int x, int y)
{
    if (painted && (painted[(long)y * painted_stride + (x >> 3)] & (0x80 >> (x & 7))))
        return 0;
    return getpixel(x, y) == seed_colour;
}

static void paint(int x, int y)
{
    fill_pixel(x, y);
    if (painted)
        painted[(long)y * painted_stride + (x >> 3)] |= (uint8_t)(0x80 >> (x & 7));
}

static Span *stack_base, *stack_top;

// A run whose next row would leave the screen, or that finds the stack
// full, is dropped.
static void push_span(int y, int xl, int xr, int dy)
{
    if (stack_top < stack_base + STACK_ENTRIES && y + dy >= 0 && y + dy <= max_y)
        *stack_top++ = Span{(int16_t)y, (int16_t)xl, (int16_t)xr, (int16_t)dy};
}

// Heckbert's span seed fill over the whole screen, with an explicit stack of
// runs still to be looked at from their neighbouring row.
int fill(int x, int y)
{
    int mx = max_x, my = max_y;
    Span *stack = (Span *)far_alloc((uint32_t)STACK_ENTRIES * sizeof(Span));
    if (!stack)
        fatal_exit("Alloc error in fill");
    for (int i = 0; i < STACK_ENTRIES; i++)
        stack[i] = Span{0, 0, 0, 0};
    stack_base = stack;
    stack_top = stack;
    painted = nullptr;
    if (flood_type == FILL_GRADIENT || flood_type == FILL_SPAN) {
        painted_stride = (mx + 8) >> 3;
        uint32_t bytes = (uint32_t)painted_stride * (uint32_t)(my + 1);
        painted = (uint8_t *)far_alloc(bytes);
        if (painted)
            for (uint32_t i = 0; i < bytes; i++)
                painted[i] = 0;
    }

    if (x >= 0 && x <= mx && y >= 0 && y <= my && matches(x, y)) {
        push_span(y, x, x, 1);
        push_span(y + 1, x, x, -1);
        int stopped = 0;
        while (stack_top > stack && !stopped) {
            Span *sp = --stack_top;
            int x1 = sp->xl, x2 = sp->xr, dy = sp->dy;
            int row = sp->y + dy;
            int l;
            for (x = x1; x >= 0 && matches(x, row); x--)
                paint(x, row);
            if (right_clicks())
                break;
            if (x >= x1)
                goto skip;
            l = x + 1;
            if (l < x1)
                push_span(row, l, x1 - 1, -dy);
            x = x1 + 1;
            do {
                for (; x <= mx && matches(x, row); x++)
                    paint(x, row);
                push_span(row, l, x - 1, dy);
                if (right_clicks()) {
                    stopped = 1;
                    break;
                }
                if (x > x2 + 1)
                    push_span(row, x2 + 1, x - 1, -dy);
            skip:
                for (x++; x <= x2 && !matches(x, row); x++) {
                }
                l = x;
            } while (x <= x2);
        }
    }
    if (painted)
        far_free(painted);
    painted = nullptr;
    far_free(stack);
    return 1;
}

// Fills ramp[0..last] from low to high (or back) in proportion to i / span.
static void linear_ramp(int16_t *ramp, int last, int low, int diff)
{
    for (int i = 0; i <= last; i++) {
        double step = flood_ramp_start == RAMP_HIGH ? (double)(last - i) : (double)i;
        ramp[i] = (int16_t)(step / last * diff + low);
    }
}

int jw_floodfill(int x, int y)
{
    pointer_hide();
    seed_colour = getpixel(x, y);
    seed_random((uint32_t)clock_seconds());
    int ramped = flood_type == FILL_GRADIENT || flood_type == FILL_SPAN;
    if (!ramped && seed_colour == (unsigned)(draw_colour & 0xff)) {
        info_window("Seed color is", "same as drawing", "color");
        return 1;
    }
    seed_x = (int16_t)x;
    seed_y = (int16_t)y;
    row_ramp = (int16_t *)far_alloc(ROW_RAMP * sizeof(int16_t));
    if (!row_ramp)
        fatal_exit("Bad Alloc in jw_floodfill");
    column_ramp = (int16_t *)far_alloc(COLUMN_RAMP * sizeof(int16_t));
    if (!column_ramp)
        fatal_exit("Bad Alloc2 in jw_floodfill");
    for (int i = 0; i < ROW_RAMP; i++)
        row_ramp[i] = 0;
    for (int i = 0; i < COLUMN_RAMP; i++)
        column_ramp[i] = 0;

    if (ramped) {
        int low = flood_span_low, high = flood_span_high;
        if (flood_type == FILL_GRADIENT) {
            low = 1;
            high = 255;
        }
        int diff = high - low;
        int mx = max_x, my = max_y;
        if (flood_direction == DIR_HORIZONTAL) {
            linear_ramp(column_ramp, mx, low, diff);
        } else if (flood_direction == DIR_VERTICAL) {
            linear_ramp(row_ramp, my, low, diff);
        } else {
            float fx = (float)mx, fy = (float)my;
            float radius = std::sqrt(fx * fx + fy * fy) + 1.0f;
            int h = (int)radius;
            for (int i = 0; i <= radius && i < COLUMN_RAMP; i++, h--) {
                double step = flood_ramp_start == RAMP_HIGH ? (double)h : (double)i;
                column_ramp[i] = (int16_t)(step / radius * diff + low);
            }
        }
    }

    pointer_hide();
    fill(x, y);
    far_free(column_ramp);
    far_free(row_ramp);
    column_ramp = row_ramp = nullptr;
    return 1;
}

int flood_fill_tool()
{
    if (!flood_dialog())
        return 1;
    int count, x, y;
    pointer_show();
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    for (;;) {
        pointer_track();
        mouse_buttons(1, &count, &x, &y);
        if (count)
            break;
        mouse_buttons(0, &count, &x, &y);
        if (count) {
            pointer_hide();
            jw_floodfill(x, y);
            flush_input();
            pointer_show();
        }
    }
    return 1;
}

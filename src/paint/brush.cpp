// The pen tools of the tool box: brush painting (REG sets the current
// colour, RNB does so and steps the colour after each stamp, BRN brightens
// by one index, DDG darkens by one; AIR leaves about two pixels in three
// alone), the eraser (8 x 8 black squares) and the pencil (single pixels).
//
// A left press puts the pen down and it stays down, following the mouse
// whether or not the button is held, until a right press or ESC lifts it;
// a right press with the pen up ends the tool. The speaker clicks as the
// pen goes down and again as it comes up.
#include "paint/paint_settings.h"

#include "machine/clock.h"
#include "machine/graphics.h"
#include "machine/speaker.h"
#include "ui/pointer.h"

enum PenKind { PEN_BRUSH, PEN_ERASER, PEN_PENCIL };

// The effect of the brush painting under way (1..4).
static int brush_effect = 1;

static void pen_beep() { speaker_tone(100, 20); }

static void stamp_brush(int x, int y)
{
    const uint8_t *shape = brush_shapes[brush_shape];
    for (int i = 0; i < 8; i++) {
        for (int j = 0; j < 8; j++) {
            if (!((shape[i] >> j) & 1))
                continue;
            if (air_switch == 1 && random15() <= 22000)
                continue;
            int px = x + 7 - j, py = y + i;
            unsigned c;
            switch (brush_effect) {
            case 3:
                c = getpixel(px, py);
                if (c < 255)
                    putpixel(px, py, c + 1);
                break;
            case 4:
                c = getpixel(px, py);
                if (c > 0)
                    putpixel(px, py, c - 1);
                break;
            default:
                putpixel(px, py, draw_colour);
                break;
            }
        }
    }
    if (brush_effect == 2) {
        draw_colour = (int16_t)((draw_colour + 1) & 255);
        setcolor(draw_colour);
    }
}

static void stamp(int kind, int x, int y)
{
    switch (kind) {
    case PEN_BRUSH:
        stamp_brush(x, y);
        break;
    case PEN_ERASER:
        setfillstyle(SOLID_FILL, 0);
        bar(x, y, x + 7, y + 7);
        break;
    default:
        putpixel(x, y, draw_colour);
        break;
    }
}

// Pen up, pen down, until a right press with the pen up.
static void pen_loop(int kind)
{
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
    pointer_show();
    int last_x = -1, last_y = -1;
    for (;;) {
        pointer_track();
        int left, lx, ly, right, rx, ry;
        mouse_buttons(0, &left, &lx, &ly);
        mouse_buttons(1, &right, &rx, &ry);
        if (right)
            break;
        if (!left)
            continue;
        pen_beep();
        x = lx;
        y = ly;
        while (!right_clicks()) {
            if (x != last_x || y != last_y) {
                pointer_hide();
                stamp(kind, x, y);
                last_x = x;
                last_y = y;
                pointer_show();
            }
            int buttons;
            mouse_position(&buttons, &x, &y);
        }
        pen_beep();
    }
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
}

int brush_paint(int effect)
{
    brush_effect = effect;
    pointer_hide();
    select_brush_pointer(brush_shape);
    pointer_show();
    seed_random((uint32_t)clock_seconds());
    pen_loop(PEN_BRUSH);
    select_arrow_pointer();
    return 1;
}

int tool_eraser()
{
    int16_t kept_colour = draw_colour, kept_shape = brush_shape;
    draw_colour = 0;
    brush_shape = 12;
    pointer_hide();
    select_brush_pointer(12);
    pointer_show();
    pen_loop(PEN_ERASER);
    select_arrow_pointer();
    draw_colour = kept_colour;
    brush_shape = kept_shape;
    setcolor(draw_colour);
    return 1;
}

int tool_pencil()
{
    pointer_hide();
    select_arrow_pointer();
    pointer_show();
    pen_loop(PEN_PENCIL);
    return 1;
}

// The curve tool: a cubic Bezier curve. rubber_line gives its two ends P0
// and P3; then the inner points P1 = P2 follow the pointer, a left press
// leaves P2 there and P1 follows alone, and a last left press draws the
// curve. A right press while shaping drops the curve.
#include "paint/paint_settings.h"

#include <cmath>

#include "machine/clock.h"
#include "machine/graphics.h"
#include "ui/pointer.h"

float bezier_point_weight(int16_t j, int16_t n, float t)
{
    int32_t n_fact = 1, j_fact = 1, rest_fact = 1;
    for (int32_t k = 2; k <= n; k++)
        n_fact *= k;
    for (int32_t k = 2; k <= j; k++)
        j_fact *= k;
    for (int32_t k = 2; k <= n - j; k++)
        rest_fact *= k;
    float w = ((float)n_fact / (float)j_fact) / (float)rest_fact;
    for (int k = 0; k < j; k++)
        w *= t;
    for (int k = 0; k < n - j; k++)
        w *= 1.0f - t;
    return w;
}

void draw_bezier(int segments, int degree, const int16_t *points)
{
    int last_x = 0, last_y = 0;
    for (int i = 0; i <= segments; i++) {
        float t = (float)i / (float)segments;
        float x = 0.0f, y = 0.0f;
        for (int j = 0; j <= degree; j++) {
            float w = bezier_point_weight((int16_t)j, (int16_t)degree, t);
            x += w * (float)points[2 * j];
            y += w * (float)points[2 * j + 1];
        }
        int ix = (int)x, iy = (int)y;
        if (i >= 1)
            line(last_x, last_y, ix, iy);
        last_x = ix;
        last_y = iy;
    }
}

int tool_curve()
{
    setlinestyle(line_style, 0, line_thickness);
    flush_input();
    int preview_segments = coprocessor_present() ? 50 : 8;
    int16_t p[8];
    while (rubber_line(&p[0], &p[1], &p[6], &p[7])) {
        pointer_hide();
        setwritemode(XOR_PUT);
        setcolor(255);
        int buttons, x, y;
        mouse_position(&buttons, &x, &y);
        p[2] = p[4] = (int16_t)x;
        p[3] = p[5] = (int16_t)y;
        draw_bezier(preview_segments, 3, p);
        // Phase 0: both inner points follow; phase 1: only P1 does.
        int phase = 0;
        for (;;) {
            mouse_position(&buttons, &x, &y);
            if (x != p[2] || y != p[3]) {
                draw_bezier(preview_segments, 3, p);
                p[2] = (int16_t)x;
                p[3] = (int16_t)y;
                if (phase == 0) {
                    p[4] = (int16_t)x;
                    p[5] = (int16_t)y;
                }
                draw_bezier(preview_segments, 3, p);
            }
            int left, lx, ly, right, rx, ry;
            mouse_buttons(0, &left, &lx, &ly);
            mouse_buttons(1, &right, &rx, &ry);
            if (right) {
                draw_bezier(preview_segments, 3, p);
                break;
            }
            if (!left)
                continue;
            if (phase == 0) {
                phase = 1;
                continue;
            }
            draw_bezier(preview_segments, 3, p);
            mouse_position(&buttons, &x, &y);
            p[2] = (int16_t)x;
            p[3] = (int16_t)y;
            setwritemode(COPY_PUT);
            setcolor(draw_colour);
            draw_bezier(50, 3, p);
            break;
        }
        setwritemode(COPY_PUT);
        setcolor(draw_colour);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    return 1;
}

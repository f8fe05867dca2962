// The paint settings every tool reads (they live for the whole run), and
// the entry points of the tools the paint mode tool box starts. Each tool is
// a modal loop that returns 1 when the user ends it with the right button;
// it leaves the write mode COPY and the drawing colour at draw_colour.
#pragma once
#include <cstdint>

extern int16_t fill_pattern;     // fill style 0..11, initially 1 (solid)
extern int16_t line_style;       // 0..3, initially 0 (solid)
extern int16_t line_thickness;   // 1 or 3
extern int16_t brush_shape;      // 0..12 (12: the eraser's outline)
extern int16_t paint_effect;     // 1 REG, 2 RNB, 3 BRN, 4 DDG
extern int16_t air_switch;       // 1: brush sets about one pixel in three
extern int16_t pbr_switch;       // 1: "CPY" is the picture brush

// Drawing tools.
int brush_paint(int effect);
int tool_eraser();
int tool_pencil();
int tool_line();
int tool_triangle();
int tool_box();
int tool_circle();
int tool_ellipse();
int tool_polygon();
int tool_curve();
// The two-click line picker of the triangle and curve tools and of line
// measurement: 1 with the line, 0 when ended with the right button.
int rubber_line(int16_t *x0, int16_t *y0, int16_t *x1, int16_t *y1);
// Its dragging step, shared with the line tool: in the write mode and colour
// the caller set, a line from (ax, ay) follows the pointer until a press and
// is erased; 1 with the end of a left press in (x1, y1), 0 for a right press.
int follow_line(int ax, int ay, int *x1, int *y1);
// A figure tool waiting for its first point: 1 with the position of a left
// press, 0 for a right press without one (the tool then ends).
int wait_first_press(int *x, int *y);
// Forgets the presses of both buttons counted so far.
void clear_presses();
// Bernstein weight C(n, j) t^j (1 - t)^(n - j), and the Bezier curve of the
// given degree through degree + 1 (x, y) points as a polyline.
float bezier_point_weight(int16_t j, int16_t n, float t);
void draw_bezier(int segments, int degree, const int16_t *points);

// Picture brush and region copy.
int picture_brush();
int g_copy();

// Flood fill.
int flood_fill_tool();

// Fat bits.
int fatbits();

// Text tool, font and size pickers.
int text_tool();
int pick_font();
int pick_size();

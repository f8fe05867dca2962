// The paint mode tool box: the table of its 40 buttons (designed for a
// 320 x 200 screen and doubled plus one on larger ones), their faces, the
// 256-colour palette bar and the sample of the current fill pattern, line
// style and colour. Draws only; paint_mode.cpp decides when.
#include "machine/graphics.h"
#include "paint/paint_mode.h"
#include "paint/paint_settings.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// Screen rectangles of the 40 tool buttons, filled by scale_tool_buttons; draw_tool_box and
// highlight_tool_button read them, so scale_tool_buttons must run before either.
ToolRect tool_buttons[TOOL_BUTTONS];

// Design coordinates; 14..25 (the brushes) are filled in by scale_tool_buttons.
static const ToolRect design_buttons[TOOL_BUTTONS] = {
    {1, 1, 25, 22},    {27, 1, 51, 22},   {1, 24, 25, 45},   {27, 24, 51, 45},
    {1, 47, 25, 68},   {27, 47, 51, 68},  {1, 70, 25, 91},   {27, 70, 51, 91},
    {1, 93, 25, 114},  {27, 93, 51, 114}, {1, 116, 25, 137}, {27, 116, 51, 137},
    {0, 139, 95, 154}, {1, 157, 95, 169},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {53, 1, 73, 10},   {53, 12, 73, 21},  {53, 23, 73, 32},  {53, 34, 73, 43},
    {53, 45, 73, 54},  {53, 56, 73, 65},  {53, 67, 73, 76},  {53, 78, 95, 87},
    {53, 89, 73, 98},  {53, 100, 95, 109}, {53, 111, 95, 120}, {53, 122, 95, 131},
    {75, 67, 95, 76},  {75, 89, 95, 98},
};

// Labels for the text buttons; a null entry gets a brush face for 14..25 and a drawn picture
// otherwise (0..11, 35, 37).
static const char *const text_faces[TOOL_BUTTONS] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    "REG", "RNB", "BRN", "DDG", "Add", "PCK", "SZE", "FAT BIT", "CPY", 0,
    "FLD FILL", 0, "AIR", "PBR",
};

void scale_tool_buttons()
{
    int s = hires_shift;
    for (int n = 0; n < TOOL_BUTTONS; n++) {
        ToolRect r = design_buttons[n];
        // The twelve brush buttons form two columns of six rows on an 11-pixel pitch; for example
        // n = 17 gives k = 3, c = 1, row = 1, so the box is x 86..95, y 12..21.
        if (n >= 14 && n <= 25) {
            int k = n - 14, c = k % 2, row = k / 2;
            r.x1 = (int16_t)(75 + 11 * c);
            r.x2 = (int16_t)(84 + 11 * c);
            r.y1 = (int16_t)(1 + 11 * row);
            r.y2 = (int16_t)(10 + 11 * row);
        }
        // The near corner is doubled and the far corner is doubled plus one, so each design pixel
        // covers two screen pixels; {1, 1, 25, 22} becomes {2, 2, 51, 45}.
        if (s) {
            r.x1 = (int16_t)(r.x1 << 1);
            r.y1 = (int16_t)(r.y1 << 1);
            r.x2 = (int16_t)((r.x2 << 1) + 1);
            r.y2 = (int16_t)((r.y2 << 1) + 1);
        }
        tool_buttons[n] = r;
    }
}

// With hires_shift 0 these give 100 and 170; with 1 they give 196 and 344.
int tool_box_right() { return (96 << hires_shift) + 4; }
int tool_box_bottom() { return (170 << hires_shift) + 4 * hires_shift; }

// A design rectangle of the fixed areas as screen pixels, like the buttons.
static void scaled_bar(int x1, int y1, int x2, int y2)
{
    int s = hires_shift;
    bar(x1 << s, y1 << s, (x2 << s) + s, (y2 << s) + s);
}

static void brush_face(const ToolRect &r, int shape)
{
    int s = hires_shift;
    // The 8 x 8 bitmap is inset from the frame: by 1 pixel when unscaled, by 6 when doubled. Bit j
    // of a row lands at column 7 - j, so bit 7 is leftmost.
    int ox = r.x1 - 1 + (2 << s) + 3 * s;
    int oy = r.y1 - 1 + (2 << s) + 3 * s;
    for (int row = 0; row < 8; row++)
        for (int j = 0; j < 8; j++)
            if (brush_shapes[shape][row] & (1 << j))
                putpixel(ox + 7 - j, oy + row, 255);
}

// The pictures of the shape buttons, kept well inside the frame.
static void picture_face(int n, const ToolRect &r)
{
    // The margin is 3 or 6 pixels horizontally, and half of that plus one vertically.
    int m = 3 << hires_shift;
    int x1 = r.x1 + m, y1 = r.y1 + m / 2 + 1, x2 = r.x2 - m, y2 = r.y2 - m / 2 - 1;
    int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
    int ry = (y2 - y1) / 2;
    setfillstyle(SOLID_FILL, 255);
    switch (n) {
    case 0:
    case 1: {
        int pts[8] = {cx, y1, x2, y2, x1, y2, cx, y1};
        // The outline closes the triangle with a fourth point back at the apex, while the filled
        // version takes only the three corners.
        if (n == 0)
            drawpoly(4, pts);
        else
            fillpoly(3, pts);
        break;
    }
    case 2: rectangle(x1, y1, x2, y2); break;
    case 3: bar(x1, y1, x2, y2); break;
    case 4: circle(cx, cy, ry); break;
    case 5: fillellipse(cx, cy, ry, ry); break;
    // The half width is ry / 2, so buttons 6 and 7 show an upright ellipse beside the circles of 4
    // and 5.
    case 6: ellipse(cx, cy, 0, 360, ry / 2, ry); break;
    case 7: fillellipse(cx, cy, ry / 2, ry); break;
    case 8:
    case 9: {
        int pts[10] = {x1, y1 + ry / 2, cx + 2, y1, x2, y2 - ry / 3, cx - 2, y2, x1, y1 + ry / 2};
        if (n == 8)
            drawpoly(5, pts);
        else
            fillpoly(4, pts);
        break;
    }
    case 10: {
        int c = 1 << hires_shift;
        line(x1, y2, x2 - 2 * c, y1 + 2 * c);
        line(x2 - 4 * c, y1 + 2 * c, x2, y1 + 2 * c);
        line(x2 - 2 * c, y1, x2 - 2 * c, y1 + 4 * c);
        break;
    }
    case 11: putpixel(cx, cy, 255); break;
    // Button 35 keeps the horizontal margin but spans the frame's own height less 2.
    case 35: rectangle(x1, r.y1 + 2, x2, r.y2 - 2); break;
    case 37: {
        // A cubic through four points: low left, over, under, high right.
        int px[4] = {x1, x1 + (x2 - x1) / 3, x1 + 2 * (x2 - x1) / 3, x2};
        int py[4] = {r.y2 - 2, r.y1 - 4, r.y2 + 4, r.y1 + 2};
        moveto(px[0], py[0]);
        // A cubic Bezier is evaluated at 16 steps; the curve meets only the two end points and is
        // pulled toward the two middle ones, which lie outside the frame.
        for (int i = 1; i <= 16; i++) {
            double t = i / 16.0, u = 1 - t;
            double bx = u * u * u * px[0] + 3 * u * u * t * px[1] + 3 * u * t * t * px[2] +
                        t * t * t * px[3];
            double by = u * u * u * py[0] + 3 * u * u * t * py[1] + 3 * u * t * t * py[2] +
                        t * t * t * py[3];
            lineto((int)bx, (int)by);
        }
        break;
    }
    default: break;
    }
}

void draw_tool_box()
{
    int s = hires_shift;
    pointer_hide();
    setcolor(255);
    setwritemode(COPY_PUT);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    for (int n = 0; n < TOOL_BUTTONS; n++) {
        // 12 and 13 are the palette bar and the style sample, drawn by draw_palette_bar and
        // draw_style_sample.
        if (n == 12 || n == 13)
            continue;
        const ToolRect &r = tool_buttons[n];
        setfillstyle(SOLID_FILL, 0);
        bar(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1);
        setcolor(255);
        rectangle(r.x1 - 1, r.y1 - 1, r.x2 + 1, r.y2 + 1);
        if (n >= 14 && n <= 25) {
            brush_face(r, n - 14);
        } else if (text_faces[n]) {
            const char *face = text_faces[n];
            // On the unscaled layout button 36 shows a shorter label.
            if (n == 36 && s == 0)
                face = "FLD FIL";
            // Our stroked small font is drawn four times the size of the
            // classic one, so its size 4 + s is given as a ratio of size 4.
            settextstyle(SMALL_FONT, HORIZ_DIR, 0);
            // The ratio gives 4/16 when unscaled and 6/16 when doubled.
            setusercharsize(4 + 2 * s, 16, 4 + 2 * s, 16);
            outtextxy(r.x1 - 1 + (3 << s) + 4 * s, r.y1 - 1 + 5 * s, face);
        } else {
            picture_face(n, r);
        }
    }
    reset_ui_text();
    // Only the doubled layout gets this outline, at fixed screen coordinates around the tool box.
    if (s) {
        line(0, 0, 0, 277);
        line(0, 277, 105, 277);
        line(105, 277, 105, 262);
        line(105, 265, 193, 265);
        line(193, 265, 193, 0);
    }
    setfillstyle(SOLID_FILL, 0);
}

void draw_palette_bar()
{
    int s = hires_shift;
    setfillstyle(SOLID_FILL, 0);
    bar(0, 139 << s, 95 << s, 156 << s);
    for (int c = 0; c < 256; c++) {
        // The colours form 32 columns of 8 rows, each 3 design pixels wide and 2 high; colour 70
        // lands at x 18, y 143. The bar covers y 139..154.
        int x = 3 * (c % 32), y = 139 + 2 * (c / 32);
        setfillstyle(SOLID_FILL, c);
        bar(x << s, y << s, ((x + 2) << s) + s, ((y + 1) << s) + s);
    }
    // This leaves the fill set to the painting colour for later drawing.
    setfillstyle(SOLID_FILL, draw_colour);
}

void draw_style_sample()
{
    int s = hires_shift;
    setfillstyle(SOLID_FILL, 0);
    // This clears the colour swatch; it is filled again with draw_colour once the line and pattern
    // samples are done.
    scaled_bar(53, 133, 95, 138);
    bar(0, 157 << s, 95 << s, (170 << s) + 3 * s);
    setcolor(255);
    // The line sample uses the current style and thickness; solid is restored before the pattern
    // bar and later drawing.
    setlinestyle(line_style, 0, line_thickness);
    line(1 << s, 169 << s, 95 << s, 169 << s);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setfillstyle(fill_pattern, 255);
    bar(1 << s, 157 << s, 95 << s, 166 << s);
    setfillstyle(SOLID_FILL, draw_colour);
    scaled_bar(53, 133, 95, 138);
    setcolor(draw_colour);
}

void highlight_tool_button(int n)
{
    const ToolRect &r = tool_buttons[n];
    // Only the inner rectangle is inverted; the frame drawn one pixel outside it stays as it is.
    invert_rect(r.x1, r.y1, r.x2, r.y2);
}

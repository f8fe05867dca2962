// Our graphics library over the display adapter (see graphics.h for the
// contract the program relies on).
//
// Index:
//   set-up      detectgraph, installuserdriver, initgraph, closegraph,
//               graphresult, grapherrormsg, fonts, getmaxx/y, cleardevice
//   blocks      imagesize, getimage, putimage
//   state       colour, write mode, fill and line settings
//   lines       line, moveto/lineto/linerel, rectangle, drawpoly
//   curves      circle, arc, ellipse, fillellipse, pieslice
//   fills       fillpoly, bar, floodfill
//   text        settextstyle, outtextxy, outtext, textwidth, textheight
//
// Everything writes straight into display.pixels, clipped to the screen,
// and bumps display.version once per call. Lines, rectangles, polylines and
// the outlines of circles, arcs and ellipses honour the XOR write mode (so
// a rubber-band figure drawn twice vanishes); fills and text always copy.
// Figures drawn in XOR touch each pixel once, so shared corners do not
// cancel out.
//
// Text: the default font is the 8x8 code page 437 bitmap, size n draws each
// dot as n x n pixels (size 0 counts as 1). Stroked faces are drawn as
// lines; size n scales them by n/4 pixels per Hershey unit, so that the
// text box (32 units from the tallest ascender to the descenders) is 8n
// pixels high like the bitmap font's cell, and capitals are about 5n
// pixels. Size 0 uses setusercharsize's ratios on size 4.
#include "machine/graphics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/font_data.h"

// --- library state

static int result_code = grOk;
static int (*user_detect)() = nullptr;
static const int USER_DRIVER = 10;
static const int USER_FONT = 5;  // the number installuserfont("TSCR") yields

static int draw_colour_index = 255;
static int write_mode = COPY_PUT;
static int fill_pattern = SOLID_FILL;
static int fill_colour = 255;
static uint8_t user_pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
static int line_style = SOLID_LINE;
static unsigned line_user_bits = 0xFFFF;
static int line_thickness = NORM_WIDTH;
static int pen_x = 0, pen_y = 0;
static int text_font = DEFAULT_FONT;
static int text_direction = HORIZ_DIR;
static int text_size = 1;
static int user_mult_x = 1, user_div_x = 1, user_mult_y = 1, user_div_y = 1;

// Our own 8x8 patterns for the classic roles, bit 7 leftmost.
static const uint8_t fill_patterns[USER_FILL][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // thick slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // thick backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light backslashes
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // hatch (brick)
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross-hatch
    {0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F},  // interleave
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

// Bits of the line styles, bit 15 first along the line.
static const unsigned line_style_bits[USERBIT_LINE] = {0xFFFF, 0xCCCC, 0xFF3C, 0xFFF0};

// --- set-up

void detectgraph(int *driver, int *mode)
{
    if (!display.vga_present) {
        if (driver)
            *driver = VGA_NONE;
        result_code = grNotDetected;
        return;
    }
    if (driver)
        *driver = VGA;
    if (mode)
        *mode = std::min(2, display.max_mode);
}

int installuserdriver(const char *name, int (*detect)())
{
    if (!name || !*name) {
        result_code = grInvalidDriver;
        return grInvalidDriver;
    }
    user_detect = detect;
    return USER_DRIVER;
}

static void reset_defaults()
{
    draw_colour_index = 255;
    write_mode = COPY_PUT;
    fill_pattern = SOLID_FILL;
    fill_colour = 255;
    line_style = SOLID_LINE;
    line_user_bits = 0xFFFF;
    line_thickness = NORM_WIDTH;
    pen_x = pen_y = 0;
    text_font = DEFAULT_FONT;
    text_direction = HORIZ_DIR;
    text_size = 1;
    user_mult_x = user_div_x = user_mult_y = user_div_y = 1;
}

// The path names where the driver file would live; there is no driver file
// here, so it is accepted and not used.
void initgraph(int *driver, int *mode, const char *path)
{
    (void)path;
    if (!display.vga_present) {
        result_code = grNotDetected;
        if (driver)
            *driver = grNotDetected;
        return;
    }
    int wanted = driver ? *driver : DETECT;
    int chosen;
    if (wanted == DETECT) {
        chosen = user_detect ? user_detect() : -1;
        if (chosen < 0)
            chosen = std::min(2, display.max_mode);
        wanted = user_detect ? USER_DRIVER : VGA;
    } else if (wanted == VGA || wanted == USER_DRIVER) {
        chosen = mode ? *mode : 0;
    } else {
        result_code = grInvalidDriver;
        if (driver)
            *driver = grInvalidDriver;
        return;
    }
    if (!display_set_mode(chosen)) {
        result_code = grInvalidMode;
        if (driver)
            *driver = grInvalidMode;
        return;
    }
    if (driver)
        *driver = wanted;
    if (mode)
        *mode = chosen;
    reset_defaults();
    result_code = grOk;
}

void closegraph()
{
    display_text_mode();
}

void restorecrtmode()
{
    display_text_mode();
}

int graphresult()
{
    int code = result_code;
    result_code = grOk;
    return code;
}

const char *grapherrormsg(int code)
{
    switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialised";
    case grNotDetected: return "No graphics adapter found";
    case grFileNotFound: return "Driver file missing";
    case grInvalidDriver: return "Unusable driver";
    case grNoLoadMem: return "No memory to load the driver";
    case grNoScanMem: return "No memory for the fill scan";
    case grNoFloodMem: return "No memory for the flood fill";
    case grFontNotFound: return "Font file missing";
    case grNoFontMem: return "No memory to load the font";
    case grInvalidMode: return "Mode not supported by this adapter";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics input/output error";
    case grInvalidFont: return "Unusable font file";
    case grInvalidFontNum: return "Unknown font number";
    default: return "Unknown graphics error";
    }
}

int registerbgifont(int font)
{
    if (font >= TRIPLEX_FONT && font <= GOTHIC_FONT)
        return font;
    result_code = grInvalidFontNum;
    return grInvalidFontNum;
}

int installuserfont(const char *name)
{
    static const char *const names[] = {"TRIP", "LITT", "SANS", "GOTH", "TSCR"};
    if (!name) {
        result_code = grFontNotFound;
        return grFontNotFound;
    }
    // Accept "TSCR", "tscr.chr" and the like: compare the base name only.
    char base[9] = {};
    int n = 0;
    for (const char *p = name; *p && *p != '.' && n < 8; p++)
        base[n++] = (char)toupper((unsigned char)*p);
    for (int i = 0; i < 5; i++)
        if (strcmp(base, names[i]) == 0)
            return i == 4 ? USER_FONT : i + 1;
    result_code = grFontNotFound;
    return grFontNotFound;
}

int getmaxx()
{
    return display.width - 1;
}

int getmaxy()
{
    return display.height - 1;
}

void cleardevice()
{
    if (display.pixels)
        memset(display.pixels, 0, (size_t)display.width * display.height);
    pen_x = pen_y = 0;
    display_touch();
}

// --- pixel helpers

// One pixel in the current write mode; the caller bumps the version.
static inline void plot(int x, int y, int colour, int mode)
{
    if ((unsigned)x < (unsigned)display.width && (unsigned)y < (unsigned)display.height) {
        uint8_t *p = display.pixels + y * display.width + x;
        if (mode == XOR_PUT)
            *p ^= (uint8_t)colour;
        else
            *p = (uint8_t)colour;
    }
}

static const uint8_t *current_pattern()
{
    return fill_pattern == USER_FILL ? user_pattern : fill_patterns[fill_pattern];
}

// A horizontal run x1..x2 on row y in the fill style; clear pattern bits
// paint colour 0.
static void fill_span(int x1, int x2, int y)
{
    if ((unsigned)y >= (unsigned)display.height)
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    if (x1 < 0)
        x1 = 0;
    if (x2 >= display.width)
        x2 = display.width - 1;
    if (x1 > x2)
        return;
    uint8_t *row = display.pixels + y * display.width;
    uint8_t bits = current_pattern()[y & 7];
    if (bits == 0xFF || bits == 0x00) {
        memset(row + x1, bits ? fill_colour & 255 : 0, (size_t)(x2 - x1 + 1));
        return;
    }
    for (int x = x1; x <= x2; x++)
        row[x] = (bits & (0x80 >> (x & 7))) ? (uint8_t)fill_colour : 0;
}

// --- blocks

unsigned imagesize(int x1, int y1, int x2, int y2)
{
    long w = std::labs((long)x2 - x1) + 1;
    long h = std::labs((long)y2 - y1) + 1;
    long size = 4 + w * h;
    return size >= 65536 ? 0 : (unsigned)size;
}

void getimage(int x1, int y1, int x2, int y2, void *block)
{
    if (!block)
        return;
    display.reads++;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    uint8_t *out = (uint8_t *)block;
    uint16_t header[2] = {(uint16_t)(w - 1), (uint16_t)(h - 1)};
    memcpy(out, header, 4);
    out += 4;
    // Pixels off the screen read as 0, so the block keeps its full size.
    int vx1 = std::max(x1, 0), vx2 = std::min(x2, display.width - 1);
    for (int row = 0; row < h; row++, out += w) {
        int y = y1 + row;
        if (y < 0 || y >= display.height || vx1 > vx2 || !display.pixels) {
            memset(out, 0, (size_t)w);
            continue;
        }
        if (vx1 > x1)
            memset(out, 0, (size_t)(vx1 - x1));
        memcpy(out + (vx1 - x1), display.pixels + y * display.width + vx1, (size_t)(vx2 - vx1 + 1));
        if (vx2 < x2)
            memset(out + (vx2 - x1 + 1), 0, (size_t)(x2 - vx2));
    }
}

void putimage(int x, int y, const void *block, int op)
{
    if (!block || !display.pixels)
        return;
    const uint8_t *in = (const uint8_t *)block;
    uint16_t header[2];
    memcpy(header, in, 4);
    in += 4;
    int w = header[0] + 1, h = header[1] + 1;
    int vx1 = std::max(x, 0), vx2 = std::min(x + w - 1, display.width - 1);
    int vy1 = std::max(y, 0), vy2 = std::min(y + h - 1, display.height - 1);
    if (vx1 > vx2 || vy1 > vy2)
        return;
    int n = vx2 - vx1 + 1;
    for (int row = vy1; row <= vy2; row++) {
        const uint8_t *src = in + (size_t)(row - y) * w + (vx1 - x);
        uint8_t *dst = display.pixels + row * display.width + vx1;
        switch (op) {
        case XOR_PUT:
            for (int i = 0; i < n; i++)
                dst[i] ^= src[i];
            break;
        case OR_PUT:
            for (int i = 0; i < n; i++)
                dst[i] |= src[i];
            break;
        case AND_PUT:
            for (int i = 0; i < n; i++)
                dst[i] &= src[i];
            break;
        case NOT_PUT:
            for (int i = 0; i < n; i++)
                dst[i] = (uint8_t)~src[i];
            break;
        default:
            memcpy(dst, src, (size_t)n);
            break;
        }
    }
    display_touch();
}

// --- state

void setcolor(int colour)
{
    draw_colour_index = colour & 255;
}

int getcolor()
{
    return draw_colour_index;
}

void setwritemode(int mode)
{
    write_mode = mode == XOR_PUT ? XOR_PUT : COPY_PUT;
}

void setfillstyle(int pattern, int colour)
{
    if (pattern < EMPTY_FILL || pattern > USER_FILL) {
        result_code = grError;
        return;
    }
    fill_pattern = pattern;
    fill_colour = colour & 255;
}

void setfillpattern(const uint8_t pattern[8], int colour)
{
    if (pattern)
        memcpy(user_pattern, pattern, 8);
    fill_pattern = USER_FILL;
    fill_colour = colour & 255;
}

void getfillsettings(int *pattern, int *colour)
{
    if (pattern)
        *pattern = fill_pattern;
    if (colour)
        *colour = fill_colour;
}

void setlinestyle(int style, unsigned pattern, int thickness)
{
    if (style < SOLID_LINE || style > USERBIT_LINE) {
        result_code = grError;
        return;
    }
    line_style = style;
    if (style == USERBIT_LINE)
        line_user_bits = pattern & 0xFFFF;
    line_thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void getlinesettings(int *style, unsigned *pattern, int *thickness)
{
    if (style)
        *style = line_style;
    if (pattern)
        *pattern = line_style == USERBIT_LINE ? line_user_bits : line_style_bits[line_style];
    if (thickness)
        *thickness = line_thickness;
}

// --- lines

// Bresenham from (x1, y1) to (x2, y2) with the given style bits and
// thickness. skip_last leaves the end point out (the next segment of a
// polyline draws it), so XOR polylines do not cancel their corners.
static void draw_line(int x1, int y1, int x2, int y2, unsigned bits, int thickness, int colour,
                      int mode, bool skip_last)
{
    if (!display.pixels)
        return;
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    bool x_major = dx >= dy;
    int steps = x_major ? dx : dy;
    if (skip_last)
        steps--;
    int err = (x_major ? dx : dy) / 2;
    int x = x1, y = y1;
    for (int i = 0; i <= steps; i++) {
        if (bits & (0x8000u >> (i & 15))) {
            if (thickness == THICK_WIDTH) {
                if (x_major) {
                    plot(x, y - 1, colour, mode);
                    plot(x, y, colour, mode);
                    plot(x, y + 1, colour, mode);
                } else {
                    plot(x - 1, y, colour, mode);
                    plot(x, y, colour, mode);
                    plot(x + 1, y, colour, mode);
                }
            } else {
                plot(x, y, colour, mode);
            }
        }
        if (x_major) {
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        } else {
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

static unsigned current_line_bits()
{
    return line_style == USERBIT_LINE ? line_user_bits : line_style_bits[line_style];
}

static void styled_line(int x1, int y1, int x2, int y2, bool skip_last)
{
    draw_line(x1, y1, x2, y2, current_line_bits(), line_thickness, draw_colour_index, write_mode,
              skip_last);
}

void line(int x1, int y1, int x2, int y2)
{
    styled_line(x1, y1, x2, y2, false);
    display_touch();
}

void moveto(int x, int y)
{
    pen_x = x;
    pen_y = y;
}

void lineto(int x, int y)
{
    line(pen_x, pen_y, x, y);
    pen_x = x;
    pen_y = y;
}

void linerel(int dx, int dy)
{
    lineto(pen_x + dx, pen_y + dy);
}

int getx()
{
    return pen_x;
}

int gety()
{
    return pen_y;
}

// Draws the polyline through `points` vertices; each vertex is drawn once.
static void polyline(int points, const int *xy)
{
    if (points <= 0 || !xy)
        return;
    if (points == 1) {
        plot(xy[0], xy[1], draw_colour_index, write_mode);
        return;
    }
    bool closed = xy[0] == xy[2 * (points - 1)] && xy[1] == xy[2 * (points - 1) + 1];
    for (int i = 0; i + 1 < points; i++) {
        bool last = i + 2 == points;
        styled_line(xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3], !last || closed);
    }
}

void rectangle(int x1, int y1, int x2, int y2)
{
    int xy[10] = {x1, y1, x2, y1, x2, y2, x1, y2, x1, y1};
    if (x1 == x2 || y1 == y2) {
        styled_line(x1, y1, x2, y2, false);
    } else {
        polyline(5, xy);
    }
    display_touch();
}

void drawpoly(int points, const int *xy)
{
    polyline(points, xy);
    display_touch();
}

// --- curves

struct Point {
    int x, y;
};

// Sorts points by row, then column, and drops repeats.
static void sort_unique(std::vector<Point> *points)
{
    std::sort(points->begin(), points->end(),
              [](const Point &a, const Point &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    points->erase(std::unique(points->begin(), points->end(),
                              [](const Point &a, const Point &b) { return a.x == b.x && a.y == b.y; }),
                  points->end());
}

// Points of an ellipse outline around (0, 0), each once, sorted by row.
static void ellipse_points(int rx, int ry, std::vector<Point> *out)
{
    out->clear();
    rx = std::abs(rx);
    ry = std::abs(ry);
    std::vector<Point> quarter;
    if (rx == 0 || ry == 0) {
        for (int x = 0; x <= rx; x++)
            quarter.push_back({x, 0});
        for (int y = 1; y <= ry; y++)
            quarter.push_back({0, y});
    } else {
        // Midpoint algorithm over the first quadrant, 64-bit to stay exact
        // for radii up to the screen size.
        int64_t a2 = (int64_t)rx * rx, b2 = (int64_t)ry * ry;
        int x = 0, y = ry;
        int64_t px = 0, py = 2 * a2 * y;
        int64_t p = b2 - a2 * ry + a2 / 4;
        while (px < py) {
            quarter.push_back({x, y});
            x++;
            px += 2 * b2;
            if (p < 0) {
                p += b2 + px;
            } else {
                y--;
                py -= 2 * a2;
                p += b2 + px - py;
            }
        }
        p = (int64_t)(b2 * (x + 0.5) * (x + 0.5) + a2 * (int64_t)(y - 1) * (y - 1) - a2 * b2);
        while (y >= 0) {
            quarter.push_back({x, y});
            y--;
            py -= 2 * a2;
            if (p > 0) {
                p += a2 - py;
            } else {
                x++;
                px += 2 * b2;
                p += a2 - py + px;
            }
        }
    }
    for (const Point &q : quarter) {
        out->push_back({q.x, q.y});
        out->push_back({-q.x, q.y});
        out->push_back({q.x, -q.y});
        out->push_back({-q.x, -q.y});
    }
    sort_unique(out);
}

// The parametric angle of an outline point in degrees, 0..360,
// counter-clockwise with y up.
static double point_angle(const Point &p, int rx, int ry)
{
    double ux = rx ? (double)p.x / rx : 0.0;
    double uy = ry ? (double)-p.y / ry : 0.0;
    double a = atan2(uy, ux) * 180.0 / M_PI;
    return a < 0 ? a + 360.0 : a;
}

static bool angle_inside(double a, int start, int end)
{
    if (end - start >= 360 || start - end >= 360)
        return true;
    double s = fmod(fmod((double)start, 360.0) + 360.0, 360.0);
    double e = fmod(fmod((double)end, 360.0) + 360.0, 360.0);
    if (s == e)
        return end != start ? true : std::fabs(a - s) < 0.5;
    if (s < e)
        return a >= s - 0.5 && a <= e + 0.5;
    return a >= s - 0.5 || a <= e + 0.5;
}

// A thick outline is the thin one with its four neighbours: three pixels
// across and no gaps on the diagonals. Every pixel is drawn once, which
// keeps XOR outlines whole.
static void draw_ellipse_arc(int cx, int cy, int start, int end, int rx, int ry, int thickness)
{
    if (!display.pixels)
        return;
    std::vector<Point> pts, drawn;
    bool whole = end - start >= 360 || start - end >= 360;
    ellipse_points(rx, ry, &pts);
    for (const Point &p : pts) {
        if (!whole && !angle_inside(point_angle(p, std::abs(rx), std::abs(ry)), start, end))
            continue;
        drawn.push_back(p);
        if (thickness == THICK_WIDTH) {
            drawn.push_back({p.x - 1, p.y});
            drawn.push_back({p.x + 1, p.y});
            drawn.push_back({p.x, p.y - 1});
            drawn.push_back({p.x, p.y + 1});
        }
    }
    sort_unique(&drawn);
    for (const Point &p : drawn)
        plot(cx + p.x, cy + p.y, draw_colour_index, write_mode);
}

void circle(int x, int y, int radius)
{
    draw_ellipse_arc(x, y, 0, 360, radius, radius, line_thickness);
    display_touch();
}

void arc(int x, int y, int start_angle, int end_angle, int radius)
{
    draw_ellipse_arc(x, y, start_angle, end_angle, radius, radius, line_thickness);
    display_touch();
}

void ellipse(int x, int y, int start_angle, int end_angle, int xradius, int yradius)
{
    draw_ellipse_arc(x, y, start_angle, end_angle, xradius, yradius, line_thickness);
    display_touch();
}

void fillellipse(int x, int y, int xradius, int yradius)
{
    if (!display.pixels)
        return;
    std::vector<Point> pts;
    ellipse_points(xradius, yradius, &pts);
    // Points come sorted by row: fill between each row's outermost points.
    size_t i = 0;
    while (i < pts.size()) {
        size_t j = i;
        while (j + 1 < pts.size() && pts[j + 1].y == pts[i].y)
            j++;
        fill_span(x + pts[i].x, x + pts[j].x, y + pts[i].y);
        i = j + 1;
    }
    for (const Point &p : pts)
        plot(x + p.x, y + p.y, draw_colour_index, COPY_PUT);
    display_touch();
}

// --- fills

// Even-odd scanline fill of a polygon, sampling each row through its pixel
// centres; concave and self-crossing outlines fill correctly.
static void fill_polygon_area(int points, const int *xy)
{
    int ymin = xy[1], ymax = xy[1];
    for (int i = 1; i < points; i++) {
        ymin = std::min(ymin, xy[2 * i + 1]);
        ymax = std::max(ymax, xy[2 * i + 1]);
    }
    ymin = std::max(ymin, 0);
    ymax = std::min(ymax, display.height - 1);
    std::vector<double> crossings;
    for (int y = ymin; y <= ymax; y++) {
        crossings.clear();
        double sy = y + 0.5;
        for (int i = 0; i < points; i++) {
            int j = (i + 1) % points;
            double x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * j], y1 = xy[2 * j + 1];
            if ((y0 <= sy && y1 > sy) || (y1 <= sy && y0 > sy))
                crossings.push_back(x0 + (sy - y0) * (x1 - x0) / (y1 - y0));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            int xa = (int)ceil(crossings[k] - 0.5), xb = (int)floor(crossings[k + 1] - 0.5);
            if (xa <= xb)
                fill_span(xa, xb, y);
        }
    }
}

void fillpoly(int points, const int *xy)
{
    if (points < 2 || !xy || !display.pixels)
        return;
    fill_polygon_area(points, xy);
    // The outline in the current colour and line style, always copied.
    int saved_mode = write_mode;
    write_mode = COPY_PUT;
    for (int i = 0; i < points; i++) {
        int j = (i + 1) % points;
        styled_line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], false);
    }
    write_mode = saved_mode;
    display_touch();
}

void pieslice(int x, int y, int start_angle, int end_angle, int radius)
{
    if (!display.pixels)
        return;
    if (end_angle < start_angle)
        end_angle += 360;
    int span = std::min(end_angle - start_angle, 360);
    int steps = std::max(4, span * std::max(radius, 1) / 30 + 4);
    std::vector<int> xy;
    xy.push_back(x);
    xy.push_back(y);
    for (int i = 0; i <= steps; i++) {
        double a = (start_angle + (double)span * i / steps) * M_PI / 180.0;
        xy.push_back(x + (int)lround(radius * cos(a)));
        xy.push_back(y - (int)lround(radius * sin(a)));
    }
    fillpoly((int)xy.size() / 2, xy.data());
}

void bar(int x1, int y1, int x2, int y2)
{
    if (!display.pixels)
        return;
    if (y1 > y2)
        std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, display.height - 1);
    for (int y = y1; y <= y2; y++)
        fill_span(x1, x2, y);
    display_touch();
}

// Fills the area around (x, y) bounded by pixels of the border colour, with
// the fill style. A map of visited pixels keeps patterned fills (which may
// paint the border colour or leave pixels unchanged) from looping.
void floodfill(int x, int y, int border)
{
    if (!display.pixels || (unsigned)x >= (unsigned)display.width ||
        (unsigned)y >= (unsigned)display.height)
        return;
    int w = display.width, h = display.height;
    uint8_t b = (uint8_t)border;
    display.reads++;
    if (display.pixels[y * w + x] == b)
        return;
    uint8_t *seen = (uint8_t *)calloc((size_t)w * h, 1);
    if (!seen) {
        result_code = grNoFloodMem;
        return;
    }
    std::vector<Point> stack;
    stack.push_back({x, y});
    while (!stack.empty()) {
        Point p = stack.back();
        stack.pop_back();
        uint8_t *row = display.pixels + p.y * w;
        uint8_t *mark = seen + p.y * w;
        if (mark[p.x] || row[p.x] == b)
            continue;
        int left = p.x, right = p.x;
        while (left > 0 && !mark[left - 1] && row[left - 1] != b)
            left--;
        while (right < w - 1 && !mark[right + 1] && row[right + 1] != b)
            right++;
        memset(mark + left, 1, (size_t)(right - left + 1));
        for (int ny = p.y - 1; ny <= p.y + 1; ny += 2) {
            if (ny < 0 || ny >= h)
                continue;
            const uint8_t *nrow = display.pixels + ny * w;
            const uint8_t *nmark = seen + ny * w;
            bool in_run = false;
            for (int nx = left; nx <= right; nx++) {
                bool open = !nmark[nx] && nrow[nx] != b;
                if (open && !in_run)
                    stack.push_back({nx, ny});
                in_run = open;
            }
        }
    }
    // Paint afterwards so the fill's own colours cannot look like border.
    for (int row = 0; row < h; row++) {
        const uint8_t *mark = seen + row * w;
        int col = 0;
        while (col < w) {
            if (!mark[col]) {
                col++;
                continue;
            }
            int start = col;
            while (col < w && mark[col])
                col++;
            fill_span(start, col - 1, row);
        }
    }
    free(seen);
    display_touch();
}

// --- text

static bool stroked(int font)
{
    return font != DEFAULT_FONT;
}

static const StrokeFace &face_of(int font)
{
    switch (font) {
    case TRIPLEX_FONT: return stroke_faces[FACE_TRIPLEX];
    case SMALL_FONT: return stroke_faces[FACE_SMALL];
    case SANS_SERIF_FONT: return stroke_faces[FACE_SANS_SERIF];
    case GOTHIC_FONT: return stroke_faces[FACE_GOTHIC];
    default: return stroke_faces[FACE_SCRIPT];
    }
}

// Pixels per Hershey unit, across and down.
static void stroke_scale(double *sx, double *sy)
{
    if (text_size == 0) {
        *sx = (double)user_mult_x / user_div_x;
        *sy = (double)user_mult_y / user_div_y;
    } else {
        *sx = *sy = text_size / 4.0;
    }
}

// Hershey y at the top and the bottom of the text box.
static const int STROKE_TOP = -16;
static const int STROKE_BOTTOM = 16;

static const StrokeGlyph &glyph_of(const StrokeFace &face, unsigned char c)
{
    return face.glyphs[(c >= 32 && c <= 126) ? c - 32 : 0];
}

static int bitmap_scale()
{
    return text_size < 1 ? 1 : text_size;
}

void settextstyle(int font, int direction, int size)
{
    if (font < DEFAULT_FONT || (font > GOTHIC_FONT && font != USER_FONT)) {
        result_code = grInvalidFontNum;
        font = DEFAULT_FONT;
    }
    text_font = font;
    text_direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    text_size = std::max(0, std::min(size, 10));
}

void gettextsettings(int *font, int *direction, int *size)
{
    if (font)
        *font = text_font;
    if (direction)
        *direction = text_direction;
    if (size)
        *size = text_size;
}

void setusercharsize(int multx, int divx, int multy, int divy)
{
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0)
        return;
    user_mult_x = multx;
    user_div_x = divx;
    user_mult_y = multy;
    user_div_y = divy;
}

int textwidth(const char *text)
{
    if (!text)
        return 0;
    if (!stroked(text_font))
        return (int)strlen(text) * 8 * bitmap_scale();
    const StrokeFace &face = face_of(text_font);
    double sx, sy;
    stroke_scale(&sx, &sy);
    int units = 0;
    for (const char *p = text; *p; p++) {
        const StrokeGlyph &g = glyph_of(face, (unsigned char)*p);
        units += g.right - g.left;
    }
    return (int)lround(units * sx);
}

int textheight(const char *text)
{
    (void)text;
    if (!stroked(text_font))
        return 8 * bitmap_scale();
    double sx, sy;
    stroke_scale(&sx, &sy);
    return (int)lround((STROKE_BOTTOM - STROKE_TOP) * sy);
}

// Maps a point of the text's own frame (along, down) to the screen, for the
// horizontal and the upward vertical direction. `length` is the text width.
static inline void text_point(int x, int y, int along, int down, int length, int *px, int *py)
{
    if (text_direction == VERT_DIR) {
        *px = x + down;
        *py = y + length - 1 - along;
    } else {
        *px = x + along;
        *py = y + down;
    }
}

static void bitmap_text(int x, int y, const char *text)
{
    int n = bitmap_scale();
    int length = (int)strlen(text) * 8 * n;
    int colour = draw_colour_index;
    int along = 0;
    for (const char *p = text; *p; p++, along += 8 * n) {
        const uint8_t *glyph = font_bitmap_8x8[(unsigned char)*p];
        for (int row = 0; row < 8; row++) {
            uint8_t bits = glyph[row];
            if (!bits)
                continue;
            for (int col = 0; col < 8; col++) {
                if (!(bits & (0x80 >> col)))
                    continue;
                for (int dy = 0; dy < n; dy++)
                    for (int dx = 0; dx < n; dx++) {
                        int px, py;
                        text_point(x, y, along + col * n + dx, row * n + dy, length, &px, &py);
                        plot(px, py, colour, COPY_PUT);
                    }
            }
        }
    }
}

static void stroke_text(int x, int y, const char *text)
{
    const StrokeFace &face = face_of(text_font);
    double sx, sy;
    stroke_scale(&sx, &sy);
    int length = textwidth(text);
    int units = 0;
    for (const char *p = text; *p; p++) {
        const StrokeGlyph &g = glyph_of(face, (unsigned char)*p);
        const int8_t *pt = face.points + 2 * g.start;
        bool pen_down = false;
        int last_x = 0, last_y = 0;
        for (int i = 0; i < g.count; i++, pt += 2) {
            if (pt[0] == STROKE_PEN_UP) {
                pen_down = false;
                continue;
            }
            int along = (int)lround((units + pt[0] - g.left) * sx);
            int down = (int)lround((pt[1] - STROKE_TOP) * sy);
            int px, py;
            text_point(x, y, along, down, length, &px, &py);
            if (pen_down)
                draw_line(last_x, last_y, px, py, 0xFFFF, NORM_WIDTH, draw_colour_index, COPY_PUT,
                          false);
            last_x = px;
            last_y = py;
            pen_down = true;
        }
        units += g.right - g.left;
    }
}

void outtextxy(int x, int y, const char *text)
{
    if (!text || !display.pixels)
        return;
    if (stroked(text_font))
        stroke_text(x, y, text);
    else
        bitmap_text(x, y, text);
    display_touch();
}

void outtext(const char *text)
{
    outtextxy(pen_x, pen_y, text);
    if (text && text_direction == HORIZ_DIR)
        pen_x += textwidth(text);
}

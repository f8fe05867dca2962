// Our graphics library: drawing and screen reading over the display adapter.
//
// Behaviour the program relies on:
// - Image blocks (getimage/putimage): 16-bit width - 1, 16-bit height - 1,
//   then one byte per pixel row after row. imagesize yields 0 when the block
//   would be 64 KB or more.
// - putimage with COPY_PUT, XOR_PUT, OR_PUT, AND_PUT and NOT_PUT (each
//   index i becomes 255 - i); XOR twice restores.
// - setwritemode(COPY_PUT or XOR_PUT) applies to line, rectangle, lineto,
//   drawpoly and the outlines of circle, arc and ellipse, so rubber-band
//   figures vanish when drawn twice (not to fills or text).
// - Fill patterns 0..12: EMPTY_FILL paints the background colour 0, SOLID
//   the fill colour, 2..11 the classic 8x8 patterns (lines, slashes, thick
//   slashes, backslashes, thick backslashes, hatch, cross-hatch, interleave,
//   wide dots, close dots) with 0 where the pattern is clear; USER_FILL via
//   setfillpattern.
// - Line styles 0..4 (solid, dotted, centre, dashed, user bits) and
//   thickness 1 or 3.
// - Text: DEFAULT_FONT is an 8x8 bitmap font (code page 437 glyphs, size n
//   scales it n times, size 0 counts as 1); TRIPLEX, SMALL, SANS_SERIF and
//   GOTHIC are stroked fonts, and installuserfont("TSCR") adds a script one.
//   The string's upper left corner is at (x, y) with the default
//   justification.
// - Everything is clipped to the screen.
#pragma once
#include <cstdint>
#include "machine/display.h"

enum { DETECT = 0, VGA = 9 };
enum { VGA_NONE = -2 };
enum GraphResult {
    grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
    grInvalidDriver = -4, grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7,
    grFontNotFound = -8, grNoFontMem = -9, grInvalidMode = -10, grError = -11,
    grIOerror = -12, grInvalidFont = -13, grInvalidFontNum = -14,
};
enum PutOp { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum FillPattern {
    EMPTY_FILL = 0, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL,
    LTBKSLASH_FILL, HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL,
    CLOSE_DOT_FILL, USER_FILL,
};
enum LineStyle { SOLID_LINE = 0, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum Font { DEFAULT_FONT = 0, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT };
enum { HORIZ_DIR = 0, VERT_DIR = 1 };

// --- set-up
void detectgraph(int *driver, int *mode);   // VGA, or VGA_NONE when absent
// Registers the detect routine that picks the mode for DETECT; yields a
// driver number.
int installuserdriver(const char *name, int (*detect)());
void initgraph(int *driver, int *mode, const char *path);
void closegraph();
void restorecrtmode();
int graphresult();                  // and resets it to grOk
const char *grapherrormsg(int code);
int registerbgifont(int font);      // the built-in stroked font; < 0 failure
int installuserfont(const char *name);  // "TSCR" -> its font number
int getmaxx();
int getmaxy();
void cleardevice();

// --- pixels and blocks
inline void putpixel(int x, int y, int colour) {
    if ((unsigned)x < (unsigned)display.width && (unsigned)y < (unsigned)display.height) {
        display.pixels[y * display.width + x] = (uint8_t)colour;
        display.version++;
    }
}
inline unsigned getpixel(int x, int y) {
    display.reads++;
    if ((unsigned)x < (unsigned)display.width && (unsigned)y < (unsigned)display.height)
        return display.pixels[y * display.width + x];
    return 0;
}
unsigned imagesize(int x1, int y1, int x2, int y2);
void getimage(int x1, int y1, int x2, int y2, void *block);
void putimage(int x, int y, const void *block, int op);

// --- state
void setcolor(int colour);
int getcolor();
void setwritemode(int mode);        // COPY_PUT or XOR_PUT
void setfillstyle(int pattern, int colour);
void setfillpattern(const uint8_t pattern[8], int colour);
void getfillsettings(int *pattern, int *colour);
void setlinestyle(int style, unsigned pattern, int thickness);
void getlinesettings(int *style, unsigned *pattern, int *thickness);

// --- lines and shapes
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void linerel(int dx, int dy);
int getx();
int gety();
void rectangle(int x1, int y1, int x2, int y2);
void drawpoly(int points, const int *xy);
void circle(int x, int y, int radius);
void arc(int x, int y, int start_angle, int end_angle, int radius);
void ellipse(int x, int y, int start_angle, int end_angle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void pieslice(int x, int y, int start_angle, int end_angle, int radius);
void fillpoly(int points, const int *xy);
void bar(int x1, int y1, int x2, int y2);
void floodfill(int x, int y, int border);

// --- text
void settextstyle(int font, int direction, int size);
void gettextsettings(int *font, int *direction, int *size);
void setusercharsize(int multx, int divx, int multy, int divy);
void outtextxy(int x, int y, const char *text);
void outtext(const char *text);
int textwidth(const char *text);
int textheight(const char *text);

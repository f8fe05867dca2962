// The fonts of the graphics library, as tables generated at build time by
// tools/make_fonts.py (see its opening comment for where they come from).
//
// font_bitmap_8x8: 256 code page 437 glyphs, 8 rows each, top row first,
// bit 7 the leftmost pixel.
//
// stroke_faces: the stroked faces, ASCII 32..126 each. A glyph is a run of
// (x, y) points in the face's `points`, starting at `start`, `count` pairs;
// a pair whose x is STROKE_PEN_UP lifts the pen. Units: x relative to the
// glyph's centre line, advance from `left` to `right`; y grows downwards,
// capitals span -12 to the baseline at +9.
#pragma once
#include <cstdint>

enum { STROKE_PEN_UP = -128, STROKE_FACE_COUNT = 5 };
// Face order: triplex, small, sans serif, gothic, the user script "TSCR".
enum { FACE_TRIPLEX = 0, FACE_SMALL, FACE_SANS_SERIF, FACE_GOTHIC, FACE_SCRIPT };

struct StrokeGlyph {
    int8_t left, right;
    uint16_t start, count;
};

struct StrokeFace {
    const char *name;
    const StrokeGlyph *glyphs;  // 95 entries, for ' ' .. '~'
    const int8_t *points;       // x, y pairs
};

extern const uint8_t font_bitmap_8x8[256][8];
extern const StrokeFace stroke_faces[STROKE_FACE_COUNT];

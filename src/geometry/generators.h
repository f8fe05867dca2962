// The terrain and plasma generators of the Tool menu.
//
// Both ask for a rectangle (select_rectangle) and a span of palette indices
// (pick_colour_range), seed the random generator from the clock and draw
// straight onto the screen; there is no snapshot and no question.
//
// Terrain: a wire-frame landscape by midpoint displacement of heights, seen
// obliquely from above: 128 x 128 leaf cells, each drawing two strokes in
// colour `high`, or one sea pixel in colour `low` where it lies below the
// sea level. A key pressed while it draws stops it and stays in the buffer.
//
// Plasma: a cloud texture by midpoint displacement of the pixel values
// themselves. The area is cleared to 0 first and 0 marks a pixel still to
// compute, so every value written lies in low + 1 .. high - 1.
//
// The areas and spans are kept between runs; the recursions are public so
// that they can be run on their own over chosen settings.
#pragma once
#include <cstdint>

struct TerrainSettings {
    int16_t x1, y1, x2, y2;   // the area
    int16_t low, high;        // sea pixels in low, strokes in high
    float roughness;          // drawn anew each run
    int16_t sea_level;        // drawn anew each run, -8..8
};

struct PlasmaSettings {
    int16_t x1, y1, x2, y2;   // the area
    int16_t low, high;        // values lie strictly between them
};

extern TerrainSettings terrain_settings;
extern PlasmaSettings plasma_settings;

int terrain();   // 1 when drawn, 0 when cancelled
int plasma();    // 1 when drawn, 0 when cancelled

// One step of the terrain recursion over the cell (x1, y1)-(x2, y2) whose
// corner heights are hA (x1, y1), hB (x2, y1), hC (x2, y2), hD (x1, y2);
// draws with terrain_settings and the current graphics colour.
void terrain_cell(int16_t level, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t hA,
                  int16_t hB, int16_t hC, int16_t hD);
// The plasma recursion over a cell whose four corners are already set,
// within plasma_settings' span.
void plasma_cell(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Sets the midpoint (xm, ym) of the edge from (xa, ya) to (xb, yb) unless
// it is set already.
void plasma_edge(int16_t xa, int16_t ya, int16_t xm, int16_t ym, int16_t xb, int16_t yb);
// A random colour for a corner of the plasma area.
int16_t plasma_corner();

// Image line placement: fits decoded rows onto the screen.
//
// A loader resets the state with placement_reset, lets the image information
// window choose the blend mode, calls build_scale_maps once the screen mode
// is final, hands every decoded row in file order to put_image_line, and
// ends with free_scale_maps. Images larger than the screen are shrunk by
// dropping rows (the last of each group wins) and columns (the first wins);
// interlaced rows arrive in the four-pass order and still land in place.
// Images wider than placement_max_width or taller/wider than
// placement_max_rows cannot be placed: placement_fits refuses them.
#pragma once
#include <cstdint>

enum BlendMode { BLEND_CLEAR = 0, BLEND_OVERLAY = 1, BLEND_AVERAGE = 2 };

enum {
    placement_map_entries = 32000,   // each map is a 64,000-byte block
    placement_work_bytes = 10000,    // one screen row as an image block
    placement_max_width = placement_work_bytes - 4,
    placement_max_rows = placement_map_entries,
};

struct Placement {
    int16_t *row_map;        // source row -> screen row
    int16_t *column_map;     // source column -> screen column from left_edge
    int16_t map_rows;        // entries filled in the maps (first image's size)
    int16_t map_columns;
    int16_t image_width, image_height;
    int16_t left_edge;
    int16_t row_counter;
    int16_t pass;
    int16_t interlaced;
    int16_t blend_mode;      // BlendMode
};

extern Placement placement;

// A new image: row counter and pass 0, the given size, left edge and
// interlace flag. The maps and the blend mode are left alone.
void placement_reset(int width, int height, int left_edge, int interlaced);
// 1 when an image of this size can be placed; else shows why and yields 0.
int placement_fits(int width, int height);
int build_scale_maps();
int free_scale_maps();
// Places one row; may rewrite line in place. Rows of a later, larger image
// that fall outside the maps are clipped away.
int put_image_line(uint8_t *line, int length);

// Windows with saved backgrounds: a stack of rectangles drawn over the image
// that give back exactly what they covered.
#pragma once
#include <cstdint>

// 150 bytes as the machine lays the table out in its far heap: the saved
// block is held by its far address, not by a host pointer.
#pragma pack(push, 2)
struct WindowRecord {
    int16_t x1, y1, x2, y2;   // screen pixels, shifted by hires_shift
    uint32_t size;            // imagesize, 0 when kept in a spill file
    uint32_t saved;           // the getimage block's far address when size != 0
    int16_t level;
    int16_t frame;            // 1..3, other: none
    int16_t fill;             // 1: inside cleared to colour 0
    char spill_name[128];
};
#pragma pack(pop)

extern uint16_t window_count;

int window_table_alloc();     // 0 on failure
// The new window's level, or -1 when its background cannot be put aside
// (no memory, no spill file): then "Can not save the" / "screen: no
// memory" / "or disk space" has been shown, nothing else was drawn, and
// the caller must not draw what the window would have held.
int wopen(int x1, int y1, int x2, int y2, int frame, int fill);
// The same for an information window or a question: when the far heap
// cannot hold its background, a reserve kept for one message does; -1
// without a word when even that fails.
int wopen_message(int x1, int y1, int x2, int y2, int frame, int fill);
int wclose();
int wrestore();
int wreframe();
// For the program's abnormal ends: deletes the spill files of the windows
// still open, without drawing anything back.
void window_discard_spills();

// Windows with saved backgrounds: a stack of rectangles drawn over the image
// that give back exactly what they covered.
#pragma once
#include <cstdint>

struct WindowRecord {
    int16_t x1, y1, x2, y2;   // screen pixels, shifted by hires_shift
    uint32_t size;            // imagesize, 0 when kept in a spill file
    void *saved;              // the getimage block when size != 0
    int16_t level;
    int16_t frame;            // 1..3, other: none
    int16_t fill;             // 1: inside cleared to colour 0
    char spill_name[128];
};

extern uint16_t window_count;

int window_table_alloc();     // 0 on failure
int wopen(int x1, int y1, int x2, int y2, int frame, int fill);
int wclose();
int wrestore();
int wreframe();
// For the program's abnormal ends: deletes the spill files of the windows
// still open, without drawing anything back.
void window_discard_spills();

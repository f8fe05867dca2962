// The region store: one rectangle of the screen put aside in strips over the
// far heap, EMS, XMS and a disk file, and drawn back on request. Two
// independent instances: the general store and the paint store.
//
// Use: pointer_hide, big_save(sx, sy, ex, ey); big_copy(x, y) any number of
// times; big_free. A rectangle under 63 KB is one far-heap block; a larger
// one is cut into n = T / 62 + 2 strips (T its size in KB) that go to the
// far heap while more than 127 KB are free, then EMS, then XMS, and the rest
// into one spill file in temp_directory. The paint store never uses the far
// heap and always cuts into strips. Saving into a store that still holds a
// region frees that region first.
//
// A region is kept whole or not at all: when its rows cannot all be put
// aside (no memory, and a spill file that cannot be made or written in
// full), the save gives back what it took and yields 0, and the store is
// empty. big_save then has already shown "Can not save the" / "screen: no
// memory" / "or disk space"; paint_big_save shows nothing (its caller
// says what the failure means). Callers that draw after a save must check.
//
// Drawing a region back never fails for want of memory: a store holding XMS
// strips keeps a one-row far block for the move when the big bounce buffer
// cannot be had, and a spill file is read back through a static row.
#pragma once
#include <cstdint>

#include "storage/xmem.h"

enum { STORE_FAR = 1, STORE_XMS = 2, STORE_EMS = 3, STORE_DISK = 4 };
enum { STORE_SLOTS = 20 };

struct StoreSlot {
    int16_t sx, sy, ex, ey;   // the strip on the screen at save time
    int16_t step;             // rows of a full strip - 1 (disk: its own rows - 1)
    int16_t medium;           // STORE_FAR .. STORE_DISK
    void *block;              // far-heap image block (STORE_FAR only)
};

struct RegionStore {
    int16_t slot_count;
    StoreSlot slots[STORE_SLOTS];
    int16_t width_less_one;        // ex - sx of the saved region
    uint16_t *ems_handles;         // far-heap table, one entry per free page
    int16_t ems_table_owned;       // the table was taken by the current save
    int16_t ems_used;              // entries of the table in use
    uint16_t xms_handles[STORE_SLOTS];
    int16_t xms_used;
    uint32_t xms_strip_size;       // image size of the first XMS strip
    uint8_t *row_bounce;           // one row's far block, kept while XMS strips are held
    char spill_name[300];          // the region's disk file, "" when none
    int16_t spill_created;         // 1: we created spill_name and delete it
    XmsMoveRecord move;            // this store's own XMS move record
};

int big_save(int sx, int sy, int ex, int ey);
int big_copy(int x, int y);
int big_free();

int paint_big_save(int sx, int sy, int ex, int ey);
int paint_big_copy(int x, int y);
int paint_big_free();

// For the program's abnormal ends: deletes the spill files both stores
// created, without drawing anything back or freeing memory.
void region_stores_discard_spills();

// Read-only views of the two stores, for the memory report and the tests.
const RegionStore &general_store_state();
const RegionStore &paint_store_state();

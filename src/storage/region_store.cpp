// The region store: puts one screen rectangle aside and draws it back.
//
// Two instances share one implementation: the general store (dialogs,
// previews and undo snapshots) and the paint store (paint mode's whole-screen
// snapshot), which skips the far heap so that the general store keeps it.
//
// A region under 63 KB is one far-heap image block. A larger one is cut into
// horizontal strips, n = T / 62 + 2 of them for T KB, each of r + 1 rows with
// r = rows / n (the last may be shorter), so that every strip is one image
// block of the graphics library and fits the 64 KB EMS window. Strips are
// taken in order by the far heap (while more than 127 KB stay free), then EMS
// (4 pages a strip, read and drawn in place in the page frame), then XMS
// (through one bounce buffer, at most 20 blocks), and whatever rows remain go
// into one spill file of the swap-file layout in temp_directory.
//
// Spill files are created exclusively under a fresh name, so two stores (or
// any other program) never share or clobber a file; only a file the store
// created is deleted when it is freed.
#include "storage/region_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "storage/swap_files.h"
#include "storage/xmem.h"
#include "ui/dialogs.h"

static RegionStore general_store;
static RegionStore paint_store;

const RegionStore &general_store_state() { return general_store; }
const RegionStore &paint_store_state() { return paint_store; }

// XMS wants even move lengths; every XMS block has room for the extra byte.
static uint32_t even_length(uint32_t n) { return (n + 1) & ~1u; }

static void record_slot(RegionStore &st, int sx, int sy, int ex, int ey, int step,
                        int medium, void *block)
{
    StoreSlot &s = st.slots[st.slot_count++];
    s.sx = (int16_t)sx;
    s.sy = (int16_t)sy;
    s.ex = (int16_t)ex;
    s.ey = (int16_t)ey;
    s.step = (int16_t)step;
    s.medium = (int16_t)medium;
    s.block = block;
}

// The unique-name rule over "BIGXXXXXXXX": the last six characters become two
// letters, a dot and three letters, the last letter running fastest. The file
// is created here with O_EXCL, so a name is never shared. Yields 1 with the
// full path in st.spill_name and the file created; 0 when no file could be
// created. Then st.spill_name holds the candidate that could not be created
// (never one that exists), so that the swap-file layer reports the failure
// in its own words and no one else's file is written, read or deleted.
static int make_spill_file(RegionStore &st)
{
    char name[16];
    int letters[5] = {0, 0, 0, 0, 0};
    st.spill_name[0] = 0;
    st.spill_created = 0;
    for (;;) {
        snprintf(name, sizeof name, "BIGXX%c%c.%c%c%c", 'A' + letters[0], 'A' + letters[1],
                 'A' + letters[2], 'A' + letters[3], 'A' + letters[4]);
        char path[sizeof st.spill_name];
        join_directory(path, (int)sizeof path, temp_directory, name);
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            close(fd);
            strcpy(st.spill_name, path);
            st.spill_created = 1;
            temp_file_created(path);
            return 1;
        }
        if (errno != EEXIST) {
            strcpy(st.spill_name, path);
            return 0;
        }
        int k = 4;
        while (k >= 0 && ++letters[k] == 26)
            letters[k--] = 0;
        if (k < 0)
            return 0;
    }
}

static int store_free(RegionStore &st)
{
    for (int i = 0; i < st.slot_count; i++) {
        StoreSlot &s = st.slots[i];
        if (s.medium == STORE_FAR) {
            far_free(s.block);
            s.block = nullptr;
        }
    }
    for (int i = 0; i < st.xms_used; i++)
        xms_free(st.xms_handles[i]);
    for (int i = 0; i < st.ems_used; i++)
        ems_free(st.ems_handles[i]);
    if (st.spill_name[0] && st.spill_created)
        remove_temp_file(st.spill_name);
    st.spill_name[0] = 0;
    st.spill_created = 0;
    if (st.ems_table_owned) {
        far_free(st.ems_handles);
        st.ems_table_owned = 0;
    }
    st.ems_handles = nullptr;
    if (st.row_bounce) {
        far_free(st.row_bounce);
        st.row_bounce = nullptr;
    }
    st.ems_used = 0;
    st.xms_used = 0;
    st.slot_count = 0;
    return 1;
}

static int store_save(RegionStore &st, bool use_far_heap, int sx, int sy, int ex, int ey)
{
    if (st.slot_count)
        store_free(st);
    st.ems_table_owned = 0;
    int16_t wos = (int16_t)(ex - sx + 1);
    int16_t los = (int16_t)(ey - sy + 1);
    int32_t kb = ((int32_t)wos * los + 4) / 1024;

    // A small region the far heap cannot hold is cut into strips like a
    // large one and goes to the other media, rather than ending the run.
    if (use_far_heap && kb >= 0 && kb < 63) {
        void *block = far_alloc(imagesize(sx, sy, ex, ey));
        if (block) {
            getimage(sx, sy, ex, ey, block);
            record_slot(st, sx, sy, ex, ey, los - 1, STORE_FAR, block);
            st.width_less_one = (int16_t)(wos - 1);
            return 1;
        }
    }

    int16_t n = (int16_t)(kb / 62 + 2);
    int16_t r = (int16_t)(los / n);
    int top = sy;
    // The memory steps leave the last slot for the disk, whatever the size.
    const int memory_slots = STORE_SLOTS - 1;

    if (use_far_heap) {
        while (top <= ey && st.slot_count < memory_slots && free_far_kb() > 127) {
            int bottom = top + r < ey ? top + r : ey;
            unsigned size = imagesize(sx, top, ex, bottom);
            void *block = far_alloc(size);
            if (!block) {
                char text[160];
                snprintf(text, sizeof text,
                         "bad alloc 2 in big_save:%d %u\nnos=%d,sx=%d,sy=%d,ex=%d,ey=%d,los=%d,wos=%d",
                         st.slot_count, size, n, sx, sy, ex, ey, r, wos);
                fatal_exit(text);
            }
            getimage(sx, top, ex, bottom, block);
            record_slot(st, sx, top, ex, bottom, r, STORE_FAR, block);
            top = bottom + 1;
        }
    }

    if (top <= ey && st.slot_count < memory_slots && ems_present() && ems_free_pages() > 5 &&
        use_ems) {
        uint16_t entries = ems_free_pages();
        uint16_t *table = (uint16_t *)far_alloc((uint32_t)entries * 2);
        if (table) {
            memset(table, 0, (size_t)entries * 2);
            st.ems_handles = table;
            st.ems_used = 0;
            uint16_t segment = ems_page_frame();
            st.ems_table_owned = 1;
            void *frame = far_pointer((uint32_t)segment << 16);
            while (top <= ey && st.slot_count < memory_slots && st.ems_used < entries &&
                   ems_free_pages() > 4) {
                uint16_t handle = ems_alloc(4);
                if (handle == 0xFFFF)
                    fatal_exit("EMS alloc has failed");
                table[st.ems_used++] = handle;
                for (int page = 0; page < 4; page++)
                    ems_map(handle, (uint16_t)page, (uint16_t)page);
                int bottom = top + r < ey ? top + r : ey;
                getimage(sx, top, ex, bottom, frame);
                record_slot(st, sx, top, ex, bottom, r, STORE_EMS, nullptr);
                top = bottom + 1;
            }
        }
    }

    if (top <= ey && st.slot_count < memory_slots && (xms_present() & 0xFFFF) && use_xms) {
        int first_bottom = top + r < ey ? top + r : ey;
        uint16_t size = (uint16_t)imagesize(sx, top, ex, first_bottom);
        st.xms_strip_size = size;
        uint32_t length = even_length(size);
        // Without the bounce buffers XMS cannot be reached; the rows go to
        // disk. The one-row block stays with the region so that drawing it
        // back never needs more memory than the store already holds.
        st.row_bounce = (uint8_t *)far_alloc(4 + even_length((uint32_t)wos));
        void *bounce = st.row_bounce ? far_alloc(length) : nullptr;
        for (int i = 0; bounce && i < STORE_SLOTS && top <= ey && st.slot_count < memory_slots;
             i++) {
            int bottom = top + r < ey ? top + r : ey;
            getimage(sx, top, ex, bottom, bounce);
            uint16_t handle = xms_alloc((uint16_t)(size / 1024 + 1));
            if (!handle)
                break;
            xms_record_fill(&st.move, length, 0, far_address(bounce), handle, 0);
            if (!xms_move(&st.move))
                fatal_exit("XMS corrupted error!!!");
            st.xms_handles[st.xms_used++] = handle;
            record_slot(st, sx, top, ex, bottom, r, STORE_XMS, nullptr);
            top = bottom + 1;
        }
        if (bounce)
            far_free(bounce);
        if (st.xms_used == 0 && st.row_bounce) {
            far_free(st.row_bounce);
            st.row_bounce = nullptr;
        }
    }

    // A spill file cut short would draw back repeated rows: the region is
    // either kept whole or not at all.
    if (top <= ey) {
        if (!make_spill_file(st) || !swap_out_quietly(st.spill_name, sx, top, ex, ey)) {
            store_free(st);
            return 0;
        }
        record_slot(st, sx, top, ex, ey, ey - top, STORE_DISK, nullptr);
    }
    st.width_less_one = (int16_t)(wos - 1);
    return 1;
}

// An XMS strip drawn back a row at a time through the store's own row
// block, for when the far heap cannot give the strip's bounce buffer.
static void copy_xms_rows(RegionStore &st, const StoreSlot &s, uint16_t handle, int x, int y)
{
    uint32_t w = (uint32_t)(s.ex - s.sx + 1);
    uint8_t *row = st.row_bounce;
    row[0] = (uint8_t)((w - 1) & 0xFF);
    row[1] = (uint8_t)((w - 1) >> 8);
    row[2] = row[3] = 0;
    for (int k = 0; k <= s.ey - s.sy; k++) {
        // The block has room for the byte an even length reads past the end.
        xms_record_fill(&st.move, even_length(w), handle, 4 + (uint32_t)k * w, 0,
                        far_address(row + 4));
        if (!xms_move(&st.move))
            fatal_exit("XMS corrupted error2!!!");
        putimage(x, y + k, row, COPY_PUT);
    }
}

static int store_copy(RegionStore &st, int x, int y)
{
    void *frame = nullptr;
    if (ems_present())
        frame = far_pointer((uint32_t)ems_page_frame() << 16);
    int ems_next = 0, xms_next = 0;
    for (int i = 0; i < st.slot_count; i++) {
        const StoreSlot &s = st.slots[i];
        switch (s.medium) {
        case STORE_FAR:
            putimage(x, y, s.block, COPY_PUT);
            break;
        case STORE_EMS: {
            uint16_t handle = st.ems_handles[ems_next++];
            for (int page = 0; page < 4; page++)
                ems_map(handle, (uint16_t)page, (uint16_t)page);
            if (frame)
                putimage(x, y, frame, COPY_PUT);
            break;
        }
        case STORE_XMS: {
            // A 320 x 200 block is the size the bounce buffer was always
            // given; a strip is never larger, but take no chances.
            uint32_t length = even_length(st.xms_strip_size);
            uint32_t size = imagesize(0, 0, 319, 199);
            if (size < length)
                size = length;
            void *bounce = far_alloc(size);
            uint16_t handle = st.xms_handles[xms_next++];
            if (!bounce) {
                copy_xms_rows(st, s, handle, x, y);
                break;
            }
            xms_record_fill(&st.move, length, handle, 0, 0, far_address(bounce));
            if (!xms_move(&st.move))
                fatal_exit("XMS corrupted error2!!!");
            putimage(x, y, bounce, COPY_PUT);
            far_free(bounce);
            break;
        }
        case STORE_DISK:
            swap_in_region(st.spill_name, x, y, x + st.width_less_one, y + s.step);
            break;
        }
        y += s.step + 1;
    }
    return 1;
}

int big_save(int sx, int sy, int ex, int ey)
{
    if (store_save(general_store, true, sx, sy, ex, ey))
        return 1;
    say_no_room_to_save();
    return 0;
}
int big_copy(int x, int y) { return store_copy(general_store, x, y); }
int big_free() { return store_free(general_store); }

int paint_big_save(int sx, int sy, int ex, int ey) { return store_save(paint_store, false, sx, sy, ex, ey); }
int paint_big_copy(int x, int y) { return store_copy(paint_store, x, y); }
int paint_big_free() { return store_free(paint_store); }

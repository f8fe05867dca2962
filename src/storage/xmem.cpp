// Expanded (EMS) and extended (XMS) memory, and the free conventional count.
//
// A thin layer over the machine's drivers that only reports what they
// answer; the region store decides what to do with it.
//
// EMS: the driver is recognised by the eight bytes "EMMXXXX0" that lie at
// offset 10 of its interrupt handler's segment; we read them and never call
// the driver to find out. Pages are 16 KB, four of them make the 64 KB page
// frame. Every driver function answers a status byte, 0 for success.
//
// XMS: multiplex function 4300h answers 80h when a driver is installed, 4310h
// gives its entry point, function 00h its version (below 2.00 counts as no
// driver). Blocks are allocated in KB; handle 0 is never valid and stands for
// conventional memory inside a move record. Presence is asked afresh by every
// caller that cares: nothing is cached but the entry point.
#include "storage/xmem.h"

#include "machine/memory.h"

// The entry point found by the last successful detection. Every XMS call
// below goes through the machine's functions, which stand for that entry.
static uint32_t xms_entry_point = 0;

static void put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put32(uint8_t *p, uint32_t v)
{
    put16(p, (uint16_t)v);
    put16(p + 2, (uint16_t)(v >> 16));
}

void xms_record_fill(XmsMoveRecord *r, uint32_t length, uint16_t src_handle,
                     uint32_t src_offset, uint16_t dst_handle, uint32_t dst_offset)
{
    put32(r->bytes + 0, length);
    put16(r->bytes + 4, src_handle);
    put32(r->bytes + 6, src_offset);
    put16(r->bytes + 10, dst_handle);
    put32(r->bytes + 12, dst_offset);
}

int ems_present()
{
    static const char signature[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
    const char *name = ems_device_name();
    if (!name)
        return 0;
    for (int i = 0; i < 8; i++)
        if (name[i] != signature[i])
            return 0;
    return 1;
}

uint16_t ems_page_frame()
{
    uint16_t segment = 0;
    if (ems_fn41_page_frame(&segment) != 0)
        return 0;
    return segment;
}

uint16_t ems_free_pages()
{
    uint16_t free_pages = 0, total_pages = 0;
    if (ems_fn42_unallocated(&free_pages, &total_pages) != 0)
        return 0;
    return free_pages;
}

uint16_t ems_alloc(uint16_t pages)
{
    uint16_t handle = 0;
    if (ems_fn43_allocate(pages, &handle) != 0)
        return 0xFFFF;
    return handle;
}

int ems_map(uint16_t handle, uint16_t logical, uint16_t physical)
{
    return ems_fn44_map(handle, logical, (uint8_t)physical);
}

int ems_free(uint16_t handle)
{
    return ems_fn45_deallocate(handle);
}

uint32_t xms_present()
{
    if (xms_mux_4300() != 0x80)
        return 0;
    xms_entry_point = xms_mux_4310();
    uint16_t revision = 0, hma = 0;
    uint16_t version = xms_fn00_version(&revision, &hma);
    if ((int16_t)version < 0x0200)
        return 0;
    return (uint32_t)version | ((uint32_t)hma << 16);
}

uint16_t xms_alloc(uint16_t kb)
{
    uint16_t handle = 0;
    if (xms_fn09_alloc(kb, &handle) != 1)
        return 0;
    return handle;
}

int xms_free(uint16_t handle)
{
    return xms_fn0a_free(handle) == 1 ? 1 : 0;
}

int xms_move(const XmsMoveRecord *record)
{
    return xms_fn0b_move(record->bytes) == 1 ? 1 : 0;
}

uint32_t free_far_kb()
{
    return far_core_left() >> 10;
}

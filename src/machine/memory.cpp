// Conventional memory (the far heap), expanded memory (EMS) and extended
// memory (XMS) of the emulated PC.
//
// Far heap: one arena, first fit, blocks rounded to 16-byte paragraphs,
// free neighbours merged on far_free. The block table lives outside the
// arena. Under AddressSanitizer everything in the arena that is not inside
// a live block is poisoned, so an overrun past a far block is caught.
// The arena sits at real-mode address 1000:0000 for far addresses and is
// capped so that it ends below the EMS page frame at E000:0000.
//
// EMS: a 64 KB page frame of four 16 KB physical pages. Logical pages live
// in their handle's own storage; mapping copies the page into the frame
// and the page previously shown there back to its owner, so what the
// program writes through the frame survives any later remapping. A logical
// page mapped twice at once is not aliased: the copy mapped last wins.
// Status bytes: 80h no driver, 83h bad handle, 85h no free handle,
// 87h more pages than exist, 88h more pages than are free, 89h zero pages,
// 8Ah logical page outside the handle, 8Bh bad physical page.
//
// XMS 3.00: blocks allocated in KB, handles from 1 up; function 0Bh moves
// bytes between blocks and conventional memory (handle 0, far address) and
// refuses, without touching memory, any move that would reach outside its
// source or destination. Odd lengths are accepted.
#include "machine/memory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ASAN 1
#endif
#endif
#ifdef VX_ASAN
#include <sanitizer/asan_interface.h>
#endif

// ---------------------------------------------------------------- far heap

enum : uint32_t {
    ARENA_LINEAR = 0x10000,          // 1000:0000
    FRAME_LINEAR = 0xE0000,          // E000:0000
    FRAME_BYTES = 0x10000,
    PARAGRAPH = 16,
    DEFAULT_HEAP_KB = 400,
};

struct FarBlock {
    uint32_t offset, size;   // in the arena, paragraph multiples
    bool used;
};

static uint8_t *arena = nullptr;
static uint32_t arena_size = 0;
static std::vector<FarBlock> far_blocks;   // ordered by offset, covering the arena

static void poison(uint32_t offset, uint32_t size)
{
#ifdef VX_ASAN
    ASAN_POISON_MEMORY_REGION(arena + offset, size);
#else
    (void)offset;
    (void)size;
#endif
}

static void unpoison(uint32_t offset, uint32_t size)
{
#ifdef VX_ASAN
    ASAN_UNPOISON_MEMORY_REGION(arena + offset, size);
#else
    (void)offset;
    (void)size;
#endif
}

void far_heap_init(uint32_t kb)
{
    uint32_t limit = (FRAME_LINEAR - ARENA_LINEAR) / 1024;
    if (kb > limit)
        kb = limit;
    if (arena) {
        unpoison(0, arena_size);
        free(arena);
    }
    arena_size = kb * 1024;
    arena = arena_size ? (uint8_t *)aligned_alloc(PARAGRAPH, arena_size) : nullptr;
    if (!arena)
        arena_size = 0;
    far_blocks.clear();
    if (arena_size) {
        far_blocks.push_back(FarBlock{0, arena_size, false});
        poison(0, arena_size);
    }
}

static void far_heap_ready()
{
    if (!arena && far_blocks.empty())
        far_heap_init(DEFAULT_HEAP_KB);
}

void *far_alloc(uint32_t bytes)
{
    far_heap_ready();
    if (bytes > arena_size)
        return nullptr;
    uint32_t need = (bytes + PARAGRAPH - 1) / PARAGRAPH * PARAGRAPH;
    if (need == 0)
        need = PARAGRAPH;
    for (size_t i = 0; i < far_blocks.size(); i++) {
        FarBlock &b = far_blocks[i];
        if (b.used || b.size < need)
            continue;
        uint32_t offset = b.offset;
        if (b.size > need) {
            FarBlock rest = {b.offset + need, b.size - need, false};
            b.size = need;
            far_blocks.insert(far_blocks.begin() + (long)i + 1, rest);
        }
        far_blocks[i].used = true;
        unpoison(offset, bytes);
        return arena + offset;
    }
    return nullptr;
}

void far_free(void *block)
{
    if (!block || !arena)
        return;
    uint8_t *p = (uint8_t *)block;
    if (p < arena || p >= arena + arena_size)
        return;
    uint32_t offset = (uint32_t)(p - arena);
    for (size_t i = 0; i < far_blocks.size(); i++) {
        if (far_blocks[i].offset != offset)
            continue;
        if (!far_blocks[i].used)
            return;   // freed twice: ignore rather than corrupt the table
        far_blocks[i].used = false;
        poison(far_blocks[i].offset, far_blocks[i].size);
        if (i + 1 < far_blocks.size() && !far_blocks[i + 1].used) {
            far_blocks[i].size += far_blocks[i + 1].size;
            far_blocks.erase(far_blocks.begin() + (long)i + 1);
        }
        if (i > 0 && !far_blocks[i - 1].used) {
            far_blocks[i - 1].size += far_blocks[i].size;
            far_blocks.erase(far_blocks.begin() + (long)i);
        }
        return;
    }
}

uint32_t far_core_left()
{
    far_heap_ready();
    uint32_t total = 0;
    for (const FarBlock &b : far_blocks)
        if (!b.used)
            total += b.size;
    return total;
}

// ---------------------------------------------------------------- EMS

enum : uint32_t { EMS_PAGE = 16384, EMS_MAX_HANDLES = 255, EMS_NO_PAGE = 0xFFFF };

struct EmsHandle {
    bool used;
    uint16_t pages;
    std::vector<uint8_t> data;
};

static bool ems_installed = false;
static uint16_t ems_total_pages = 0;
static uint16_t ems_free_pages_count = 0;
static EmsHandle ems_handles[EMS_MAX_HANDLES + 1];   // 0 is the system's, never given out
static uint8_t ems_frame[FRAME_BYTES];
static uint16_t ems_map_handle[4];
static uint16_t ems_map_page[4] = {EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE, EMS_NO_PAGE};

// ---------------------------------------------------------------- far addresses

uint32_t far_address(const void *p)
{
    const uint8_t *b = (const uint8_t *)p;
    uint32_t linear;
    if (arena && b >= arena && b < arena + arena_size)
        linear = ARENA_LINEAR + (uint32_t)(b - arena);
    else if (b >= ems_frame && b < ems_frame + FRAME_BYTES)
        linear = FRAME_LINEAR + (uint32_t)(b - ems_frame);
    else
        return 0;
    return ((linear >> 4) << 16) | (linear & 15);
}

// The host bytes behind a linear address and how many follow it in the
// same piece of memory; null when nothing is there.
static uint8_t *linear_pointer(uint32_t linear, uint32_t *room)
{
    if (arena && linear >= ARENA_LINEAR && linear < ARENA_LINEAR + arena_size) {
        *room = ARENA_LINEAR + arena_size - linear;
        return arena + (linear - ARENA_LINEAR);
    }
    if (ems_installed && linear >= FRAME_LINEAR && linear < FRAME_LINEAR + FRAME_BYTES) {
        *room = FRAME_LINEAR + FRAME_BYTES - linear;
        return ems_frame + (linear - FRAME_LINEAR);
    }
    *room = 0;
    return nullptr;
}

static uint32_t segoff_linear(uint32_t segoff) { return (segoff >> 16) * 16 + (segoff & 0xFFFF); }

void *far_pointer(uint32_t segoff)
{
    uint32_t room;
    return linear_pointer(segoff_linear(segoff), &room);
}

// ---------------------------------------------------------------- EMS driver

static void ems_unmap(int physical, bool keep)
{
    uint16_t h = ems_map_handle[physical], page = ems_map_page[physical];
    if (page != EMS_NO_PAGE && keep && ems_handles[h].used && page < ems_handles[h].pages)
        memcpy(ems_handles[h].data.data() + (size_t)page * EMS_PAGE,
               ems_frame + physical * EMS_PAGE, EMS_PAGE);
    ems_map_page[physical] = EMS_NO_PAGE;
    ems_map_handle[physical] = 0;
}

void ems_driver_init(uint32_t kb)
{
    for (EmsHandle &h : ems_handles) {
        h.used = false;
        h.pages = 0;
        std::vector<uint8_t>().swap(h.data);
    }
    for (int i = 0; i < 4; i++) {
        ems_map_page[i] = EMS_NO_PAGE;
        ems_map_handle[i] = 0;
    }
    memset(ems_frame, 0, sizeof ems_frame);
    uint32_t pages = kb / 16;
    if (pages > 0x7FFF)
        pages = 0x7FFF;
    ems_installed = kb > 0;
    ems_total_pages = (uint16_t)pages;
    ems_free_pages_count = (uint16_t)pages;
}

const char *ems_device_name()
{
    // What lies at offset 10 of the interrupt 67h handler's segment.
    return ems_installed ? "EMMXXXX0" : "\0\0\0\0\0\0\0\0";
}

uint8_t ems_fn41_page_frame(uint16_t *segment)
{
    if (!ems_installed)
        return 0x80;
    *segment = (uint16_t)(FRAME_LINEAR >> 4);
    return 0;
}

uint8_t ems_fn42_unallocated(uint16_t *free_pages, uint16_t *total_pages)
{
    if (!ems_installed)
        return 0x80;
    *free_pages = ems_free_pages_count;
    *total_pages = ems_total_pages;
    return 0;
}

uint8_t ems_fn43_allocate(uint16_t pages, uint16_t *handle)
{
    if (!ems_installed)
        return 0x80;
    if (pages == 0)
        return 0x89;
    if (pages > ems_total_pages)
        return 0x87;
    if (pages > ems_free_pages_count)
        return 0x88;
    for (uint16_t h = 1; h <= EMS_MAX_HANDLES; h++) {
        if (ems_handles[h].used)
            continue;
        ems_handles[h].used = true;
        ems_handles[h].pages = pages;
        ems_handles[h].data.assign((size_t)pages * EMS_PAGE, 0);
        ems_free_pages_count = (uint16_t)(ems_free_pages_count - pages);
        *handle = h;
        return 0;
    }
    return 0x85;
}

static bool ems_handle_valid(uint16_t handle)
{
    return handle >= 1 && handle <= EMS_MAX_HANDLES && ems_handles[handle].used;
}

uint8_t ems_fn44_map(uint16_t handle, uint16_t logical, uint8_t physical)
{
    if (!ems_installed)
        return 0x80;
    if (!ems_handle_valid(handle))
        return 0x83;
    if (physical > 3)
        return 0x8B;
    if (logical != EMS_NO_PAGE && logical >= ems_handles[handle].pages)
        return 0x8A;
    ems_unmap(physical, true);
    if (logical == EMS_NO_PAGE)
        return 0;
    // The same page shown elsewhere in the frame: bring its latest bytes home first.
    for (int i = 0; i < 4; i++)
        if (ems_map_page[i] == logical && ems_map_handle[i] == handle)
            ems_unmap(i, true);
    memcpy(ems_frame + physical * EMS_PAGE,
           ems_handles[handle].data.data() + (size_t)logical * EMS_PAGE, EMS_PAGE);
    ems_map_handle[physical] = handle;
    ems_map_page[physical] = logical;
    return 0;
}

uint8_t ems_fn45_deallocate(uint16_t handle)
{
    if (!ems_installed)
        return 0x80;
    if (!ems_handle_valid(handle))
        return 0x83;
    for (int i = 0; i < 4; i++)
        if (ems_map_page[i] != EMS_NO_PAGE && ems_map_handle[i] == handle)
            ems_unmap(i, false);
    ems_free_pages_count = (uint16_t)(ems_free_pages_count + ems_handles[handle].pages);
    ems_handles[handle].used = false;
    ems_handles[handle].pages = 0;
    std::vector<uint8_t>().swap(ems_handles[handle].data);
    return 0;
}

// ---------------------------------------------------------------- XMS driver

enum : uint32_t { XMS_MAX_HANDLES = 64, XMS_ENTRY_POINT = 0xF0000100u };

struct XmsBlock {
    bool used;
    std::vector<uint8_t> data;
};

static bool xms_installed = false;
static uint32_t xms_total_kb = 0, xms_free_kb = 0;
static XmsBlock xms_blocks[XMS_MAX_HANDLES + 1];   // 0 stands for conventional memory

void xms_driver_init(uint32_t kb)
{
    for (XmsBlock &b : xms_blocks) {
        b.used = false;
        std::vector<uint8_t>().swap(b.data);
    }
    xms_installed = kb > 0;
    xms_total_kb = kb;
    xms_free_kb = kb;
}

uint8_t xms_mux_4300() { return xms_installed ? 0x80 : 0x00; }

uint32_t xms_mux_4310() { return xms_installed ? (uint32_t)XMS_ENTRY_POINT : 0u; }

uint16_t xms_fn00_version(uint16_t *revision, uint16_t *hma)
{
    if (!xms_installed)
        return 0;
    *revision = 0x0300;
    *hma = 0;
    return 0x0300;
}

uint16_t xms_fn09_alloc(uint16_t kb, uint16_t *handle)
{
    *handle = 0;
    if (!xms_installed || kb > xms_free_kb)
        return 0;
    for (uint16_t h = 1; h <= XMS_MAX_HANDLES; h++) {
        if (xms_blocks[h].used)
            continue;
        xms_blocks[h].used = true;
        xms_blocks[h].data.assign((size_t)kb * 1024, 0);
        xms_free_kb -= kb;
        *handle = h;
        return 1;
    }
    return 0;
}

static bool xms_handle_valid(uint16_t handle)
{
    return handle >= 1 && handle <= XMS_MAX_HANDLES && xms_blocks[handle].used;
}

uint16_t xms_fn0a_free(uint16_t handle)
{
    if (!xms_installed || !xms_handle_valid(handle))
        return 0;
    xms_free_kb += (uint32_t)(xms_blocks[handle].data.size() / 1024);
    xms_blocks[handle].used = false;
    std::vector<uint8_t>().swap(xms_blocks[handle].data);
    return 1;
}

static uint32_t read_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint16_t read_u16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

// The bytes a move endpoint names, or null when length bytes are not all there.
static uint8_t *xms_endpoint(uint16_t handle, uint32_t offset, uint32_t length)
{
    if (handle == 0) {
        uint32_t room;
        uint8_t *p = linear_pointer(segoff_linear(offset), &room);
        return p && length <= room ? p : nullptr;
    }
    if (!xms_handle_valid(handle))
        return nullptr;
    std::vector<uint8_t> &data = xms_blocks[handle].data;
    if (offset > data.size() || length > data.size() - offset)
        return nullptr;
    return data.data() + offset;
}

uint16_t xms_fn0b_move(const uint8_t record[16])
{
    if (!xms_installed || !record)
        return 0;
    uint32_t length = read_u32(record);
    uint8_t *src = xms_endpoint(read_u16(record + 4), read_u32(record + 6), length);
    uint8_t *dst = xms_endpoint(read_u16(record + 10), read_u32(record + 12), length);
    if (!src || !dst)
        return 0;
    if (length)
        memmove(dst, src, length);
    return 1;
}

// Memory of the emulated PC.
//
// Conventional far heap: one arena of a configurable size (default 400 KB)
// from which the program takes every working buffer. Allocation fails,
// returning null, when the arena has no room: out-of-memory paths are real.
// Far addresses: a pointer into the arena or the EMS page frame converts to
// a real-mode segment:offset (32-bit, segment high) and back, as the XMS
// move record needs.
//
// EMS (LIM 4.0 subset, interrupt 67h): a page frame of four 16 KB physical
// pages at segment E000h, 16 KB logical pages in handles. Functions 41h..45h
// return the driver's status byte (0 = success). The interrupt vector check
// the program makes is modelled by `ems_device_name`, the eight bytes at
// offset 10 of the handler's segment.
//
// XMS (version 3.00): multiplex 4300h answers 80h when installed; blocks in
// KB with handles (0 is never valid); function 0Bh moves bytes between
// conventional memory (handle 0, far address) and blocks.
#pragma once
#include <cstdint>

// --- far heap
void far_heap_init(uint32_t kb);
void *far_alloc(uint32_t bytes);
void far_free(void *block);
uint32_t far_core_left();   // free bytes in the arena
uint32_t far_address(const void *p);   // segment:offset, 0 for a foreign pointer
void *far_pointer(uint32_t segoff);     // null for an address nothing maps

// --- EMS driver; kb = 0: no driver installed
void ems_driver_init(uint32_t kb);
const char *ems_device_name();   // 8 bytes, "EMMXXXX0" when installed
uint8_t ems_fn41_page_frame(uint16_t *segment);
uint8_t ems_fn42_unallocated(uint16_t *free_pages, uint16_t *total_pages);
uint8_t ems_fn43_allocate(uint16_t pages, uint16_t *handle);
uint8_t ems_fn44_map(uint16_t handle, uint16_t logical, uint8_t physical);
uint8_t ems_fn45_deallocate(uint16_t handle);

// --- XMS driver; kb = 0: no driver installed
void xms_driver_init(uint32_t kb);
uint8_t xms_mux_4300();               // 80h when installed
uint32_t xms_mux_4310();              // the entry point's far address
// Functions through the entry point: AX = 1 success, 0 failure (BL error).
uint16_t xms_fn00_version(uint16_t *revision, uint16_t *hma);
uint16_t xms_fn09_alloc(uint16_t kb, uint16_t *handle);
uint16_t xms_fn0a_free(uint16_t handle);
uint16_t xms_fn0b_move(const uint8_t record[16]);

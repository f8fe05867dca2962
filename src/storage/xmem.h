// Expanded and extended memory over the machine's drivers, and the count of
// free conventional memory. Reports only; the region store decides.
#pragma once
#include <cstdint>

struct XmsMoveRecord {       // packed 16 bytes, as the driver reads them
    uint8_t bytes[16];
};
void xms_record_fill(XmsMoveRecord *r, uint32_t length, uint16_t src_handle,
                     uint32_t src_offset, uint16_t dst_handle, uint32_t dst_offset);

int ems_present();
uint16_t ems_page_frame();
uint16_t ems_free_pages();
uint16_t ems_alloc(uint16_t pages);          // 0FFFFh on failure
int ems_map(uint16_t handle, uint16_t logical, uint16_t physical);
int ems_free(uint16_t handle);
uint32_t xms_present();                      // version low, HMA flag high; 0 none
uint16_t xms_alloc(uint16_t kb);             // 0 on failure
int xms_free(uint16_t handle);
int xms_move(const XmsMoveRecord *record);
uint32_t free_far_kb();

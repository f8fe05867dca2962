// The EMS and XMS layer over the emulated drivers: presence, the failure
// values callers test for, the move record's layout and the free count.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/memory.h"
#include "storage/xmem.h"

class XmemTest : public ::testing::Test {
protected:
    // Each test starts from a fresh far heap; TearDown turns both drivers off again so no test
    // inherits another's pages or blocks.
    void SetUp() override { far_heap_init(400); }
    void TearDown() override
    {
        ems_driver_init(0);
        xms_driver_init(0);
    }
};

TEST_F(XmemTest, AbsentDriversReadAsAbsent)
{
    ems_driver_init(0);
    xms_driver_init(0);
    EXPECT_EQ(ems_present(), 0);
    EXPECT_EQ(xms_present(), 0u);
}

TEST_F(XmemTest, EmsPagesComeAndGoThroughThePageFrame)
{
    // EMS pages are 16 KB, so 256 gives the 16 free pages checked next.
    ems_driver_init(256);
    ASSERT_EQ(ems_present(), 1);
    EXPECT_EQ(ems_free_pages(), 16);
    uint16_t segment = ems_page_frame();
    ASSERT_NE(segment, 0);
    // The frame segment goes in the high 16 bits of a segment:offset far address, with offset 0.
    uint8_t *frame = (uint8_t *)far_pointer((uint32_t)segment << 16);
    ASSERT_NE(frame, nullptr);

    uint16_t a = ems_alloc(4), b = ems_alloc(4);
    ASSERT_NE(a, 0xFFFF);
    ASSERT_NE(b, 0xFFFF);
    EXPECT_EQ(ems_free_pages(), 8);
    // The four 16 KB pages of a fill the 64 KB frame; after b is mapped and overwritten, mapping a
    // back still shows 0xA5, so each handle keeps its own contents.
    for (int page = 0; page < 4; page++)
        EXPECT_EQ(ems_map(a, (uint16_t)page, (uint16_t)page), 0);
    memset(frame, 0xA5, 65536);
    for (int page = 0; page < 4; page++)
        ems_map(b, (uint16_t)page, (uint16_t)page);
    memset(frame, 0x3C, 65536);
    for (int page = 0; page < 4; page++)
        ems_map(a, (uint16_t)page, (uint16_t)page);
    EXPECT_EQ(frame[0], 0xA5);
    EXPECT_EQ(frame[65535], 0xA5);
    EXPECT_EQ(ems_free(a), 0);
    EXPECT_EQ(ems_free(b), 0);
    EXPECT_EQ(ems_free_pages(), 16);
}

TEST_F(XmemTest, RefusalsGiveTheValuesCallersTestFor)
{
    ems_driver_init(64);
    xms_driver_init(64);
    // With 64 each, 5 EMS pages (80 KB) and 65 KB of XMS are both too much; ems_map and ems_free
    // report an unknown handle as non-zero, xms_free as 0.
    EXPECT_EQ(ems_alloc(5), 0xFFFF) << "EMS failure is 0FFFFh, not 0";
    EXPECT_EQ(xms_alloc(65), 0) << "XMS failure is 0";
    EXPECT_NE(ems_map(0x7777, 0, 0), 0);
    EXPECT_NE(ems_free(0x7777), 0);
    EXPECT_EQ(xms_free(0x7777), 0);
}

TEST_F(XmemTest, XmsVersionInTheLowHalf)
{
    xms_driver_init(1024);
    uint32_t v = xms_present();
    EXPECT_GE(v & 0xFFFF, 0x0200u);
}

TEST_F(XmemTest, MoveRecordIsPackedLittleEndian)
{
    XmsMoveRecord r;
    // The record is length (32 bits), source handle (16), source offset (32), destination handle
    // (16), destination offset (32): 0x12345 gives 45 23 01 00, handle 0xBEEF gives EF BE.
    xms_record_fill(&r, 0x00012345, 0, 0xE0001234, 0xBEEF, 0x00000010);
    const uint8_t want[16] = {0x45, 0x23, 0x01, 0x00, 0x00, 0x00, 0x34, 0x12,
                              0x00, 0xE0, 0xEF, 0xBE, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(memcmp(r.bytes, want, 16), 0);
}

TEST_F(XmemTest, BytesRoundTripThroughAnExtendedBlock)
{
    xms_driver_init(1024);
    ASSERT_NE(xms_present(), 0u);
    uint16_t h = xms_alloc(2);
    ASSERT_NE(h, 0);
    uint8_t *out = (uint8_t *)far_alloc(2000), *back = (uint8_t *)far_alloc(2000);
    for (int i = 0; i < 2000; i++)
        out[i] = (uint8_t)(i * 7);
    XmsMoveRecord r;
    // Handle 0 makes the offset a far address in conventional memory, so this copies out to the
    // block and the next record copies back.
    xms_record_fill(&r, 2000, 0, far_address(out), h, 0);
    EXPECT_EQ(xms_move(&r), 1);
    xms_record_fill(&r, 2000, h, 0, 0, far_address(back));
    EXPECT_EQ(xms_move(&r), 1);
    EXPECT_EQ(memcmp(out, back, 2000), 0);
    // The block is 2 KB, 2048 bytes, so 4096 bytes run past its end.
    xms_record_fill(&r, 4096, 0, far_address(out), h, 0);
    EXPECT_EQ(xms_move(&r), 0) << "a move past the block's end fails";
    EXPECT_EQ(xms_free(h), 1);
}

TEST_F(XmemTest, FreeFarKilobytesRoundDown)
{
    far_heap_init(640);
    // 655360 is 640 * 1024; the 600000 bytes left are 585.9 KB, reported as 585.
    ASSERT_NE(far_alloc(655360 - 600000), nullptr);
    EXPECT_EQ(free_far_kb(), 585u);
}

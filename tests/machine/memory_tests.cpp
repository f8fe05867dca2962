// Memory of the emulated PC: the far heap really runs out and merges what
// is freed, far addresses convert both ways, EMS pages keep their data
// through the page frame, and XMS moves copy exactly and refuse what would
// reach outside a block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/memory.h"

// ---------------------------------------------------------------- far heap

TEST(FarHeap, RunsOutAndComesBackWhenFreed)
{
    // A 64 KB arena, so the free count starts at 65536 bytes.
    far_heap_init(64);
    EXPECT_EQ(far_core_left(), 64u * 1024);
    std::vector<void *> blocks;
    while (void *p = far_alloc(1000))
        blocks.push_back(p);
    // 65536 / 1008 is 65 in integer division: 65 blocks use 65520 bytes and leave 16. Each
    // 1000-byte request therefore uses more of the arena than it asked for.
    EXPECT_EQ(blocks.size(), 65536u / 1008);
    // What remains is less than one more request.
    EXPECT_LT(far_core_left(), 1000u);
    // One byte more than the whole arena is refused outright.
    EXPECT_EQ(far_alloc(64 * 1024 + 1), nullptr);
    for (void *p : blocks)
        far_free(p);
    EXPECT_EQ(far_core_left(), 64u * 1024);
    // Freeing all 65 blocks must give back every byte as one piece, or a request for the whole
    // arena would fail.
    EXPECT_NE(far_alloc(64 * 1024), nullptr) << "freed blocks merge into one";
}

TEST(FarHeap, FreedNeighboursMergeWhateverTheOrder)
{
    // Four 16 KB blocks fill the arena; freeing two neighbours must leave
    // room for 32 KB in one piece.
    int orders[][2] = {{1, 2}, {2, 1}, {0, 1}, {3, 2}};
    for (auto &order : orders) {
        // The pair is shown as a two-digit label on failure, so {3, 2} appears as 32.
        SCOPED_TRACE(order[0] * 10 + order[1]);
        far_heap_init(64);
        void *b[4];
        for (void *&p : b)
            ASSERT_NE(p = far_alloc(16384), nullptr);
        // Four 16 KB blocks take the whole 64 KB arena, so not even 16 more bytes fit.
        EXPECT_EQ(far_alloc(16), nullptr);
        far_free(b[order[0]]);
        // A single freed 16 KB hole cannot hold 32 KB, so this fails whichever block went first.
        EXPECT_EQ(far_alloc(32768), nullptr);
        far_free(b[order[1]]);
        // This succeeds only once the two adjacent holes merge. The four pairs free the lower
        // block first or the upper one first, and reach both ends of the arena.
        void *big = far_alloc(32768);
        ASSERT_NE(big, nullptr);
        memset(big, 0x5A, 32768);
        for (int i = 0; i < 4; i++)
            if (i != order[0] && i != order[1])
                memset(b[i], 1, 16384);   // untouched by the big block
    }
}

TEST(FarHeap, FreeBytesInKilobytesAsTheMemoryReportShowsThem)
{
    // 640 KB is 655360 bytes. Allocating 55360 of them leaves exactly 600000.
    far_heap_init(640);
    ASSERT_NE(far_alloc(655360 - 600000), nullptr);
    EXPECT_EQ(far_core_left(), 600000u);
    // The shift truncates: 600000 / 1024 is about 585.9, reported as 585.
    EXPECT_EQ(far_core_left() >> 10, 585u);
}

TEST(FarHeap, FarAddressesConvertBothWays)
{
    // 400 KB is enough for a 100000-byte block, which spans more than one 64 KB segment.
    far_heap_init(400);
    uint8_t *a = (uint8_t *)far_alloc(100);
    uint8_t *b = (uint8_t *)far_alloc(100000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Testing the first and last byte of the large block makes the conversion hold past a segment
    // boundary, where an offset alone could not reach.
    for (uint8_t *p : {a, a + 7, b, b + 99999}) {
        // The segment is packed in the high 16 bits and the offset in the low 16.
        uint32_t segoff = far_address(p);
        EXPECT_NE(segoff, 0u);
        EXPECT_EQ(far_pointer(segoff), p);
        EXPECT_LT(segoff >> 16, 0xA000u) << "conventional memory lies below A000h";
    }
    // Another segment:offset naming the same byte finds it too.
    uint32_t segoff = far_address(b + 0x123);
    uint32_t linear = (segoff >> 16) * 16 + (segoff & 0xFFFF);
    // This gives an alias 0x100 bytes lower in the segment. For linear 0x12345 it yields segment
    // 0x1224 and offset 0x105, and 0x12240 + 0x105 = 0x12345.
    uint32_t other = ((linear - 0x100) >> 4 << 16) | ((linear & 15) + 0x100);
    EXPECT_EQ(far_pointer(other), b + 0x123);
    int local = 0;
    // A stack variable lies outside the far heap, so it has no segment:offset and converts to 0.
    EXPECT_EQ(far_address(&local), 0u);
    // A segment:offset that no far block covers converts to a null pointer.
    EXPECT_EQ(far_pointer(0xB8000000u), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// Sanitized builds poison what lies between far blocks, so an overrun of a
// working buffer is caught where it happens.
TEST(FarHeapDeathTest, WritingPastABlockIsCaught)
{
    far_heap_init(64);
    // The volatile keeps the compiler from dropping the stores. p[9] is the last byte of the
    // 10-byte block, and p[10] is one past it.
    volatile char *p = (volatile char *)far_alloc(10);
    p[9] = 1;
    EXPECT_DEATH(p[10] = 1, "poison");
}
#endif

// ---------------------------------------------------------------- EMS

class Ems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installing 1024 KB of EMS gives 64 pages of 16 KB each.
        far_heap_init(400);
        ems_driver_init(1024);
    }
    // Uninstalling here keeps the driver from lingering into tests outside this fixture.
    void TearDown() override { ems_driver_init(0); }
    // Asks function 41h for the frame segment and turns segment:0000 into a host pointer through
    // the far address conversion.
    uint8_t *frame()
    {
        uint16_t segment = 0;
        EXPECT_EQ(ems_fn41_page_frame(&segment), 0);
        return (uint8_t *)far_pointer((uint32_t)segment << 16);
    }
    uint16_t allocate(uint16_t pages)
    {
        uint16_t handle = 0;
        // A failed allocation is recorded, and the handle comes back as 0.
        EXPECT_EQ(ems_fn43_allocate(pages, &handle), 0);
        return handle;
    }
    // Maps logical pages 0 to 3 onto physical pages 0 to 3, so the 64 KB frame shows the handle's
    // first four pages in order.
    void map_four(uint16_t handle)
    {
        for (uint8_t i = 0; i < 4; i++)
            ASSERT_EQ(ems_fn44_map(handle, i, i), 0);
    }
};

TEST_F(Ems, DriverAnswersAsInstalled)
{
    // This is the device name programs look for to detect an installed EMS driver.
    EXPECT_EQ(memcmp(ems_device_name(), "EMMXXXX0", 8), 0);
    uint16_t segment = 0;
    EXPECT_EQ(ems_fn41_page_frame(&segment), 0);
    EXPECT_EQ(segment, 0xE000);
    uint16_t free_pages = 0, total = 0;
    EXPECT_EQ(ems_fn42_unallocated(&free_pages, &total), 0);
    EXPECT_EQ(free_pages, 64);
    EXPECT_EQ(total, 64);
    uint16_t h = allocate(4);
    EXPECT_NE(h, 0);
    ems_fn42_unallocated(&free_pages, &total);
    EXPECT_EQ(free_pages, 60);
    EXPECT_EQ(ems_fn45_deallocate(h), 0);
    ems_fn42_unallocated(&free_pages, &total);
    EXPECT_EQ(free_pages, 64);
}

TEST_F(Ems, AbsentDriverIsNotRecognised)
{
    // Tears the driver down in the middle of the test. TearDown doing it again does no harm.
    ems_driver_init(0);
    EXPECT_NE(memcmp(ems_device_name(), "EMMXXXX0", 8), 0);
    uint16_t segment;
    EXPECT_NE(ems_fn41_page_frame(&segment), 0);
    // Once the driver is gone, the frame segment E000h no longer resolves to memory.
    EXPECT_EQ(far_pointer(0xE0000000u), nullptr);
}

TEST_F(Ems, FailuresReturnTheirStatus)
{
    // 60 of the 64 pages are now taken, leaving 4.
    uint16_t h = allocate(60);
    uint16_t other = 0;
    // 0x87 means more pages than exist in total (65 > 64), and 0x88 means more than are free (5 >
    // 4).
    EXPECT_EQ(ems_fn43_allocate(65, &other), 0x87);
    EXPECT_EQ(ems_fn43_allocate(5, &other), 0x88);
    // 0x8A rejects logical page 60 of a 60-page handle (0 to 59). 0x8B rejects physical page 4,
    // since the frame has 0 to 3.
    EXPECT_EQ(ems_fn44_map(h, 60, 0), 0x8A);
    EXPECT_EQ(ems_fn44_map(h, 0, 4), 0x8B);
    // A handle never handed out, the zero handle and a freed handle all give 0x83.
    EXPECT_EQ(ems_fn44_map((uint16_t)(h + 1), 0, 0), 0x83);
    EXPECT_EQ(ems_fn44_map(0, 0, 0), 0x83);
    EXPECT_EQ(ems_fn45_deallocate(h), 0);
    EXPECT_EQ(ems_fn45_deallocate(h), 0x83);
    EXPECT_EQ(ems_fn44_map(h, 0, 0), 0x83);
}

TEST_F(Ems, FourPagesMakeOneContiguousBlockThatSurvivesRemapping)
{
    uint16_t a = allocate(4), b = allocate(4);
    uint8_t *f = frame();
    ASSERT_NE(f, nullptr);
    map_four(a);
    // The i / 251 term shifts the pattern every 251 bytes, so the bytes don't repeat every 256. A
    // page shown at the wrong place in the frame then fails to match.
    for (uint32_t i = 0; i < 65536; i++)
        f[i] = (uint8_t)(i * 7 + i / 251);
    // Mapping b replaces a in the frame, so filling it with 0xEE must not reach a's pages.
    map_four(b);
    memset(f, 0xEE, 65536);
    map_four(a);
    for (uint32_t i = 0; i < 65536; i++)
        ASSERT_EQ(f[i], (uint8_t)(i * 7 + i / 251)) << i;
    map_four(b);
    for (uint32_t i = 0; i < 65536; i++)
        ASSERT_EQ(f[i], 0xEE) << i;
}

TEST_F(Ems, PagesAppearWhereverTheyAreMapped)
{
    uint16_t h = allocate(4);
    uint8_t *f = frame();
    map_four(h);
    for (int page = 0; page < 4; page++)
        memset(f + page * 16384, 'A' + page, 16384);
    // Reverse the order: logical page 3 onto physical 0 and so on.
    for (uint8_t i = 0; i < 4; i++)
        ASSERT_EQ(ems_fn44_map(h, (uint16_t)(3 - i), i), 0);
    for (int phys = 0; phys < 4; phys++) {
        // Physical page phys now shows logical page 3 - phys, so page 0 shows 'D' and page 3 shows
        // 'A'.
        EXPECT_EQ(f[phys * 16384], 'A' + 3 - phys);
        EXPECT_EQ(f[phys * 16384 + 16383], 'A' + 3 - phys);
    }
}

TEST_F(Ems, FrameHasAFarAddressForMoves)
{
    uint8_t *f = frame();
    // E000:0000 packs to 0xE0000000. A frame address can therefore serve as a real-mode address in
    // an XMS move.
    EXPECT_EQ(far_address(f), 0xE0000000u);
    // Offset 0x4000 is the start of physical page 1.
    EXPECT_EQ(far_pointer(far_address(f + 0x4000)), f + 0x4000);
}

// ---------------------------------------------------------------- XMS

class Xms : public ::testing::Test {
protected:
    void SetUp() override
    {
        far_heap_init(400);
        // 256 KB of XMS, counted in kilobytes like the allocation sizes below.
        xms_driver_init(256);
    }
    void TearDown() override { xms_driver_init(0); }
};

// Lays out a 16-byte move record, every field little-endian: a 32-bit length, then the source
// handle and its 32-bit offset, then the destination handle and its offset. With handle 0 the
// offset is a packed segment:offset, as far_address gives.
static void make_record(uint8_t r[16], uint32_t length, uint16_t src_handle, uint32_t src,
                        uint16_t dst_handle, uint32_t dst)
{
    uint8_t *p = r;
    for (int i = 0; i < 4; i++)
        *p++ = (uint8_t)(length >> (8 * i));
    *p++ = (uint8_t)src_handle;
    *p++ = (uint8_t)(src_handle >> 8);
    for (int i = 0; i < 4; i++)
        *p++ = (uint8_t)(src >> (8 * i));
    *p++ = (uint8_t)dst_handle;
    *p++ = (uint8_t)(dst_handle >> 8);
    for (int i = 0; i < 4; i++)
        *p++ = (uint8_t)(dst >> (8 * i));
}

TEST_F(Xms, DriverAnswersVersion300)
{
    // 0x80 from function 4300h means installed. 4310h must return a non-zero entry point.
    EXPECT_EQ(xms_mux_4300(), 0x80);
    EXPECT_NE(xms_mux_4310(), 0u);
    uint16_t revision, hma;
    EXPECT_EQ(xms_fn00_version(&revision, &hma), 0x0300);
    xms_driver_init(0);
    EXPECT_NE(xms_mux_4300(), 0x80);
}

TEST_F(Xms, AllocationRefusedBeyondWhatIsFree)
{
    uint16_t a = 0, b = 0;
    // XMS calls return 1 on success and 0 on failure. A refused allocation leaves the handle at 0,
    // since 100 KB exceeds the 56 KB still free.
    EXPECT_EQ(xms_fn09_alloc(200, &a), 1);
    EXPECT_NE(a, 0);
    EXPECT_EQ(xms_fn09_alloc(100, &b), 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(xms_fn0a_free(a), 1);
    // A second free of the same handle fails.
    EXPECT_EQ(xms_fn0a_free(a), 0);
    // After the free, the whole 256 KB is available again.
    EXPECT_EQ(xms_fn09_alloc(256, &b), 1);
}

TEST_F(Xms, DataSurvivesMovesBothWays)
{
    const uint32_t size = 64004;   // a 320 x 200 image block; odd lengths too
    uint8_t *out = (uint8_t *)far_alloc(size);
    uint8_t *in = (uint8_t *)far_alloc(size);
    ASSERT_TRUE(out && in);
    for (uint32_t i = 0; i < size; i++)
        out[i] = (uint8_t)(i ^ (i >> 8));
    memset(in, 0, size);
    uint16_t h = 0;
    // 64004 / 1024 + 1 is 63 KB, and 63 KB is enough because 62 KB (63488 bytes) would be short.
    ASSERT_EQ(xms_fn09_alloc(size / 1024 + 1, &h), 1);
    uint8_t record[16];
    make_record(record, size, 0, far_address(out), h, 0);
    EXPECT_EQ(xms_fn0b_move(record), 1);
    make_record(record, size, h, 0, 0, far_address(in));
    EXPECT_EQ(xms_fn0b_move(record), 1);
    EXPECT_EQ(memcmp(in, out, size), 0);
    // Copies out[10..12] from XMS offset 10 into in[1..3], leaving in[0] and in[4] as the full
    // move left them.
    make_record(record, 3, h, 10, 0, far_address(in + 1));
    EXPECT_EQ(xms_fn0b_move(record), 1);
    EXPECT_EQ(in[0], out[0]);
    EXPECT_EQ(in[1], out[10]);
    EXPECT_EQ(in[3], out[12]);
    EXPECT_EQ(in[4], out[4]);
}

TEST_F(Xms, BadMovesAreRejectedAndTouchNothing)
{
    // A fresh 64 KB heap, so buf is its first block.
    far_heap_init(64);
    uint8_t *buf = (uint8_t *)far_alloc(4096);
    ASSERT_NE(buf, nullptr);
    memset(buf, 0x11, 4096);
    uint16_t h = 0;
    // A 4 KB block: offsets 0 to 4095 are valid.
    ASSERT_EQ(xms_fn09_alloc(4, &h), 1);
    uint32_t arena_end_minus_10 = far_address(buf) + 65536 - 10;   // offsets stay below 64 KB here
    struct Case {
        const char *what;
        uint32_t length;
        uint16_t src_handle;
        uint32_t src;
        uint16_t dst_handle;
        uint32_t dst;
    } cases[] = {
        {"past the end of the block", 4097, 0, far_address(buf), h, 0},
        {"offset past the end", 16, 0, far_address(buf), h, 4096 - 8},
        {"huge offset", 16, 0, far_address(buf), h, 0xFFFFFFF0u},
        {"freed or unknown handle", 16, 0, far_address(buf), (uint16_t)(h + 5), 0},
        {"unknown source handle", 16, (uint16_t)(h + 5), 0, 0, far_address(buf)},
        {"conventional address nothing maps", 16, h, 0, 0, 0xB8000000u},
        {"past the end of the far heap", 16, h, 0, 0, arena_end_minus_10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t record[16];
        make_record(record, c.length, c.src_handle, c.src, c.dst_handle, c.dst);
        EXPECT_EQ(xms_fn0b_move(record), 0);
    }
    // Every refused move left the buffer untouched, including the moves that named it as the
    // destination.
    for (int i = 0; i < 4096; i++)
        ASSERT_EQ(buf[i], 0x11);
}

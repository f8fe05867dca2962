// The region store: strip plans, the order of the media, exact round trips
// to the saved corner and elsewhere, spill files that are the store's own.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/settings.h"
#include "machine/display.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "storage/region_store.h"
#include "storage/xmem.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/windows.h"

static bool file_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A machine with a far heap of `heap_kb` and the given drivers, the
// preferences allowing both, and a fresh temporary directory.
class RegionStoreTest : public UiTest {
protected:
    void prepare(uint32_t heap_kb, uint32_t ems_kb, uint32_t xms_kb)
    {
        heap_replaced = true;
        far_heap_init(heap_kb);
        window_table_alloc();
        ems_driver_init(ems_kb);
        xms_driver_init(xms_kb);
        use_ems = 1;
        use_xms = 1;
        temp = make_temp_dir("region_store");
        snprintf(temp_directory, sizeof temp_directory, "%s", temp.c_str());
        far_left_at_start = far_core_left();
    }
    void TearDown() override
    {
        big_free();
        paint_big_free();
        UiTest::TearDown();
        ems_driver_init(0);
        xms_driver_init(0);
    }
    // Saves the whole screen, clears it and draws it back at (0, 0).
    void round_trip_whole_screen(int (*save)(int, int, int, int), int (*copy)(int, int))
    {
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        save(0, 0, display.width - 1, display.height - 1);
        memset(display.pixels, 0, (size_t)display.width * display.height);
        copy(0, 0);
        EXPECT_TRUE(screen_pixels() == before) << "the region came back changed";
    }
    std::string temp;
    static bool heap_replaced;
};
bool RegionStoreTest::heap_replaced = false;

static std::vector<int> rows_of(const RegionStore &st)
{
    std::vector<int> rows;
    for (int i = 0; i < st.slot_count; i++)
        rows.push_back(st.slots[i].ey - st.slots[i].sy + 1);
    return rows;
}

static std::vector<int> media_of(const RegionStore &st)
{
    std::vector<int> media;
    for (int i = 0; i < st.slot_count; i++)
        media.push_back(st.slots[i].medium);
    return media;
}

// Sets or clears the immutable flag of a directory (nothing can be created
// in it then, not even by root); false where the file system refuses.
static bool set_immutable(const std::string &dir, bool on)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

TEST_F(RegionStoreTest, NoSpillFileToBeHadNeverTouchesAnExistingOne)
{
    // The windows' table lives in the far heap that prepare() replaces, and
    // this test must open a window: shrink the free heap with one block.
    if (heap_replaced)
        GTEST_SKIP() << "run on its own: an earlier test replaced the far heap";
    ems_driver_init(0);
    xms_driver_init(0);
    temp = make_temp_dir("region_store");
    snprintf(temp_directory, sizeof temp_directory, "%s", temp.c_str());
    void *hog = far_alloc(far_core_left() - 124 * 1024);
    ASSERT_NE(hog, nullptr);
    start_mode(1);
    std::string theirs = temp + "/BIGXXAA.AAA";
    ASSERT_TRUE(write_file(theirs, "not ours"));
    if (!set_immutable(temp, true)) {
        far_free(hog);
        GTEST_SKIP() << "no immutable directories here";
    }
    script_key(KEY_ENTER, 50);   // the swap files' "ERROR swaping" window
    big_save(0, 0, 639, 399);
    std::string spill = general_store_state().spill_name;
    big_free();
    far_free(hog);
    set_immutable(temp, false);
    EXPECT_NE(spill, theirs);
    std::string content;
    ASSERT_TRUE(read_file(theirs, &content));
    EXPECT_TRUE(content == "not ours") << "their file was overwritten";
    EXPECT_TRUE(script_done());
}

TEST_F(RegionStoreTest, WholeScreenStripPlansOfTheFiveModes)
{
    struct Case {
        int mode;
        int strips, full_rows, last_rows;
    } cases[] = {
        {0, 1, 200, 200}, {1, 6, 67, 65}, {2, 6, 81, 75}, {3, 9, 67, 64}, {4, 14, 55, 53},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The far heap ends under the EMS page frame (some 800 KB), so the
        // largest screen also needs EMS.
        prepare(2048, 1024, 0);
        start_mode(c.mode);
        round_trip_whole_screen(big_save, big_copy);
        const RegionStore &st = general_store_state();
        ASSERT_EQ(st.slot_count, c.strips);
        std::vector<int> rows = rows_of(st);
        for (int i = 0; i + 1 < c.strips; i++)
            EXPECT_EQ(rows[i], c.full_rows) << "strip " << i;
        EXPECT_EQ(rows.back(), c.last_rows);
        std::vector<int> media = media_of(st);
        EXPECT_EQ(media[0], STORE_FAR);
        if (c.mode < 4) {
            EXPECT_EQ(media, std::vector<int>(c.strips, STORE_FAR));
        } else {
            EXPECT_EQ(media.back(), STORE_EMS);
        }
        if (c.strips > 1) {
            EXPECT_EQ(st.slots[0].step, c.full_rows - 1);
        }
        big_free();
        EXPECT_EQ(far_core_left(), far_left_at_start);
    }
}

TEST_F(RegionStoreTest, LittleHeapAndNoExpandedMemoryGoesToOneSpillFile)
{
    prepare(120, 0, 0);
    start_mode(2);
    round_trip_whole_screen(big_save, big_copy);
    const RegionStore &st = general_store_state();
    ASSERT_EQ(st.slot_count, 1);
    EXPECT_EQ(st.slots[0].medium, STORE_DISK);
    EXPECT_EQ(st.slots[0].sy, 0);
    EXPECT_EQ(st.slots[0].ey, 479);
    std::string spill = st.spill_name;
    EXPECT_EQ(spill, temp + "/BIGXXAA.AAA");
    std::string content;
    ASSERT_TRUE(read_file(spill, &content));
    EXPECT_EQ(content.size(), 640u * 480);
    big_free();
    EXPECT_FALSE(file_exists(spill)) << "big_free deletes its spill file";
}

TEST_F(RegionStoreTest, ExpandedMemoryIsLeftAloneWhenThePreferenceIsOff)
{
    prepare(120, 1024, 1024);
    use_ems = 0;
    start_mode(3);
    uint16_t pages = ems_free_pages();
    round_trip_whole_screen(big_save, big_copy);
    EXPECT_EQ(ems_free_pages(), pages) << "no EMS taken";
    std::vector<int> media = media_of(general_store_state());
    for (int m : media)
        EXPECT_EQ(m, STORE_XMS);
    use_xms = 0;
    big_save(0, 0, 799, 599);
    EXPECT_EQ(media_of(general_store_state()), std::vector<int>{STORE_DISK});
}

TEST_F(RegionStoreTest, MediaFollowInOrderFarHeapEmsXmsDisk)
{
    // 1024 x 768 strips are 55 rows of 55 KB: the heap holds three before
    // dropping under 128 KB, EMS of 8 pages one (it needs more than 4 free),
    // XMS of 120 KB two, and the disk takes the rest.
    prepare(278, 128, 120);
    start_mode(4);
    round_trip_whole_screen(big_save, big_copy);
    const RegionStore &st = general_store_state();
    std::vector<int> expected = {STORE_FAR, STORE_FAR, STORE_FAR, STORE_EMS, STORE_XMS, STORE_XMS,
                                 STORE_DISK};
    EXPECT_EQ(media_of(st), expected);
    EXPECT_EQ(st.slots[6].sy, 6 * 55);
    EXPECT_EQ(st.slots[6].ey, 767);
    EXPECT_EQ(st.slots[6].step, 767 - 6 * 55);
    big_free();
    EXPECT_EQ(ems_free_pages(), 8);
    EXPECT_NE(xms_alloc(119), 0) << "the XMS blocks were given back";
}

TEST_F(RegionStoreTest, CopyToAnotherCornerAndTwice)
{
    // Small heap so that the region crosses media on its way down.
    prepare(128 + 20, 64 + 32, 64);
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    const int sx = 10, sy = 20, ex = 409, ey = 379, dx = 200, dy = 100;
    big_save(sx, sy, ex, ey);
    ASSERT_GT(general_store_state().slot_count, 2);
    memset(display.pixels, 0, (size_t)display.width * display.height);
    big_copy(dx, dy);
    big_copy(dx, dy);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool inside = x >= dx && x <= dx + ex - sx && y >= dy && y <= dy + ey - sy;
            uint8_t want = inside ? before[(y - dy + sy) * 640 + (x - dx + sx)] : 0;
            ASSERT_EQ(display.pixels[y * 640 + x], want) << x << "," << y;
        }
    std::string spill = general_store_state().spill_name;
    big_free();
    big_free();
    EXPECT_EQ(far_core_left(), far_left_at_start);
    if (!spill.empty()) {
        EXPECT_FALSE(file_exists(spill));
    }
}

TEST_F(RegionStoreTest, PaintStoreAlwaysStripsAndNeverTouchesTheFarHeap)
{
    prepare(2048, 0, 0);
    start_mode(0);
    uint32_t left = far_core_left();
    round_trip_whole_screen(paint_big_save, paint_big_copy);
    const RegionStore &st = paint_store_state();
    EXPECT_EQ(media_of(st), std::vector<int>{STORE_DISK});
    EXPECT_EQ(far_core_left(), left);
    paint_big_free();
}

TEST_F(RegionStoreTest, BothStoresSpillingGetTheirOwnFiles)
{
    prepare(120, 0, 0);
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    paint_big_save(0, 0, 639, 479);
    big_save(0, 0, 639, 479);
    std::string paint_spill = paint_store_state().spill_name;
    std::string general_spill = general_store_state().spill_name;
    EXPECT_NE(paint_spill, general_spill);
    memset(display.pixels, 0, 640 * 480);
    big_free();
    EXPECT_TRUE(file_exists(paint_spill));
    paint_big_copy(0, 0);
    EXPECT_TRUE(screen_pixels() == before);
    paint_big_free();
    EXPECT_FALSE(file_exists(paint_spill));
}

TEST_F(RegionStoreTest, ExistingFilesAreNeverReusedOrDeleted)
{
    prepare(120, 0, 0);
    start_mode(1);
    std::string theirs = temp + "/BIGXXAA.AAA";
    ASSERT_TRUE(write_file(theirs, "not ours"));
    round_trip_whole_screen(big_save, big_copy);
    EXPECT_EQ(std::string(general_store_state().spill_name), temp + "/BIGXXAA.AAB");
    big_free();
    std::string content;
    ASSERT_TRUE(read_file(theirs, &content));
    EXPECT_EQ(content, "not ours");
}

TEST_F(RegionStoreTest, SavingAgainFreesTheEarlierRegionFirst)
{
    prepare(2048, 256, 256);
    start_mode(4);
    big_save(0, 0, 1023, 767);
    big_save(0, 0, 1023, 767);
    big_save(5, 5, 20, 20);
    EXPECT_EQ(general_store_state().slot_count, 1);
    big_free();
    EXPECT_EQ(far_core_left(), far_left_at_start);
}

TEST_F(RegionStoreTest, FreeingAnEmptyStoreDoesNothing)
{
    prepare(400, 0, 0);
    start_mode(0);
    EXPECT_EQ(big_free(), 1);
    EXPECT_EQ(paint_big_free(), 1);
    EXPECT_EQ(big_copy(0, 0), 1);
    EXPECT_EQ(far_core_left(), far_left_at_start);
}

TEST_F(RegionStoreTest, OddSizedRegionsThroughXmsComeBackExactly)
{
    // Odd widths and heights make odd image sizes for the XMS moves.
    prepare(120, 0, 1024);
    start_mode(3);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    big_save(3, 7, 703, 486);   // strips of 69 rows of 701 pixels
    ASSERT_EQ(general_store_state().slots[0].medium, STORE_XMS);
    ASSERT_EQ(general_store_state().xms_strip_size % 2, 1u);
    memset(display.pixels, 0, 800 * 600);
    big_copy(3, 7);
    long inside, outside;
    count_changes(before, 3, 7, 703, 486, &inside, &outside);
    EXPECT_EQ(inside, 0);
}

// Drawing a region back must not need memory the far heap may have lost
// since the save: with the heap taken to its last byte, strips in XMS
// (odd widths included) and in the spill file still come back exactly,
// in both stores, and nothing is left taken afterwards.
TEST_F(RegionStoreTest, DrawingBackWithTheFarHeapExhausted)
{
    struct Case {
        const char *what;
        uint32_t heap_kb, ems_kb, xms_kb;
        int mode, sx, sy, ex, ey;
        bool paint;
        std::vector<int> media;   // each taken at least once
    } cases[] = {
        {"spill file", 120, 0, 0, 2, 0, 0, 639, 479, false, {STORE_DISK}},
        {"XMS, odd width", 120, 0, 4096, 3, 3, 7, 703, 486, false, {STORE_XMS}},
        {"far heap, EMS, XMS, disk", 278, 128, 120, 4, 0, 0, 1023, 767, false,
         {STORE_FAR, STORE_EMS, STORE_XMS, STORE_DISK}},
        {"paint store, XMS and disk", 120, 0, 120, 4, 0, 0, 1023, 767, true,
         {STORE_XMS, STORE_DISK}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.heap_kb, c.ems_kb, c.xms_kb);
        start_mode(c.mode);
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        ASSERT_EQ(c.paint ? paint_big_save(c.sx, c.sy, c.ex, c.ey) : big_save(c.sx, c.sy, c.ex, c.ey), 1);
        const RegionStore &st = c.paint ? paint_store_state() : general_store_state();
        std::vector<int> media = media_of(st);
        for (int m : c.media)
            EXPECT_NE(std::find(media.begin(), media.end(), m), media.end()) << "medium " << m;
        std::vector<void *> hogs;
        for (uint32_t size = 64 * 1024; size >= 16; size /= 2)
            while (void *p = far_alloc(size))
                hogs.push_back(p);
        ASSERT_EQ(far_core_left(), 0u);
        memset(display.pixels, 0, (size_t)display.width * display.height);
        if (c.paint)
            paint_big_copy(0, 0);
        else
            big_copy(c.sx, c.sy);
        long inside, outside;
        count_changes(before, c.sx, c.sy, c.ex, c.ey, &inside, &outside);
        EXPECT_EQ(inside, 0) << "pixels of the region not drawn back";
        for (void *p : hogs)
            far_free(p);
        c.paint ? paint_big_free() : big_free();
        EXPECT_EQ(far_core_left(), far_left_at_start);
    }
}

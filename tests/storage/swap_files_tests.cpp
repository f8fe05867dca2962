// Region swap files: the raw-row layout, block-wise drawing back, short and
// empty files, and the messages for files that cannot be made or found.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/mouse_driver.h"
#include "storage/swap_files.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

class SwapFileTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dir = make_temp_dir("swap");
        path = dir + "/region.$$$";
    }
    std::string dir, path;
};

static std::vector<uint8_t> snapshot()
{
    std::vector<uint8_t> out((size_t)display.width * display.height);
    display_snapshot_indices(out.data());
    return out;
}

static void clear_screen_to(uint8_t value)
{
    memset(display.pixels, value, (size_t)display.width * display.height);
    display_touch();
}

// The rectangle's corners are inclusive, so (5,7)-(5,7) covers one pixel: the file holds exactly
// that pixel's byte, and drawing it back takes a single block.
TEST_F(SwapFileTest, OnePixelMakesOneByteAndComesBack)
{
    start_mode(0);
    putpixel(5, 7, 123);
    ASSERT_EQ(swap_out_region(path.c_str(), 5, 7, 5, 7), 1);
    std::string content;
    ASSERT_TRUE(read_file(path, &content));
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ((uint8_t)content[0], 123);
    putpixel(5, 7, 9);
    ASSERT_EQ(swap_in_region(path.c_str(), 5, 7, 5, 7), 1);
    EXPECT_EQ(getpixel(5, 7), 123u);
    EXPECT_EQ(swap_in_blocks_put, 1);
}

// A whole screen goes out as w * h raw bytes and comes back in blocks of the
// fewest rows whose bytes pass 30,050.
TEST_F(SwapFileTest, WholeScreenRoundTripsInBlocks)
{
    // Rows per block are the fewest whose bytes pass 30,050: 94 * 320 = 30080, 47 * 640 = 30080
    // and 30 * 1024 = 30720, while one row fewer stays under the limit each time.
    struct Case { int mode; long bytes; int blocks, last_rows; } cases[] = {
        {0, 64000, 3, 12},    // 94 + 94 + 12 rows of 320
        {2, 307200, 11, 10},  // 10 x 47 + 10 rows of 640
        {4, 786432, 26, 18},  // 25 x 30 + 18 rows of 1024
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        start_mode(c.mode);
        paint_test_pattern();
        std::vector<uint8_t> picture = screen_pixels();
        ASSERT_EQ(swap_out_region(path.c_str(), 0, 0, max_x, max_y), 1);
        std::string content;
        ASSERT_TRUE(read_file(path, &content));
        ASSERT_EQ((long)content.size(), c.bytes);
        EXPECT_EQ(0, memcmp(content.data(), picture.data(), content.size()))
            << "rows top to bottom, no header";
        // Clearing to 0 before drawing back means a matching screen can only have come from the
        // file.
        clear_screen_to(0);
        ASSERT_EQ(swap_in_region(path.c_str(), 0, 0, max_x, max_y), 1);
        EXPECT_TRUE(screen_pixels() == picture);
        EXPECT_EQ(swap_in_blocks_put, c.blocks);
        EXPECT_EQ(swap_in_last_block_rows, c.last_rows);
    }
}

// The file holds three rows of 10 bytes (40, 41, 42), but the rectangle is 10 wide and 6 tall, so
// rows 33 to 35 are drawn with 42, the last row read.
TEST_F(SwapFileTest, ShortFileRepeatsItsLastRow)
{
    start_mode(0);
    std::string rows;
    for (int r = 0; r < 3; r++)
        rows += std::string(10, (char)(40 + r));
    ASSERT_TRUE(write_file(path, rows));
    clear_screen_to(7);
    ASSERT_EQ(swap_in_region(path.c_str(), 20, 30, 29, 35), 1);
    for (int y = 30; y <= 35; y++)
        for (int x = 20; x <= 29; x++)
            ASSERT_EQ(getpixel(x, y), (unsigned)(y < 33 ? 40 + (y - 30) : 42)) << x << "," << y;
    // One pixel left of, right of and below the rectangle stays 7, so nothing is drawn past the
    // inclusive bounds.
    EXPECT_EQ(getpixel(19, 30), 7u);
    EXPECT_EQ(getpixel(30, 30), 7u);
    EXPECT_EQ(getpixel(20, 36), 7u);
}

TEST_F(SwapFileTest, EmptyFileLeavesTheRectangleAsItWas)
{
    start_mode(0);
    ASSERT_TRUE(write_file(path, ""));
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    // An empty file still counts as success and draws nothing.
    EXPECT_EQ(swap_in_region(path.c_str(), 10, 10, 100, 50), 1);
    EXPECT_TRUE(screen_pixels() == picture);
}

TEST_F(SwapFileTest, PartialFirstRowKeepsTheScreenForTheMissingBytes)
{
    start_mode(0);
    // Only 4 of the first row's 10 bytes exist: every row of the rectangle gets 200 in x 0..3, and
    // x 4..9 keep the cleared 7 in all three rows.
    ASSERT_TRUE(write_file(path, std::string(4, (char)200)));
    clear_screen_to(7);
    ASSERT_EQ(swap_in_region(path.c_str(), 0, 0, 9, 2), 1);
    for (int y = 0; y <= 2; y++)
        for (int x = 0; x <= 9; x++)
            ASSERT_EQ(getpixel(x, y), x < 4 ? 200u : 7u) << x << "," << y;
}

TEST_F(SwapFileTest, MissingFileIsReportedAndTheScreenStaysAsItWas)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = snapshot();
    // The queued Enter is what closes the information window; without it the call would not
    // return.
    script_key(KEY_ENTER, 50);   // dismisses the information window
    std::string missing = dir + "/missing.$$$";
    EXPECT_EQ(swap_in_region(missing.c_str(), 0, 0, 50, 50), 0);
    EXPECT_TRUE(script_done()) << "the information window waited for Enter";
    // Comparing the displayed picture shows that the information window was removed and the screen
    // restored.
    EXPECT_TRUE(snapshot() == picture);
}

TEST_F(SwapFileTest, UncreatableFileIsReportedAndYieldsZero)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = snapshot();
    script_key(KEY_ENTER, 50);
    std::string nowhere = dir + "/no/such/dir/x.$$$";
    // The directory does not exist, so the file cannot be created; the result is 0 after the same
    // information window.
    EXPECT_EQ(swap_out_region(nowhere.c_str(), 0, 0, 50, 50), 0);
    EXPECT_TRUE(script_done());
    EXPECT_TRUE(snapshot() == picture);
}

TEST_F(SwapFileTest, ThePointerIsNotSaved)
{
    start_mode(0);
    clear_screen_to(9);
    mouse_host_move(3, 3);
    pointer_show();
    // The pointer draws 255 over the 9 background at (3,3); the file must hold only 9s, so the
    // pointer was hidden while the region was read.
    ASSERT_EQ(getpixel(3, 3), 255u) << "the pointer is drawn";
    ASSERT_EQ(swap_out_region(path.c_str(), 0, 0, 20, 20), 1);
    EXPECT_EQ(pointer_hidden, -1);
    std::string content;
    ASSERT_TRUE(read_file(path, &content));
    // 0..20 inclusive in both directions gives 21 * 21 = 441 bytes.
    EXPECT_EQ(content, std::string(21 * 21, (char)9));
}

TEST_F(SwapFileTest, WithoutMemoryTheProgramEnds)
{
    start_mode(0);
    std::string p = path;
    EXPECT_EXIT(
        {
            dup2(2, 1);
            while (far_alloc(16 * 1024)) {
            }
            while (far_alloc(1024)) {
            }
            swap_out_region(p.c_str(), 0, 0, 10, 10);
        },
        ::testing::ExitedWithCode(0), "VESPERIX ABORT: Out of memory");
}

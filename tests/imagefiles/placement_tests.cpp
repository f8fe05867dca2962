// Row placement: scale maps, which rows and columns survive a shrink, the
// interlace order, the blend modes, the left edge and clipping.
#include <gtest/gtest.h>

#include <vector>

#include "imagefiles/placement.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// Each test starts in mode 2 on a cleared screen.
class PlacementTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(2);
        cleardevice();
    }
    void TearDown() override
    {
        // A non-null row_map means scale maps are still built, for example after a failed
        // assertion, so they are freed here.
        if (placement.row_map)
            free_scale_maps();
        UiTest::TearDown();
    }
    // The reset comes first because the maps are built for the size and left edge it sets. The
    // blend mode is set before any line is drawn.
    void begin(int width, int height, int left = 0, int interlaced = 0, int blend = BLEND_CLEAR)
    {
        placement_reset(width, height, left, interlaced);
        placement.blend_mode = (int16_t)blend;
        build_scale_maps();
    }
    // Source pixel (x, y) of a test image: encodes both coordinates.
    static uint8_t source_pixel(int x, int y) { return (uint8_t)(1 + (x * 5 + y * 11) % 250); }
    // The rows are fed in the given order; put_image_line alone decides which screen row each line
    // lands on.
    void put_rows_in_order(const std::vector<int> &order, int width)
    {
        std::vector<uint8_t> line(width + 8);
        for (int r : order) {
            for (int x = 0; x < width; x++)
                line[x] = source_pixel(x, r);
            put_image_line(line.data(), width);
        }
    }
};

TEST_F(PlacementTest, ShrinkingKeepsLastRowAndFirstColumnOfEachGroup)
{
    // 640 / 1024 and 480 / 768 are both 0.625, so both axes share one map.
    begin(1024, 768);
    // step 0.625: positions 0, .625, 1.25, 1.875, 2.5, ...
    const int16_t expected[] = {0, 0, 1, 1, 2, 3, 3, 4, 5, 5};
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(placement.row_map[i], expected[i]) << "row " << i;
        EXPECT_EQ(placement.column_map[i], expected[i]) << "column " << i;
    }
    // 767 times 0.625 is 479.375, so the last row lands on the last screen row. The same holds for
    // column 1023 on 639.
    EXPECT_EQ(placement.row_map[767], 479);
    EXPECT_EQ(placement.column_map[1023], 639);

    std::vector<int> order;
    for (int r = 0; r < 768; r++)
        order.push_back(r);
    // Rows are written in order, so the later source row of a pair overwrites the earlier one.
    // Within a line, though, column 2 rather than 3 fills screen column 1.
    put_rows_in_order(order, 1024);
    EXPECT_EQ(getpixel(0, 0), source_pixel(0, 1));     // rows 0 and 1 share row 0
    EXPECT_EQ(getpixel(1, 0), source_pixel(2, 1));     // columns 2 and 3 share column 1
    EXPECT_EQ(getpixel(0, 1), source_pixel(0, 3));
    EXPECT_EQ(getpixel(639, 479), source_pixel(1023, 767));
}

TEST_F(PlacementTest, SmallImageIsDrawnAtTheUpperLeftOneToOne)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // 320 x 200 fits the 640 x 480 screen, so no scaling takes place.
    begin(320, 200);
    std::vector<int> order;
    for (int r = 0; r < 200; r++)
        order.push_back(r);
    put_rows_in_order(order, 320);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 3)
            ASSERT_EQ(getpixel(x, y), source_pixel(x, y));
    long inside, outside;
    // Only the 320 x 200 rectangle at the upper left may change.
    count_changes(before, 0, 0, 319, 199, &inside, &outside);
    EXPECT_EQ(outside, 0);
}

TEST_F(PlacementTest, InterlacedRowsLandInPlace)
{
    struct Case { int height; std::vector<int> order; };
    // The orders follow four passes that start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2.
    // For height 10 that gives 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9.
    const Case cases[] = {
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {3, {0, 2, 1}},            // no rows in pass 1: the counter skips it
        {1, {0}},
        {5, {0, 4, 2, 1, 3}},
    };
    for (const Case &c : cases) {
        cleardevice();
        // The last argument marks the image as interlaced.
        begin(16, c.height, 0, 1);
        put_rows_in_order(c.order, 16);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < 16; x++)
                ASSERT_EQ(getpixel(x, y), source_pixel(x, y)) << "height " << c.height << " row " << y;
        free_scale_maps();
    }
}

TEST_F(PlacementTest, BlendModes)
{
    struct Case { int blend; uint8_t old_pixel, new_pixel, result; };
    // Clear always takes the new pixel. Overlay keeps the old pixel where the new one is 0.
    // Average takes half the sum, dropping the fraction, so (10 + 21) / 2 is 15 and (255 + 254) /
    // 2 is 254. When either side is 0, Average gives the other side.
    const Case cases[] = {
        {BLEND_CLEAR, 10, 0, 0},     {BLEND_CLEAR, 10, 20, 20},
        {BLEND_OVERLAY, 10, 0, 10},  {BLEND_OVERLAY, 10, 20, 20},
        {BLEND_AVERAGE, 10, 21, 15}, {BLEND_AVERAGE, 0, 21, 21},
        {BLEND_AVERAGE, 10, 0, 10},  {BLEND_AVERAGE, 255, 254, 254},
    };
    for (const Case &c : cases) {
        // The whole screen is filled with the old pixel first.
        setfillstyle(SOLID_FILL, c.old_pixel);
        bar(0, 0, max_x, max_y);
        begin(4, 1, 0, 0, c.blend);
        // Only the first four entries are the image; the rest of the buffer is zero.
        uint8_t line[12] = {c.new_pixel, c.new_pixel, c.new_pixel, c.new_pixel};
        put_image_line(line, 4);
        EXPECT_EQ(getpixel(2, 0), c.result) << "blend " << c.blend << " old " << (int)c.old_pixel
                                            << " new " << (int)c.new_pixel;
        // Pixel 4 lies just past the 4-wide image and keeps the fill.
        EXPECT_EQ(getpixel(4, 0), c.old_pixel);
        free_scale_maps();
    }
}

TEST_F(PlacementTest, LeftEdgeShiftsRowsAndDropsWhatFallsOffTheScreen)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // The image starts at x = 100, so only source columns 0 to 539 fit before x = 639.
    begin(600, 2, 100);
    put_rows_in_order({0, 1}, 600);
    EXPECT_EQ(getpixel(100, 0), source_pixel(0, 0));
    EXPECT_EQ(getpixel(639, 1), source_pixel(539, 1));
    long inside, outside;
    // Only columns 100 to 639 of rows 0 and 1 may change.
    count_changes(before, 100, 0, 639, 1, &inside, &outside);
    EXPECT_EQ(outside, 0);
    free_scale_maps();

    begin(10, 1, 5000);   // entirely beyond the right edge: nothing drawn
    std::vector<uint8_t> again = screen_pixels();
    put_rows_in_order({0}, 10);
    EXPECT_EQ(screen_pixels(), again);
}

TEST_F(PlacementTest, LaterLargerImageIsClippedToTheFirstImagesMaps)
{
    begin(8, 4);
    // The maps are not rebuilt, so the 8 x 4 maps from the first image still decide where pixels
    // go.
    placement_reset(64, 40, 0, 1);   // a second, larger, interlaced image
    std::vector<uint8_t> line(72);
    for (int r = 0; r < 40; r++) {
        for (int x = 0; x < 64; x++)
            line[x] = 77;
        put_image_line(line.data(), 64);
    }
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(getpixel(x, y), 77);
    // Nothing is drawn past the first image's 8 x 4 area.
    EXPECT_EQ(getpixel(8, 0), 0);
    EXPECT_EQ(getpixel(0, 4), 0);
}

TEST_F(PlacementTest, ImagesBeyondTheBuffersAreRefused)
{
    struct Case { int width, height, fits; };
    // The widest and tallest accepted sizes here are 9996 and 32000. One more in either direction,
    // a zero width or a negative height is refused.
    const Case cases[] = {
        {9996, 32000, 1}, {9997, 1, 0}, {1, 32001, 0}, {0, 5, 0}, {5, -3, 0}, {1, 1, 1},
    };
    for (const Case &c : cases) {
        // A refused size shows a message that waits for Enter, so only those cases queue the key.
        if (!c.fits)
            script_key(KEY_ENTER, 5);
        EXPECT_EQ(placement_fits(c.width, c.height), c.fits) << c.width << " x " << c.height;
        EXPECT_TRUE(script_done());
    }
}

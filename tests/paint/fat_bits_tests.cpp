// Fat bits over the machine: the box picks 49 x 34 pixels, the editor writes
// and reads fat pixels, "DONE" puts the edits back, "CANCEL" drops them, and
// everything else on the screen comes back exactly.
//
// Editor layout in the 640-wide modes: grid (0, 0)-(195, 135), "W"
// (202, 92)-(222, 112), "R" (242, 92)-(262, 112), "DONE" (18, 146)-(106, 164),
// "CANCEL" (114, 146)-(236, 164), colour strip x = i + 2 over y 170..199.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "machine/graphics.h"
#include "machine/memory.h"
#include "paint/fat_bits.h"
#include "paint/paint_settings.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// Fixture for the fat-bits editor; each test paints a pattern, drives the editor with scripted
// clicks, then compares screen pixels with a copy taken before.
class FatBitsTest : public UiTest {
protected:
    // draw_colour is reset to 7 because the tests expect a written fat pixel to come out as colour
    // 7 unless they pick another colour.
    void SetUp() override
    {
        UiTest::SetUp();
        draw_colour = 7;
    }
    // Screen pixels, the pointer taken out of the picture.
    std::vector<uint8_t> picture() { return screen_pixels(); }
    // The centre of fat pixel (c, r) on the grid.
    static int fat_x(int c) { return 4 * c + 1; }
    // Fat pixels are 4 screen pixels wide and high, so cell (2, 3) is clicked at (9, 14), inside
    // the block at x 8..11, y 12..15.
    static int fat_y(int r) { return 4 * r + 2; }
    // Button 1 is the right button, so this click ends the fat-bits tool once the editor has
    // closed.
    void end_tool(int x, int y) { script_click(x, y, 1, 10); }
};

// Filled by grab_mid_editor while the editor is still on screen, and read only after fatbits() has
// returned.
static std::vector<uint8_t> mid_editor;
static void grab_mid_editor() { mid_editor = screen_pixels(); }

TEST_F(FatBitsTest, DoneWritesTheEditedPixelAndGivesBackTheRest)
{
    struct Case {
        const char *what;
        int mode;
        int done_x, done_y;
    } cases[] = {
        {"640 x 480", 2, 40, 155},
        {"320 x 200", 0, 20, 153},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_clear();
        start_mode(c.mode);
        draw_colour = 7;
        paint_test_pattern();
        std::vector<uint8_t> before = picture();
        // The click's point becomes the box's top-left corner, so fat pixel (2, 3) edits screen
        // pixel (102, 63).
        script_click(100, 60, 0, 10);
        script_click(fat_x(2), fat_y(3), 0, 10);
        script_click(c.done_x, c.done_y, 0, 10);
        end_tool(100, 60);
        EXPECT_EQ(fatbits(), 1);
        EXPECT_TRUE(script_done());
        std::vector<uint8_t> after = picture();
        int w = max_x + 1;
        // Row 60 + 3, column 100 + 2: the pixel written through fat cell (2, 3).
        EXPECT_EQ(after[(60 + 3) * w + 100 + 2], 7);
        long inside = 0, outside = 0;
        count_changes(before, 102, 63, 102, 63, &inside, &outside);
        EXPECT_EQ(outside, 0);
        // No change is counted if that pixel was already colour 7.
        EXPECT_EQ(inside, before[63 * w + 102] == 7 ? 0 : 1);
        EXPECT_EQ(draw_colour, 7);
    }
}

TEST_F(FatBitsTest, CancelDropsEditsButKeepsThePickedColour)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> before = picture();
    script_click(300, 200, 0, 10);
    script_click(fat_x(0), fat_y(0), 0, 10);
    script_click(fat_x(10), fat_y(20), 0, 10);
    // The strip puts colour i at x = i + 2, so x 42 picks colour 40; the later edit uses that
    // colour and is then dropped by CANCEL.
    script_click(40 + 2, 180, 0, 10);         // colour 40 from the strip
    script_click(fat_x(11), fat_y(20), 0, 10);
    script_click(150, 155, 0, 10);            // CANCEL
    end_tool(300, 200);
    EXPECT_EQ(fatbits(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(picture(), before);
    // CANCEL throws away the pixel edits but leaves the colour picked in the editor as the drawing
    // colour.
    EXPECT_EQ(draw_colour, 40);
}

TEST_F(FatBitsTest, ReadModeTakesAColourThatWriteModeThenPaints)
{
    start_mode(2);
    paint_test_pattern();
    int w = max_x + 1;
    std::vector<uint8_t> before = picture();
    // The colour that R mode should read: the box starts at (300, 200), so cell (4, 5) is pixel
    // (304, 205).
    uint8_t source = before[(200 + 5) * w + 300 + 4];
    script_click(300, 200, 0, 10);
    script_click(250, 100, 0, 10);            // R
    script_click(fat_x(4), fat_y(5), 0, 10);  // reads cell pixel (4, 5)
    script_click(210, 100, 0, 10);            // W
    script_click(fat_x(30), fat_y(10), 0, 10);
    script_click(40, 155, 0, 10);             // DONE
    end_tool(300, 200);
    EXPECT_EQ(fatbits(), 1);
    std::vector<uint8_t> after = picture();
    EXPECT_EQ(draw_colour, source);
    EXPECT_EQ(after[(200 + 10) * w + 300 + 30], source);
    long inside = 0, outside = 0;
    count_changes(before, 330, 210, 330, 210, &inside, &outside);
    EXPECT_EQ(outside, 0);
}

TEST_F(FatBitsTest, BoxStopsAtTheLowerRightCorner)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> before = picture();
    // A click at the screen corner cannot start a full 49 x 34 box there. Cell (48, 33), the box's
    // last cell, must then be the corner pixel, so the box is moved back to end at the corner.
    script_click(max_x, max_y, 0, 10);
    script_click(fat_x(48), fat_y(33), 0, 10);
    script_click(40, 155, 0, 10);
    end_tool(max_x, max_y);
    EXPECT_EQ(fatbits(), 1);
    std::vector<uint8_t> after = picture();
    int w = max_x + 1;
    EXPECT_EQ(after[max_y * w + max_x], 7);
    long inside = 0, outside = 0;
    count_changes(before, max_x, max_y, max_x, max_y, &inside, &outside);
    EXPECT_EQ(outside, 0);
}

TEST_F(FatBitsTest, EditorCoversOnlyTheUpperLeftCorner)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> before = picture();
    script_click(400, 300, 0, 10);
    script_probe(grab_mid_editor, 10);
    script_click(150, 155, 0, 10);
    end_tool(400, 300);
    EXPECT_EQ(fatbits(), 1);
    ASSERT_FALSE(mid_editor.empty());
    int w = max_x + 1;
    // The editor shows the box's pixels enlarged and its preview at (210, 50).
    EXPECT_EQ(mid_editor[(4 * 3 + 1) * w + 4 * 2 + 1], before[(300 + 3) * w + 400 + 2]);
    EXPECT_EQ(mid_editor[(50 + 3) * w + 210 + 2], before[(300 + 3) * w + 400 + 2]);
    // Beyond the corner only the pointer, shown at the click, may differ.
    for (int y = 0; y <= max_y; y++)
        for (int x = 320; x <= max_x; x++) {
            // The 16 x 16 pointer drawn at the click (400, 300) is left out of the comparison.
            bool pointer = x >= 400 && x < 416 && y >= 300 && y < 316;
            if (!pointer) {
                ASSERT_EQ(mid_editor[y * w + x], before[y * w + x]) << x << "," << y;
            }
        }
    EXPECT_EQ(picture(), before);
}

TEST_F(FatBitsTest, SetFatPixelFillsTheBlockAndThePreview)
{
    start_mode(2);
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, max_x, max_y);
    draw_colour = 9;
    // 23 / 4 = 5 and 14 / 4 = 3, so the block covers x 20..23 and y 12..15: 16 pixels. The preview
    // pixel is (210 + 5, 50 + 3).
    set_fat_pixel(23, 14);   // fat pixel (5, 3)
    std::vector<uint8_t> after = picture();
    int w = max_x + 1;
    long painted = 0;
    for (int y = 0; y < 140; y++)
        for (int x = 0; x < 200; x++)
            if (after[y * w + x] == 9) {
                painted++;
                EXPECT_TRUE(x >= 20 && x <= 23 && y >= 12 && y <= 15) << x << "," << y;
            }
    EXPECT_EQ(painted, 16);
    EXPECT_EQ(after[(50 + 3) * w + 210 + 5], 9);
}

// Takes far memory until about `keep` bytes are left.
static void leave_far_core(uint32_t keep)
{
    // Large steps stop 1100 bytes above keep so they cannot overshoot; 16-byte steps then close
    // the gap. The blocks are never freed.
    while (far_core_left() > keep + 1100 && far_alloc(1024)) {
    }
    while (far_core_left() > keep && far_alloc(16)) {
    }
}

TEST_F(FatBitsTest, MissingBlocksEndTheProgram)
{
    start_mode(2);
    // The body runs in a child process. stdout is sent to stderr so that the printed message can
    // be matched. If fatbits returns, exit(7) makes the test fail.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            leave_far_core(60000);
            fatbits();
            exit(7);
        },
        ::testing::ExitedWithCode(0), "Bad alloc1 in fatbits");
    // This leaves enough room that the failure comes at the second block and not the first.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            leave_far_core(65048 + 700);
            fatbits();
            exit(7);
        },
        ::testing::ExitedWithCode(0), "Bad alloc2 in fatbits");
}

// Marking a rectangle with the rubber band, and the whole-screen snapshot
// helpers of the undo convention.
#include <gtest/gtest.h>

#include <vector>

#include <cstdio>

#include "base/settings.h"
#include "enhance/work_area.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "storage/region_store.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// Fixture shared by the tests below: it enters mode 2, gives the snapshot a temporary directory,
// paints a test pattern and keeps a copy of every pixel, so that each test can compare the screen
// against that copy once the pointer is hidden.
class WorkAreaTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(2);
        // The whole-screen snapshot may spill to disk.
        snprintf(temp_directory, sizeof temp_directory, "%s", make_temp_dir("work_area").c_str());
        // The pattern gives the band a varied background, so any XOR pixel the band leaves behind
        // differs from the copy taken in the next line.
        paint_test_pattern();
        before = screen_pixels();
    }
    // The band is drawn in XOR and erased: nothing of it may stay.
    void expect_screen_unchanged()
    {
        // The arrow pointer is drawn into the screen pixels, so it is hidden first; otherwise it
        // would count as pixels the band left behind.
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before) << "the band left pixels behind";
    }
    std::vector<uint8_t> before;
};

TEST_F(WorkAreaTest, CornersComeBackNormalisedWhicheverWayTheyWereMarked)
{
    struct Case {
        int ax, ay, bx, by;
    } cases[] = {{10, 20, 300, 200}, {300, 200, 10, 20}, {300, 20, 10, 200}, {10, 200, 300, 20}};
    for (const Case &c : cases) {
        int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        script_click(c.ax, c.ay, 0);
        // Moving to the midpoint between the clicks makes the band visible before the second
        // click, so its erasing is also checked. In the first case the midpoint is (155,110).
        script_move((c.ax + c.bx) / 2, (c.ay + c.by) / 2, 5);
        script_click(c.bx, c.by, 0, 5);
        EXPECT_EQ(select_rectangle(&x1, &y1, &x2, &y2), 1);
        EXPECT_EQ(x1, 10);
        EXPECT_EQ(y1, 20);
        EXPECT_EQ(x2, 300);
        EXPECT_EQ(y2, 200);
        expect_screen_unchanged();
        // XOR drawing changes the drawing colour, and select_rectangle must restore it before it
        // returns.
        EXPECT_EQ(getcolor(), draw_colour);
    }
}

TEST_F(WorkAreaTest, TwoClicksOnOneSpotGiveOnePixel)
{
    // Two clicks on the same spot give a one-pixel rectangle. It is still accepted: the call
    // returns 1 with both corners equal.
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    script_click(44, 55, 0);
    script_click(44, 55, 0, 5);
    EXPECT_EQ(select_rectangle(&x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x1, 44);
    EXPECT_EQ(x2, 44);
    EXPECT_EQ(y1, 55);
    EXPECT_EQ(y2, 55);
    expect_screen_unchanged();
}

TEST_F(WorkAreaTest, RightClickRefusesTheBandThenLeaves)
{
    // These sentinel values are checked after the call, which proves that a refused selection
    // (return 0) writes nothing to the corner outputs.
    int16_t x1 = 1, y1 = 2, x2 = 3, y2 = 4;
    script_click(100, 100, 0);
    script_move(200, 150, 5);
    script_click(200, 150, 1, 5);   // refuses the band
    script_click(50, 50, 1, 5);     // leaves
    EXPECT_EQ(select_rectangle(&x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(y1, 2);
    EXPECT_EQ(x2, 3);
    EXPECT_EQ(y2, 4);
    expect_screen_unchanged();
}

TEST_F(WorkAreaTest, AfterARefusedBandANewOneCanBeMarked)
{
    script_click(100, 100, 0);
    script_click(200, 150, 1, 5);
    script_click(7, 8, 0, 5);
    script_click(9, 10, 0, 5);
    // The work-area corners are globals, so they are set to known values before the call and set
    // again afterwards. That way this test leaves them as it found them for the tests that follow.
    work_x1 = 0, work_y1 = 0, work_x2 = 196, work_y2 = 165;
    // The refused band from (100,100) must leave no state behind: the next two left clicks form a
    // new band, and the call returns their corners exactly.
    EXPECT_EQ(select_work_area(), 1);
    EXPECT_EQ(work_x1, 7);
    EXPECT_EQ(work_y1, 8);
    EXPECT_EQ(work_x2, 9);
    EXPECT_EQ(work_y2, 10);
    work_x1 = 0, work_y1 = 0, work_x2 = 196, work_y2 = 165;
    expect_screen_unchanged();
}

TEST_F(WorkAreaTest, WholeScreenSnapshotComesBack)
{
    snapshot_screen();
    // Damages every 7th pixel, 43,886 of the 307,200, so the restore has to bring back scattered
    // pixels across the whole screen.
    for (int i = 0; i < 640 * 480; i += 7)
        display.pixels[i] = 0;
    restore_screen_snapshot();
    drop_snapshot();
    EXPECT_TRUE(screen_pixels() == before);
    // No store slots remain, so drop_snapshot released whatever slots the snapshot took.
    EXPECT_EQ(general_store_state().slot_count, 0);
}

// Mirror, Spin and Flip driven by scripted clicks at 320 x 200: the pixels
// each moves, the screen edges that cut a mirror image short, the
// rectangles too thin to change, and the menu flag Mirror holds down.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/twirls.h"
#include "machine/display.h"
#include "support/ui_fixture.h"
#include "ui/menu_bar.h"
#include "ui/pointer.h"

class TwirlsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        paint_test_pattern();
        before = screen_pixels();
    }
    uint8_t px(int x, int y) { return display.pixels[y * display.width + x]; }
    uint8_t old(int x, int y) { return before[y * display.width + x]; }
    void mark(int x1, int y1, int x2, int y2)
    {
        script_click(x1, y1, 0, 20);
        script_click(x2, y2, 0, 20);
    }
    // The pull-down of sides at column 18: "Up", "Right", "Down", "Left".
    void choose_side(int i) { script_click(18 * 8 + 6, (3 + i) * 8 + 3, 0, 20); }
    void finish() { script_click(5, 5, 1, 20); }
    // Every pixel outside (x1, y1)-(x2, y2) as it was.
    void expect_unchanged_outside(int x1, int y1, int x2, int y2)
    {
        pointer_hide();
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++)
                if (x < x1 || x > x2 || y < y1 || y > y2) {
                    ASSERT_EQ(px(x, y), old(x, y)) << "at " << x << "," << y;
                }
    }
    std::vector<uint8_t> before;
};

TEST_F(TwirlsTest, SpinTurnsRowsOverAndTwiceGivesThemBack)
{
    mark(30, 40, 130, 90);
    finish();
    EXPECT_EQ(spin_rows(), 1);
    EXPECT_TRUE(script_done());
    expect_unchanged_outside(30, 40, 130, 90);
    for (int y = 40; y <= 90; y++)
        for (int k = 0; k <= 100; k++)
            ASSERT_EQ(px(30 + k, y), old(130 - k, y));
    mark(130, 90, 30, 40);   // marked the other way round: the same rectangle
    finish();
    spin_rows();
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(TwirlsTest, FlipExchangesRowsPairwise)
{
    mark(0, 0, 319, 3);
    mark(10, 50, 200, 54);   // five rows: the middle one stays
    finish();
    EXPECT_EQ(flip_rows(), 1);
    EXPECT_TRUE(script_done());
    pointer_hide();
    for (int x = 0; x < 320; x++)
        for (int y = 0; y <= 3; y++)
            ASSERT_EQ(px(x, y), old(x, 3 - y));
    for (int x = 10; x <= 200; x++)
        for (int y = 50; y <= 54; y++)
            ASSERT_EQ(px(x, y), old(x, 104 - y));
    mark(0, 0, 319, 3);
    mark(10, 50, 200, 54);
    finish();
    flip_rows();
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(TwirlsTest, ColumnsOnePixelWideAreLeftAsTheyAre)
{
    mark(40, 10, 40, 150);
    finish();
    spin_rows();
    mark(40, 10, 40, 150);
    finish();
    flip_rows();
    mark(40, 10, 40, 150);
    choose_side(1);
    mark(40, 10, 40, 150);
    choose_side(3);
    mark(40, 10, 200, 10);
    choose_side(0);
    mark(40, 10, 200, 10);
    choose_side(2);
    finish();
    mirror();
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(TwirlsTest, MirrorCopiesTheReflectionAndDropsWhatLeavesTheScreen)
{
    struct Case {
        const char *name;
        int x1, y1, x2, y2, side;
        int dx1, dy1, dx2, dy2;        // where pixels change
        int (*source_x)(int x, const int *r);
        int (*source_y)(int y, const int *r);
    } cases[] = {
        // Up from rows 10..29: rows 9..0 reflect rows 10..19.
        {"up", 5, 10, 100, 29, 0, 5, 0, 100, 9,
         [](int x, const int *) { return x; }, [](int y, const int *r) { return 2 * r[1] - 1 - y; }},
        // Down from rows 150..170 into 171..191.
        {"down", 50, 150, 60, 170, 2, 50, 171, 60, 191,
         [](int x, const int *) { return x; }, [](int y, const int *r) { return 2 * r[3] + 1 - y; }},
        // Down from rows 150..190: rows 191..199 only.
        {"down at the edge", 50, 150, 60, 190, 2, 50, 191, 60, 199,
         [](int x, const int *) { return x; }, [](int y, const int *r) { return 2 * r[3] + 1 - y; }},
        // Right of a 200-wide rectangle whose x2 is 50 short of the edge:
        // its rightmost 50 columns fill the 50 columns up to the edge.
        {"right at the edge", 70, 20, 269, 40, 1, 270, 20, 319, 40,
         [](int x, const int *r) { return 2 * r[2] + 1 - x; }, [](int y, const int *) { return y; }},
        {"right", 10, 20, 30, 40, 1, 31, 20, 51, 40,
         [](int x, const int *r) { return 2 * r[2] + 1 - x; }, [](int y, const int *) { return y; }},
        // Left from x1 = 20 of a wide rectangle: columns 19..0 mirror 20..39.
        {"left at the edge", 20, 60, 200, 80, 3, 0, 60, 19, 80,
         [](int x, const int *r) { return 2 * r[0] - 1 - x; }, [](int y, const int *) { return y; }},
        {"left", 100, 60, 120, 80, 3, 79, 60, 99, 80,
         [](int x, const int *r) { return 2 * r[0] - 1 - x; }, [](int y, const int *) { return y; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        paint_test_pattern();
        before = screen_pixels();
        mark(c.x1, c.y1, c.x2, c.y2);
        choose_side(c.side);
        finish();
        EXPECT_EQ(mirror(), 1);
        EXPECT_TRUE(script_done());
        expect_unchanged_outside(c.dx1, c.dy1, c.dx2, c.dy2);
        int r[4] = {c.x1, c.y1, c.x2, c.y2};
        for (int y = c.dy1; y <= c.dy2; y++)
            for (int x = c.dx1; x <= c.dx2; x++)
                ASSERT_EQ(px(x, y), old(c.source_x(x, r), c.source_y(y, r))) << x << "," << y;
    }
}

TEST_F(TwirlsTest, MirrorUpFromTheTopAndALeftMenuChangeNothing)
{
    mark(10, 0, 100, 50);
    choose_side(0);
    mark(10, 20, 100, 50);
    script_click(300, 190, 1, 20);   // the sides menu left without a choice
    finish();
    mirror();
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
}

static int16_t flag_in_menu = -1;
static void look_at_flag() { flag_in_menu = bar_switch_enabled; }

TEST_F(TwirlsTest, MirrorTurnsTheBarSwitchOffWhileItRuns)
{
    mark(10, 20, 100, 50);
    script_probe(look_at_flag, 20);
    script_key(' ', 5);               // no paint mode from this menu
    choose_side(2);
    finish();
    mirror();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(flag_in_menu, 0);
    EXPECT_EQ(bar_switch_enabled, 1);
}

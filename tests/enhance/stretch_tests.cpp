// The contrast stretches and the clip dialog over the machine: the table,
// each stretch against the table applied by hand, the refusals with their
// messages, stopping part-way, refusing the change, and the dialog's
// DONE and CANCEL.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enhance/stretch.h"
#include "enhance/work_area.h"
#include "machine/display.h"
#include "machine/keyboard.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// Each row asks for a stop (a key read among them), so the answer to the
// question is given only once every row has been polled for.
enum { AFTER_ROWS = 2000 };

static std::vector<uint8_t> captured;
static void capture() { captured = screen_pixels(); }
// The picture without the pointer.
static std::vector<uint8_t> image()
{
    pointer_hide();
    return screen_pixels();
}

class StretchTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        work_x1 = 20, work_y1 = 10, work_x2 = 219, work_y2 = 150;
    }
    void TearDown() override
    {
        L_CLIP = 30, H_CLIP = 30;
        work_x1 = 0, work_y1 = 0, work_x2 = 196, work_y2 = 165;
        UiTest::TearDown();
    }
    uint8_t &px(int x, int y) { return display.pixels[y * display.width + x]; }
    // Every value 0..255 in the Work Area, 110 pixels each and more.
    void ramp()
    {
        pointer_hide();
        paint_test_pattern();
        for (int y = work_y1; y <= work_y2; y++)
            for (int x = work_x1; x <= work_x2; x++)
                px(x, y) = (uint8_t)(x + y);
    }
    void fill_work_area(uint8_t v)
    {
        for (int y = work_y1; y <= work_y2; y++)
            for (int x = work_x1; x <= work_x2; x++)
                px(x, y) = v;
    }
    // The screen `before` with the Work Area remapped by hand.
    std::vector<uint8_t> remapped(const std::vector<uint8_t> &before, int lo, int hi, bool inner)
    {
        int16_t table[256];
        build_stretch_table(lo, hi, table);
        std::vector<uint8_t> want = before;
        for (int y = work_y1; y <= work_y2; y++)
            for (int x = work_x1; x <= work_x2; x++) {
                uint8_t &v = want[y * 320 + x];
                if (!inner || (v > lo && v < hi))
                    v = (uint8_t)table[v];
            }
        return want;
    }
    // What info_window with these lines looks like over `under`.
    std::vector<uint8_t> info_over(const std::vector<uint8_t> &under, const char *a, const char *b,
                                   const char *c)
    {
        memcpy(display.pixels, under.data(), under.size());
        script_probe(capture, 20);
        script_key(KEY_ENTER);
        info_window(a, b, c);
        return captured;
    }
};

TEST_F(StretchTest, Table)
{
    struct Case {
        int lo, hi;
        int value, want;
    } cases[] = {
        {20, 100, 19, 0},   {20, 100, 20, 0},   {20, 100, 21, 3},   {20, 100, 100, 252},
        {20, 100, 101, 255}, {0, 255, 0, 0},    {0, 255, 255, 255}, {0, 255, 128, 128},
        {10, 13, 13, 192},  {10, 13, 11, 64},   {77, 77, 77, 0},    {77, 77, 78, 255},
    };
    for (const Case &c : cases) {
        int16_t table[256];
        build_stretch_table(c.lo, c.hi, table);
        EXPECT_EQ(table[c.value], c.want) << c.lo << ".." << c.hi << " at " << c.value;
    }
}

TEST_F(StretchTest, AcceptedStretchesRemapOnlyTheWorkArea)
{
    struct Case {
        const char *name;
        int which;   // 2: Cntr Strtch, 1: VStch, 0: LStch
        int16_t low, high;
        int lo, hi;
        bool inner;
    } cases[] = {
        {"VStch 20..100", 1, 20, 100, 20, 100, false},
        {"LStch 20..100", 0, 20, 100, 20, 100, true},
        {"VStch high above 255", 1, 3, 300, 3, 255, false},
        // The ramp's ends are rarer than its middle: x + y runs 30..369 and
        // wraps, so values are counted 110 to 141 times.
        {"Cntr Strtch", 2, 120, 139, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ramp();
        L_CLIP = c.low, H_CLIP = c.high;
        std::vector<uint8_t> before = screen_pixels();
        int lo = c.lo, hi = c.hi;
        if (c.which == 2) {
            uint32_t bins[256] = {};
            for (int y = work_y1; y <= work_y2; y++)
                for (int x = work_x1; x <= work_x2; x++)
                    bins[px(x, y)]++;
            for (hi = 255; bins[hi] <= (uint32_t)c.high; hi--) {
            }
            for (lo = 0; bins[lo] <= (uint32_t)c.low; lo++) {
            }
            ASSERT_GT(lo, 0);
            ASSERT_LT(hi, 255);
        }
        script_key(KEY_ENTER, AFTER_ROWS);
        if (c.which == 2)
            contrast_stretch();
        else
            stretch(c.which);
        EXPECT_TRUE(script_done());
        EXPECT_EQ(image(), remapped(before, lo, hi, c.inner));
    }
}

TEST_F(StretchTest, RefusedChangeAndStopPartWay)
{
    ramp();
    L_CLIP = 20, H_CLIP = 100;
    std::vector<uint8_t> before = screen_pixels();
    script_key(KEY_ESC, AFTER_ROWS);
    stretch(1);
    EXPECT_EQ(image(), before) << "NO draws the Work Area back";

    // A right click while rows are being done stops there; the rows done
    // stay changed when the change is kept.
    script_click(300, 190, 1, 30);
    script_key(KEY_ENTER, AFTER_ROWS);
    stretch(1);
    std::vector<uint8_t> whole = remapped(before, 20, 100, false), now = image();
    int done_rows = 0;
    for (int y = work_y1; y <= work_y2; y++) {
        bool changed = memcmp(&now[y * 320], &whole[y * 320], 320) == 0;
        bool same = memcmp(&now[y * 320], &before[y * 320], 320) == 0;
        ASSERT_TRUE(changed || same) << "row " << y << " half done";
        if (changed && !same) {
            EXPECT_EQ(y, work_y1 + done_rows) << "rows are done from the top";
            done_rows++;
        }
    }
    EXPECT_GT(done_rows, 0);
    EXPECT_LT(done_rows, work_y2 - work_y1 + 1);
}

TEST_F(StretchTest, RefusalsShowTheirMessageAndChangeNothing)
{
    struct Case {
        const char *name;
        int which;
        int16_t low, high;
        int fill;   // -1: the ramp
        const char *lines[3];
    } cases[] = {
        {"starting values", 1, 30, 30, -1, {"H_CLIP is", "set lower then", "L_CLIP."}},
        {"LStch too narrow", 0, 98, 100, -1, {"H_CLIP is", "set lower then", "L_CLIP."}},
        {"high 300 counts as 255", 1, 253, 300, -1, {"H_CLIP is", "set lower then", "L_CLIP."}},
        {"all zero", 2, 30, 30, 0, {"All values", "at min", "Sorry..."}},
        {"all 255", 2, 30, 30, 255, {"All values", "at max", "Sorry..."}},
        {"nothing frequent enough", 2, 30, 999, -1, {"All values", "at min", "Sorry..."}},
        {"low clip above every count", 2, 500, 30, -1, {"All values", "at max", "Sorry..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ramp();
        if (c.fill >= 0)
            fill_work_area((uint8_t)c.fill);
        L_CLIP = c.low, H_CLIP = c.high;
        std::vector<uint8_t> before = screen_pixels();
        captured.clear();
        script_probe(capture, 20);
        script_key(KEY_ENTER);
        if (c.which == 2)
            contrast_stretch();
        else
            stretch(c.which);
        EXPECT_EQ(image(), before);
        std::vector<uint8_t> shown = captured;
        EXPECT_EQ(shown, info_over(before, c.lines[0], c.lines[1], c.lines[2]));
    }
}

// Arrows at 320x200: a button at (row, col) sits on the cell (row - 1, col - 2).
static void click_cell(int row, int col) { script_click((col - 2) * 8 + 3, (row - 1) * 8 + 3, 0, 20); }

TEST_F(StretchTest, ClipDialogKeepsOnDoneOnly)
{
    click_cell(11, 12);   // low + 1
    click_cell(11, 14);   // low + 10
    click_cell(12, 21);   // high - 1
    click_cell(12, 23);   // high - 10
    script_click(21 * 8 + 4, 13 * 8 + 2, 0, 20);   // CANCEL
    EXPECT_EQ(adjust_clip(), 0);
    EXPECT_EQ(L_CLIP, 30);
    EXPECT_EQ(H_CLIP, 30);

    click_cell(11, 12);
    click_cell(11, 14);
    click_cell(12, 21);
    click_cell(12, 23);
    click_cell(12, 12);   // low - 1
    click_cell(11, 21);   // high + 1
    click_cell(11, 21);
    script_click(9 * 8 + 4, 13 * 8 + 2, 0, 20);   // DONE
    EXPECT_EQ(adjust_clip(), 1);
    EXPECT_EQ(L_CLIP, 40);
    EXPECT_EQ(H_CLIP, 21);

    // The limits: no step past 999 or below 1.
    L_CLIP = 1, H_CLIP = 999;
    click_cell(12, 12);
    click_cell(12, 14);
    click_cell(11, 21);
    click_cell(11, 23);
    script_click(9 * 8 + 4, 13 * 8 + 2, 0, 20);
    adjust_clip();
    EXPECT_EQ(L_CLIP, 1);
    EXPECT_EQ(H_CLIP, 999);
}

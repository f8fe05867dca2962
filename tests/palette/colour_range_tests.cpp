// The colour range picker on the 320 x 200 screen: DONE, dragging with its
// clamps, the arrows (which ignore the lowest value), the right button, and
// the screen given back. Layout at this size: markers from y 21 to 38, DONE
// (268, 4)-(306, 18), low bar (12..116, 40..48), high bar (139..245, ...),
// arrows "<" (2..12), ">" (116..127), "<" (129..139), ">" (245..256).
#include <vector>

#include "machine/display.h"
#include "machine/graphics.h"
#include "palette/colour_range.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// Every test runs on the 320 x 200 screen, where the layout in the header applies.
class ColourRangeTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
    }
    // Click DONE, a little after the step before (a drag's end flushes input).
    void done() { script_click(287, 10, 0, 20); }
};

TEST_F(ColourRangeTest, DoneAtOnceKeepsTheValues)
{
    int16_t low = 0, high = 255;
    done();
    // A return of 1 means DONE ended the picker, and the variables keep the values they came in
    // with.
    EXPECT_EQ(pick_colour_range(low, high, 0), 1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
    EXPECT_TRUE(script_done());
}

TEST_F(ColourRangeTest, DraggingIsClampedByTheOtherMarkerAndByLowest)
{
    struct Case {
        const char *what;
        int16_t low, high;
        int lowest;
        // Low's bar spans x 12..116 and high's 139..245, so bar_x 50 grabs the low marker and 200
        // the high one.
        int bar_x, to_x;      // press on a bar, then move the pointer to to_x
        int16_t want_low, want_high;
    } cases[] = {
        {"low past high stops two below", 10, 100, 0, 50, 250, 98, 100},
        {"low to the far left reaches 0", 10, 100, 0, 50, 0, 0, 100},
        {"lowest 1 keeps low at 1", 10, 100, 1, 50, 0, 1, 100},
        {"high past low stops two above", 50, 200, 0, 200, 3, 50, 52},
        {"high to the far right stops at 255", 50, 200, 0, 200, 319, 50, 255},
        {"low dragged to a plain position", 10, 100, 0, 50, 41, 40, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_clear();
        int16_t low = c.low, high = c.high;
        // y 44 falls inside the bars' rows 40..48.
        script_click(c.bar_x, 44, 0, 10);
        script_move(c.to_x, 20, 10);
        // The move goes to y 20, above the marker rows, and the second press ends the drag at
        // to_x.
        script_click(c.to_x, 20, 0, 10);   // ends the drag wherever it is
        done();
        EXPECT_EQ(pick_colour_range(low, high, c.lowest), 1);
        // A marker sits at x = value + 1, so dragging low to x 41 gives 40; moving past the other
        // marker stops two away from it, as 98 below 100 or 52 above 50 shows.
        EXPECT_EQ(low, c.want_low);
        EXPECT_EQ(high, c.want_high);
        // Every case keeps the two markers at least two apart.
        EXPECT_GE(high - low, 2);
        EXPECT_TRUE(script_done());
    }
}

TEST_F(ColourRangeTest, DraggingFromTheMarkerItself)
{
    int16_t low = 30, high = 100;
    // y 30 lies in the marker rows 21..38, and x 31 is where low 30 is drawn, so the press grabs
    // the marker itself; moving it to x 61 gives 60.
    script_click(31, 30, 0, 10);        // on the low marker at x = low + 1
    script_move(61, 20, 10);
    script_click(61, 20, 0, 10);
    done();
    EXPECT_EQ(pick_colour_range(low, high, 0), 1);
    EXPECT_EQ(low, 60);
    EXPECT_EQ(high, 100);
}

TEST_F(ColourRangeTest, HeldArrowsStopAtTheirLimits)
{
    struct Case {
        const char *what;
        int16_t low, high;
        int lowest;
        // The arrows are low "<" at x 7, low ">" at 121, high "<" at 134 and high ">" at 250, each
        // inside its arrow's span.
        int arrow_x;
        int16_t want_low, want_high;
    } cases[] = {
        {"low < reaches 0 even with lowest 1", 5, 100, 1, 7, 0, 100},
        {"low > stops two below high", 90, 100, 0, 121, 98, 100},
        {"high < stops two above low", 90, 100, 0, 134, 90, 92},
        {"high > stops at 255", 10, 240, 0, 250, 10, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_clear();
        int16_t low = c.low, high = c.high;
        script_move(c.arrow_x, 44, 10);
        script_press(0);
        // The button is held for 3000 before release, long enough for the held arrow to run into
        // its limit.
        script_release(0, 3000);
        done();
        EXPECT_EQ(pick_colour_range(low, high, c.lowest), 1);
        // Low "<" reaches 0 even with lowest 1, unlike dragging, which stops at 1.
        EXPECT_EQ(low, c.want_low);
        EXPECT_EQ(high, c.want_high);
        EXPECT_TRUE(script_done());
    }
}

TEST_F(ColourRangeTest, RightButtonLeavesTheVariablesAndTheScreen)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    int16_t low = 10, high = 100;
    // Both a drag and a held arrow change the values before the right button is pressed.
    script_click(50, 44, 0, 10);
    script_move(70, 20, 10);
    script_click(70, 20, 0, 10);
    script_move(121, 44, 10);
    script_press(0);
    script_release(0, 200);
    script_click(200, 150, 1);
    // The right button gives 0, leaves low and high as they came in and restores every pixel.
    EXPECT_EQ(pick_colour_range(low, high, 0), 0);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 100);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(ColourRangeTest, StripAndFiguresAreDrawnAtBothSizes)
{
    struct Case { int mode; int strip_bottom; } cases[] = {{0, 20}, {2, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        start_mode(c.mode);
        script_clear();
        int16_t low = 3, high = 200;
        // These are static so that the capture-free probe lambda can fill them, and seen_bottom is
        // set before each case's probe runs.
        static int16_t seen[2][256];
        static int seen_bottom;
        seen_bottom = c.strip_bottom;
        script_probe([] {
            for (int i = 0; i < 256; i++) {
                // Pixel x = i + 1 of the strip's top row must show colour index i, for all 256
                // indices.
                seen[0][i] = (int16_t)getpixel(i + 1, 3);
                seen[1][i] = (int16_t)getpixel(i + 1, seen_bottom);
            }
        });
        // DONE moves with the screen size: (300, 20) in mode 2, (287, 10) in mode 0.
        int dx = c.mode ? 300 : 287, dy = c.mode ? 20 : 10;
        script_click(dx, dy);
        EXPECT_EQ(pick_colour_range(low, high, 0), 1);
        // The pointer waits at (150, strip bottom) and hides a few lines.
        for (int i = 0; i < 256; i++) {
            EXPECT_EQ(seen[0][i], i);
            // x 150..170 are skipped on the bottom row because the pointer can cover them there.
            if (i + 1 < 150 || i + 1 > 170) {
                EXPECT_EQ(seen[1][i], i);
            }
        }
        EXPECT_EQ(low, 3);
        EXPECT_EQ(high, 200);
    }
}

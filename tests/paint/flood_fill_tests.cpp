// The flood fill: the integer square root, the 4-connected seed fill, the
// ramps of the Gradient and Pick C-Span fills, Shaggy, stopping with the
// right button, the FLOOD INFORMATION dialog, the tool loop, and the ends of
// the program when a buffer cannot be had.
//
// Dialog layout at 640 x 480 (cells of 16): option centres are at
// ((col - 2) * 16 + 6, (row - 1) * 16 + 7); CONTINUE's centre is (270, 231),
// CANCEL's (390, 231). At 320 x 200 (cells of 8): ((col - 2) * 8 + 2,
// (row - 1) * 8 + 3); CONTINUE (140, 115).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "paint/paint_settings.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// The flood settings and the fill's pieces, kept by flood_fill.cpp.
extern int16_t flood_type, flood_direction, flood_span_low, flood_span_high, flood_shaggy,
    flood_ramp_start;
int flood_dialog();
int jw_floodfill(int x, int y);
uint16_t isqrt32(uint32_t d);

static int centre_x(int col, int cell) { return (col - 2) * cell + cell / 2 - 2; }
static int centre_y(int row, int cell) { return (row - 1) * cell + cell / 2 - 1; }

static uint8_t pixel(int x, int y) { return display.pixels[(size_t)y * display.width + x]; }

static void clear_screen(int colour)
{
    for (int y = 0; y <= max_y; y++)
        for (int x = 0; x <= max_x; x++)
            putpixel(x, y, colour);
}

class FloodFillTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        flood_type = 6;
        flood_direction = 0;
        flood_span_low = 0;
        flood_span_high = 255;
        flood_shaggy = 1;
        flood_ramp_start = 10;
        draw_colour = 255;
    }
    void TearDown() override
    {
        draw_colour = 255;
        UiTest::TearDown();
    }
    void ramp(int type, int direction, int start, int shaggy)
    {
        flood_type = (int16_t)type;
        flood_direction = (int16_t)direction;
        flood_ramp_start = (int16_t)start;
        flood_shaggy = (int16_t)shaggy;
    }
};

TEST(Isqrt32, LargestRootWhoseSquareFits)
{
    const uint32_t cases[] = {0, 1, 2, 3, 4, 8, 9, 15, 16, 17, 99, 100, 65535, 65536,
                              1000000, 999999, 4294836225u, 4294836224u, 4294967295u};
    for (uint32_t d : cases) {
        uint64_t r = isqrt32(d);
        EXPECT_LE(r * r, d) << d;
        EXPECT_GT((r + 1) * (r + 1), d) << d;
    }
    srand(7);
    for (int i = 0; i < 2000; i++) {
        uint32_t d = ((uint32_t)rand() << 16) ^ (uint32_t)rand();
        EXPECT_EQ(isqrt32(d), (uint16_t)std::floor(std::sqrt((double)d))) << d;
    }
}

TEST_F(FloodFillTest, RegularFillStaysInsideADiagonalOutline)
{
    start_mode(2);
    clear_screen(0);
    // A diamond of single pixels: inside and outside touch only diagonally.
    for (int i = 0; i <= 50; i++) {
        putpixel(300 + i, 200 - 50 + i, 9);
        putpixel(300 + i, 200 + 50 - i, 9);
        putpixel(300 - i, 200 - 50 + i, 9);
        putpixel(300 - i, 200 + 50 - i, 9);
    }
    std::vector<uint8_t> before(display.pixels, display.pixels + display.width * display.height);
    draw_colour = 40;
    EXPECT_EQ(jw_floodfill(300, 200), 1);
    long filled = 0;
    for (int y = 0; y <= max_y; y++)
        for (int x = 0; x <= max_x; x++) {
            int inside = std::abs(x - 300) + std::abs(y - 200) < 50;
            uint8_t p = pixel(x, y), was = before[(size_t)y * display.width + x];
            if (inside) {
                EXPECT_EQ(p, 40) << x << "," << y;
                filled++;
            } else {
                ASSERT_EQ(p, was) << x << "," << y;
            }
        }
    EXPECT_GT(filled, 4000);
}

TEST_F(FloodFillTest, RegularFillOfTheDrawingColourOnlyTellsSo)
{
    start_mode(2);
    clear_screen(0);
    draw_colour = 0;
    std::vector<uint8_t> seen;
    script_probe([] {
        // The message is up: something white is on the screen now.
        long white = 0;
        for (int i = 0; i < display.width * display.height; i++)
            white += display.pixels[i] == 255;
        EXPECT_GT(white, 100);
    });
    script_key(KEY_ENTER);
    std::vector<uint8_t> before = screen_pixels();
    EXPECT_EQ(jw_floodfill(10, 10), 1);
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(FloodFillTest, LinearRampsRunFromEndToEnd)
{
    struct Case {
        const char *what;
        int direction, start;
        int first, last;   // value at column (row) 0 and at max_x (max_y)
    } cases[] = {
        {"horizontal from low", 0, 9, 1, 255},
        {"horizontal from high", 0, 10, 255, 1},
        {"vertical from low", 1, 9, 1, 255},
        {"vertical from high", 1, 10, 255, 1},
    };
    start_mode(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_screen(0);
        ramp(7, c.direction, c.start, 0);
        EXPECT_EQ(jw_floodfill(100, 100), 1);
        if (c.direction == 0) {
            EXPECT_EQ(pixel(0, 50), c.first);
            EXPECT_EQ(pixel(639, 50), c.last);
            EXPECT_EQ(pixel(639, 479), c.last);
            int mid = c.start == 9 ? (int)(320.0 / 639 * 254 + 1) : (int)(319.0 / 639 * 254 + 1);
            EXPECT_EQ(pixel(320, 0), mid);
        } else {
            EXPECT_EQ(pixel(50, 0), c.first);
            EXPECT_EQ(pixel(50, 479), c.last);
            EXPECT_EQ(pixel(639, 479), c.last);
        }
    }
    EXPECT_EQ(flood_span_low, 0) << "Gradient leaves the picked span alone";
    EXPECT_EQ(flood_span_high, 255);
}

TEST_F(FloodFillTest, PickedSpanIsTheRampAndIsKept)
{
    start_mode(2);
    clear_screen(0);
    ramp(8, 0, 9, 0);
    flood_span_low = 100;
    flood_span_high = 150;
    EXPECT_EQ(jw_floodfill(5, 5), 1);
    EXPECT_EQ(pixel(0, 0), 100);
    EXPECT_EQ(pixel(639, 0), 150);
    EXPECT_EQ(pixel(320, 200), (int)(320.0 / 639 * 50 + 100));
    EXPECT_EQ(flood_span_low, 100);
    EXPECT_EQ(flood_span_high, 150);
}

TEST_F(FloodFillTest, CircularRampIsCentredOnTheClick)
{
    start_mode(2);
    float fx = 639.0f, fy = 479.0f;
    float radius = std::sqrt(fx * fx + fy * fy) + 1.0f;
    struct Case {
        int start;
        int entry1, entry101;
    } cases[] = {
        {9, (int)(1.0 / radius * 254 + 1), (int)(101.0 / radius * 254 + 1)},
        {10, (int)(((int)radius - 1) / (double)radius * 254 + 1),
         (int)(((int)radius - 101) / (double)radius * 254 + 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        clear_screen(0);
        ramp(7, 2, c.start, 0);
        EXPECT_EQ(jw_floodfill(320, 240), 1);
        EXPECT_EQ(pixel(320, 240), c.entry1) << "the click gets entry 1";
        EXPECT_EQ(pixel(420, 240), c.entry101);
        EXPECT_EQ(pixel(320, 140), c.entry101);
        EXPECT_EQ(pixel(380, 320), c.entry101) << "a 60, 80 step is 100 away";
    }
}

TEST_F(FloodFillTest, ShaggyMovesPixelsByOneAtMost)
{
    start_mode(2);
    clear_screen(0);
    ramp(7, 0, 9, 0);
    jw_floodfill(0, 0);
    std::vector<uint8_t> plain(display.pixels, display.pixels + display.width * display.height);
    clear_screen(0);
    jw_floodfill(0, 0);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), display.pixels)) << "no Shaggy: the same twice";

    clear_screen(0);
    flood_shaggy = 1;
    jw_floodfill(0, 0);
    long up = 0, down = 0, same = 0;
    for (size_t i = 0; i < plain.size(); i++) {
        int d = display.pixels[i] - plain[i];
        ASSERT_LE(std::abs(d), 1) << i;
        if (plain[i] == 255) {
            ASSERT_LE(d, 0) << i;
        }
        if (plain[i] == 1) {
            ASSERT_GE(d, 0) << i;
        }
        up += d > 0;
        down += d < 0;
        same += d == 0;
        ASSERT_NE(display.pixels[i], 0) << "1 and 255 never step past the ends " << i;
    }
    // About 40 % go up, 33 % down, the rest stay.
    EXPECT_GT(up, (long)plain.size() / 3);
    EXPECT_GT(down, (long)plain.size() / 4);
    EXPECT_GT(same, (long)plain.size() / 5);
}

TEST_F(FloodFillTest, FillsFromTheEdgesStayOnTheScreen)
{
    start_mode(0);
    const int seeds[][2] = {{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 199}};
    for (const auto &s : seeds) {
        SCOPED_TRACE(s[0] * 1000 + s[1]);
        clear_screen(3);
        draw_colour = 77;
        EXPECT_EQ(jw_floodfill(s[0], s[1]), 1);
        for (int i = 0; i < display.width * display.height; i++)
            ASSERT_EQ(display.pixels[i], 77) << i;
    }
}

TEST_F(FloodFillTest, RightButtonStopsTheFillWhereItIs)
{
    start_mode(2);
    clear_screen(0);
    draw_colour = 50;
    script_press(1, 40);
    script_release(1, 1);
    EXPECT_EQ(jw_floodfill(320, 240), 1);
    long filled = 0;
    for (int i = 0; i < display.width * display.height; i++)
        filled += display.pixels[i] == 50;
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, (long)display.width * display.height);
}

TEST_F(FloodFillTest, DialogChoicesAreStoredAndTheScreenGivenBack)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    script_click(centre_x(18, 16), centre_y(6, 16), 0, 20);   // Gradient
    script_click(centre_x(17, 16), centre_y(10, 16), 0, 20);   // Vertical
    script_click(centre_x(17, 16), centre_y(12, 16), 0, 20);   // Low
    script_click(centre_x(17, 16), centre_y(13, 16), 0, 20);   // Shaggy off
    script_click(270, 231, 0, 20);                      // CONTINUE
    EXPECT_EQ(flood_dialog(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(flood_type, 7);
    EXPECT_EQ(flood_direction, 1);
    EXPECT_EQ(flood_ramp_start, 9);
    EXPECT_EQ(flood_shaggy, 0);
    EXPECT_EQ(screen_pixels(), before);

    script_clear();
    script_click(centre_x(17, 16), centre_y(11, 16), 0, 20);  // Circular
    script_click(centre_x(17, 16), centre_y(13, 16), 0, 20);   // Shaggy on again
    script_click(centre_x(18, 16), centre_y(5, 16), 0, 20);    // Regular
    script_click(390, 231, 0, 20);                      // CANCEL
    EXPECT_EQ(flood_dialog(), 0);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(flood_type, 6);
    EXPECT_EQ(flood_direction, 2);
    EXPECT_EQ(flood_shaggy, 1);
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(FloodFillTest, DialogMarksTheCurrentChoices)
{
    start_mode(2);
    clear_screen(0);
    flood_type = 8;
    flood_direction = 2;
    flood_shaggy = 0;
    flood_ramp_start = 9;
    script_probe([] {
        struct Mark {
            int row, col, on;
        } marks[] = {
            {5, 18, 0}, {6, 18, 0}, {7, 18, 1}, {9, 17, 0}, {10, 17, 0},
            {11, 17, 1}, {12, 17, 1}, {12, 23, 0}, {13, 17, 0},
        };
        for (const Mark &m : marks) {
            SCOPED_TRACE(m.row * 100 + m.col);
            EXPECT_EQ(pixel(centre_x(m.col, 16), centre_y(m.row, 16)), m.on ? 255 : 0);
        }
        // The title and the frame.
        EXPECT_EQ(pixel(184, 10), 255);
        EXPECT_EQ(pixel(484, 248), 255);
    });
    script_click(270, 231, 0, 20);
    EXPECT_EQ(flood_dialog(), 1);
    EXPECT_TRUE(script_done());
}

TEST_F(FloodFillTest, PickCSpanAsksForTheSpan)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    flood_span_low = 10;
    flood_span_high = 100;
    script_click(centre_x(18, 8), centre_y(7, 8), 0, 10);   // Pick C-Span
    // In the range picker: drag the low bar to 40, then DONE.
    script_click(50, 44, 0, 10);
    script_move(41, 20, 10);
    script_click(41, 20, 0, 10);
    script_click(287, 10, 0, 20);
    script_click(140, 115, 0, 20);   // CONTINUE
    EXPECT_EQ(flood_dialog(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(flood_type, 8);
    EXPECT_EQ(flood_span_low, 40);
    EXPECT_EQ(flood_span_high, 100);
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(FloodFillTest, ToolFillsEachClickUntilTheRightButton)
{
    start_mode(2);
    clear_screen(0);
    for (int x = 0; x <= max_x; x++)
        putpixel(x, 400, 9);   // two areas: above and below row 400
    draw_colour = 60;
    script_click(270, 231, 0, 20);      // CONTINUE with Regular
    script_click(100, 450, 0, 20);      // fills below the line
    script_click(100, 450, 1, 1000);    // ends the tool, once the fill is over
    EXPECT_EQ(flood_fill_tool(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(pixel(5, 470), 60);
    EXPECT_EQ(pixel(5, 300), 0);
    EXPECT_EQ(pixel(5, 400), 9);
}

TEST_F(FloodFillTest, CancelledDialogFillsNothing)
{
    start_mode(2);
    clear_screen(0);
    draw_colour = 60;
    script_click(390, 231, 0, 20);   // CANCEL
    EXPECT_EQ(flood_fill_tool(), 1);
    EXPECT_TRUE(script_done());
    for (int i = 0; i < display.width * display.height; i++)
        ASSERT_EQ(display.pixels[i], 0);
}

// Takes the far heap down to about `leave` bytes.
static void exhaust_heap(uint32_t leave)
{
    while (far_core_left() > leave + 1024 && far_alloc(1024)) {
    }
    while (far_core_left() > leave + 16 && far_alloc(16)) {
    }
}

TEST_F(FloodFillTest, MissingBuffersEndTheProgram)
{
    struct Case {
        uint32_t leave;
        const char *message;
    } cases[] = {
        {0, "Bad Alloc in jw_floodfill"},
        {2200, "Bad Alloc2 in jw_floodfill"},
        {7000, "Alloc error in fill"},
    };
    start_mode(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(
            {
                dup2(2, 1);
                clear_screen(0);
                draw_colour = 5;
                exhaust_heap(c.leave);
                jw_floodfill(10, 10);
            },
            ::testing::ExitedWithCode(0), c.message);
    }
}

// Single dots on every other row split those rows into a run per gap. On a
// small patch the span stack holds them all and everything around the dots
// is filled; over the whole 1024 x 768 screen it fills up, the further runs
// are dropped, and the fill ends with part of the area left as it was,
// writing nowhere else.
TEST_F(FloodFillTest, FullSpanStackLeavesPartUnfilled)
{
    struct Case {
        int size;    // the dotted square, from (0, 0)
        bool whole;  // every pixel of the seed colour filled
    } cases[] = {{100, true}, {768, false}};
    start_mode(4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        clear_screen(0);
        for (int y = 1; y < c.size; y += 2)
            for (int x = (y / 2) % 2; x < c.size; x += 2)
                putpixel(x, y, 9);
        std::vector<uint8_t> before(display.pixels, display.pixels + display.width * display.height);
        draw_colour = 40;
        EXPECT_EQ(jw_floodfill(0, 0), 1);
        long filled = 0, left = 0;
        for (size_t i = 0; i < before.size(); i++) {
            if (before[i] == 9) {
                ASSERT_EQ(display.pixels[i], 9) << i;
            }
            filled += display.pixels[i] == 40;
            left += display.pixels[i] == 0;
        }
        EXPECT_GT(filled, 1000);
        if (c.whole) {
            EXPECT_EQ(left, 0);
        } else {
            EXPECT_GT(left, 0);
        }
    }
}

// Ramps whose values include the seed colour: pixels painted with it still
// look unfilled. A right press is queued far beyond what any terminating
// fill polls; a fill that only ends on it never ended by itself.
TEST_F(FloodFillTest, RampsHoldingTheSeedColourStillEnd)
{
    struct Case {
        const char *what;
        int type, direction, start, shaggy, low, high, seed;
        int mode;
    } cases[] = {
        {"span of the seed colour only", 8, 0, 9, 0, 7, 7, 7, 0},
        {"circular gradient from low", 7, 2, 9, 0, 0, 255, 1, 2},
        {"horizontal gradient from low", 7, 0, 9, 0, 0, 255, 1, 2},
        {"vertical span around the seed", 8, 1, 10, 0, 5, 9, 7, 0},
        {"shaggy span around the seed", 8, 0, 9, 1, 6, 8, 7, 0},
        {"shaggy circular gradient", 7, 2, 9, 1, 0, 255, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start_mode(c.mode);
        script_clear();
        clear_screen(c.seed);
        ramp(c.type, c.direction, c.start, c.shaggy);
        flood_span_low = (int16_t)c.low;
        flood_span_high = (int16_t)c.high;
        script_press(1, 400000);
        EXPECT_EQ(jw_floodfill(max_x / 2, max_y / 2), 1);
        EXPECT_FALSE(script_done()) << "the fill ran until the right button";
        script_clear();
        flush_input();
    }
}

// Without room for the record of painted pixels a ramped fill still fills
// the whole area, judging by colour alone, and gives every block back.
TEST_F(FloodFillTest, RampedFillWithoutRoomForThePaintedRecord)
{
    start_mode(0);
    clear_screen(0);
    ramp(7, 0, 9, 0);
    std::vector<void *> taken;
    const uint32_t leave = 2048 + 4096 + 64000 + 2000;   // ramps and stack, not 8000 more
    while (far_core_left() > leave + 1024) {
        void *p = far_alloc(1024);
        if (!p)
            break;
        taken.push_back(p);
    }
    uint32_t left = far_core_left();
    EXPECT_EQ(jw_floodfill(100, 100), 1);
    EXPECT_EQ(far_core_left(), left);
    for (void *p : taken)
        far_free(p);
    for (int y = 0; y <= max_y; y++)
        for (int x = 0; x <= max_x; x++)
            ASSERT_NE(pixel(x, y), 0) << x << "," << y;
}

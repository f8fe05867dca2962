// The terrain and plasma generators over the machine: the spans they keep
// to, the pixels they may touch, cancelling, the key that stops the
// terrain, and the recursions run on their own over chosen settings.
//
// The test clock's calendar seconds never change, so two runs with the same
// choices draw the same picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enhance/work_area.h"
#include "geometry/generators.h"
#include "machine/clock.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

namespace {

// Where DONE of the colour range picker lies, by layout shift.
int done_x(int s) { return s ? 300 : 285; }
int done_y(int s) { return s ? 20 : 10; }

// Each test calls start(mode) first, which sets the screen mode and resets both settings structs
// so one case's choices never carry into the next; the pixel helpers read display.pixels as one
// byte per pixel, row after row.
class GeneratorTest : public UiTest {
protected:
    void start(int mode)
    {
        start_mode(mode);
        // Low 1 and high 255 here are exactly what CancelledTerrainDrawsNothing expects to find
        // after a cancel.
        terrain_settings = TerrainSettings{0, 0, 0, 0, 1, 255, 0.0f, 0};
        // The rectangle is zeroed and the span set to 0..255;
        // CancelledPlasmaDrawsNothingAndKeepsItsSettings shows the first four fields are x1, y1,
        // x2, y2.
        plasma_settings = PlasmaSettings{0, 0, 0, 0, 0, 255};
    }
    // The two corners of the rectangle, then DONE of the picker.
    void script_area_and_done(int x1, int y1, int x2, int y2)
    {
        script_click(x1, y1, 0);
        script_click(x2, y2, 0, 5);
        // DONE moves with hires_shift, so the same script reaches it in either layout.
        script_click(done_x(hires_shift), done_y(hires_shift), 0, 20);
    }
    void clear_screen()
    {
        // Writes straight into display.pixels rather than through the drawing calls; the cast to
        // size_t comes before the multiply.
        memset(display.pixels, 0, (size_t)display.width * display.height);
        display_touch();
    }
    int pixel(int x, int y) { return display.pixels[y * display.width + x]; }
};

// --- plasma

TEST_F(GeneratorTest, PlasmaFillsItsAreaWithinTheSpanAndNothingElse)
{
    struct Case {
        const char *name;
        int mode, x1, y1, x2, y2, low, high;
    } cases[] = {
        {"ordinary", 0, 40, 60, 200, 150, 0, 255},
        {"narrow span", 0, 40, 60, 200, 150, 100, 110},
        {"span of one value", 0, 10, 70, 90, 120, 7, 9},
        {"one row", 0, 10, 100, 300, 100, 0, 255},
        {"one column", 0, 150, 60, 150, 190, 0, 255},
        {"two by two", 0, 50, 50, 51, 51, 0, 255},
        {"odd sizes", 0, 33, 57, 132, 160, 20, 240},
        {"whole lower screen", 0, 0, 60, 319, 199, 0, 255},
        {"large screen", 2, 0, 100, 639, 479, 30, 200},
    };
    // Every case restarts its mode and repaints, so each starts from the same known screen.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.mode);
        // A patterned screen makes any stray write outside the rectangle show up in count_changes.
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        plasma_settings.low = (int16_t)c.low;
        plasma_settings.high = (int16_t)c.high;
        script_area_and_done(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(plasma(), 1);
        EXPECT_TRUE(script_done());
        // Only x1 and y2 are checked, as a sign that the scripted corners were stored in the
        // settings.
        EXPECT_EQ(plasma_settings.x1, c.x1);
        EXPECT_EQ(plasma_settings.y2, c.y2);
        long inside, outside;
        count_changes(before, c.x1, c.y1, c.x2, c.y2, &inside, &outside);
        EXPECT_EQ(outside, 0);
        long out_of_span = 0;
        // The bounds are strict: with low 7 and high 9 the only value allowed is 8, so a pixel
        // left at a pattern value or at either end fails.
        for (int y = c.y1; y <= c.y2; y++)
            for (int x = c.x1; x <= c.x2; x++)
                out_of_span += pixel(x, y) <= c.low || pixel(x, y) >= c.high;
        EXPECT_EQ(out_of_span, 0) << "every pixel computed, none outside " << c.low + 1 << ".."
                                  << c.high - 1;
    }
}

// With both corners at (100, 100) the area is one pixel, and that pixel still has to land strictly
// inside 0..255, that is in 1..254.
TEST_F(GeneratorTest, PlasmaOfOnePixelSetsOnlyThatCorner)
{
    start(0);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    script_area_and_done(100, 100, 100, 100);
    ASSERT_EQ(plasma(), 1);
    long inside, outside;
    count_changes(before, 100, 100, 100, 100, &inside, &outside);
    EXPECT_EQ(outside, 0);
    EXPECT_GE(pixel(100, 100), 1);
    EXPECT_LE(pixel(100, 100), 254);
}

TEST_F(GeneratorTest, PlasmaRepeatsUnderTheSameClockSecond)
{
    start(0);
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; run++) {
        // No test pattern is painted, so the two runs start from identical black screens and only
        // the generator's drawing can differ.
        clear_screen();
        script_area_and_done(20, 60, 220, 180);
        ASSERT_EQ(plasma(), 1);
        if (run == 0)
            first = screen_pixels();
        else
            EXPECT_TRUE(screen_pixels() == first);
    }
}

TEST_F(GeneratorTest, CancelledPlasmaDrawsNothingAndKeepsItsSettings)
{
    struct Case {
        const char *name;
        bool cancel_in_picker;
    } cases[] = {{"right click instead of a corner", false}, {"right click in the picker", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(0);
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        // Nonzero values that differ from start()'s defaults, so the test can tell whether a
        // cancel overwrote them.
        plasma_settings = PlasmaSettings{1, 2, 3, 4, 100, 110};
        // In the picker case both corners are given first, so the right click lands in the colour
        // range picker instead of standing for a corner.
        if (c.cancel_in_picker) {
            script_click(40, 60, 0);
            script_click(200, 150, 0, 5);
        }
        script_click(160, 150, 1, 20);
        EXPECT_EQ(plasma(), 0);
        // The pointer is hidden first so its image on the screen is not compared with the picture.
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before);
        EXPECT_EQ(plasma_settings.low, 100);
        EXPECT_EQ(plasma_settings.high, 110);
        // The rectangle is checked only when the cancel came before any corner; in the picker case
        // the corners may already have been stored.
        if (!c.cancel_in_picker) {
            EXPECT_EQ(plasma_settings.x1, 1);
            EXPECT_EQ(plasma_settings.y2, 4);
        }
    }
}

TEST_F(GeneratorTest, PlasmaCornersStayInsideTheirSpan)
{
    struct Span {
        int low, high;
    } spans[] = {{0, 255}, {100, 110}, {0, 2}, {253, 255}, {1, 3}, {0, 128}};
    start(0);
    for (const Span &s : spans) {
        SCOPED_TRACE(s.low);
        plasma_settings.low = (int16_t)s.low;
        plasma_settings.high = (int16_t)s.high;
        // The same seed for every span, so each span sees the same 5000 draws.
        seed_random(12345);
        // 999 and -1 lie outside any pixel value, so the first draw replaces both.
        int lowest = 999, highest = -1;
        for (int i = 0; i < 5000; i++) {
            int c = plasma_corner();
            lowest = c < lowest ? c : lowest;
            highest = c > highest ? c : highest;
        }
        // Corners must reach exactly low + 1 and high - 1: span {0, 2} gives only 1, and {253,
        // 255} gives only 254.
        EXPECT_EQ(lowest, s.low + 1);
        EXPECT_EQ(highest, s.high - 1);
    }
}

TEST_F(GeneratorTest, PlasmaEdgeLeavesASetMidpointAlone)
{
    start(0);
    clear_screen();
    plasma_settings.low = 0;
    plasma_settings.high = 255;
    putpixel(10, 10, 50);
    putpixel(30, 10, 70);
    // The midpoint is already set to 9, far from the ends' mean of 60, so a recomputed value would
    // be easy to see.
    putpixel(20, 10, 9);
    plasma_edge(10, 10, 20, 10, 30, 10);
    EXPECT_EQ(pixel(20, 10), 9);
    // A short edge moves its midpoint only a little from the ends' mean (52):
    // at most 16384 * 32 * 2 >> 18 = 4.
    putpixel(40, 10, 50);
    putpixel(42, 10, 53);
    for (int seed = 0; seed < 50; seed++) {
        // Zero leaves the midpoint unset, so each seed computes it again, unlike the 9 above.
        putpixel(41, 10, 0);
        seed_random((uint32_t)seed);
        plasma_edge(40, 10, 41, 10, 42, 10);
        // 52 ± 4 gives the allowed 48..56.
        EXPECT_GE(pixel(41, 10), 48);
        EXPECT_LE(pixel(41, 10), 56);
    }
}

// --- terrain

TEST_F(GeneratorTest, TerrainDrawsStrokesInHighAndSeaInLow)
{
    struct Case {
        const char *name;
        int mode, low, high;
    } cases[] = {{"full span", 0, 1, 255}, {"chosen span", 0, 40, 90}, {"large screen", 2, 1, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.mode);
        clear_screen();
        terrain_settings.low = (int16_t)c.low;
        terrain_settings.high = (int16_t)c.high;
        // The right corner stays inside the screen: 300 of 320 columns, or 600 of 640.
        int right = c.mode ? 600 : 300;
        script_area_and_done(10, 60, right, 150);
        ASSERT_EQ(terrain(), 1);
        // Terrain hands the current colour back as draw_colour once it is done.
        EXPECT_EQ(getcolor(), draw_colour);
        long other = 0, strokes = 0;
        // The whole screen is scanned, not only the rectangle, so any pixel other than black, sea
        // (low) or stroke (high) anywhere counts as wrong.
        for (int y = 0; y < display.height; y++)
            for (int x = 0; x < display.width; x++) {
                int v = pixel(x, y);
                strokes += v == c.high;
                other += v != 0 && v != c.low && v != c.high;
            }
        EXPECT_EQ(other, 0);
        EXPECT_GT(strokes, 1000);
        // Roughness and sea level are picked by terrain itself; only their ranges are checked, and
        // the roughness ceiling is lower on the large screen.
        float r = terrain_settings.roughness;
        EXPECT_GE(r, 0.5f);
        EXPECT_LT(r, c.mode ? 0.9f : 1.17f);
        EXPECT_GE(terrain_settings.sea_level, -8);
        EXPECT_LE(terrain_settings.sea_level, 8);
    }
}

// Leaves project to (x + y / 2, y + height + 38) with y the leaf's middle
// row, so a flat surface drawn from one level above the leaves is
// predictable exactly.
TEST_F(GeneratorTest, TerrainLeavesUseTheObliqueProjection)
{
    start(0);
    terrain_settings.roughness = 0.0f;   // flat: every height 0
    terrain_settings.low = 7;
    setcolor(200);

    // Above the sea level (heights grow downward): two strokes per leaf on
    // the row of the middle.
    clear_screen();
    terrain_settings.sea_level = 5;
    // The arguments are depth 0, the cell (20, 10)-(40, 30) and four corner heights of 0, so one
    // leaf with middle row 20 and height 0 lands on row 20 + 0 + 38 = 58.
    terrain_cell(0, 20, 10, 40, 30, 0, 0, 0, 0);
    // Centre (30, 20) -> (40, 58); right edge (40, 20) -> (50, 58); left (20, 20) -> (30, 58).
    for (int x = 30; x <= 50; x++)
        EXPECT_EQ(pixel(x, 58), 200) << x;
    // The strokes stop exactly at columns 30 and 50.
    EXPECT_EQ(pixel(29, 58), 0);
    EXPECT_EQ(pixel(51, 58), 0);

    // Below it: one sea pixel at the sea level, nothing else.
    clear_screen();
    terrain_settings.sea_level = -3;
    // The sea pixel is drawn at the sea level instead of the leaf's height: row 20 - 3 + 38 = 55
    // at the centre's column 40, in colour low.
    terrain_cell(0, 20, 10, 40, 30, 0, 0, 0, 0);
    long lit = 0;
    for (uint8_t v : screen_pixels())
        lit += v != 0;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(pixel(40, 20 - 3 + 38), 7);
}

TEST_F(GeneratorTest, TerrainRecursesToOneLeafPerCellOfTheGrid)
{
    start(2);
    clear_screen();
    terrain_settings.roughness = 0.0f;
    // Projected x reaches at most 255 + 127 = 382 and y at most 255 - 30 + 38 = 263, both inside
    // 640 x 480 in mode 2, so no leaf falls off the screen.
    terrain_settings.sea_level = -30;   // all sea: one pixel per leaf, all on the screen
    terrain_settings.low = 9;
    // A 256 x 256 area cut 7 times gives 2 x 2 leaves: 128 x 128 sea pixels.
    terrain_cell(7, 0, 0, 256, 256, 0, 0, 0, 0);
    long lit = 0;
    for (uint8_t v : screen_pixels())
        lit += v == 9;
    // Each leaf has its own middle row and column, so no two sea pixels fall on the same spot and
    // the count is exactly one per leaf.
    EXPECT_EQ(lit, 128L * 128L);
}

TEST_F(GeneratorTest, KeyStopsTheTerrainAndStaysForTheMenus)
{
    start(0);
    clear_screen();
    script_area_and_done(10, 60, 300, 150);
    ASSERT_EQ(terrain(), 1);
    // The clock second does not change, so the stopped run below would draw this same picture if
    // it were not stopped.
    std::vector<uint8_t> whole = screen_pixels();

    clear_screen();
    script_area_and_done(10, 60, 300, 150);
    // The key arrives 3000 ticks in, partway through the drawing.
    script_key('q', 3000);
    // A stopped terrain still reports 1.
    ASSERT_EQ(terrain(), 1);
    EXPECT_TRUE(script_done());
    std::vector<uint8_t> part = screen_pixels();
    long drawn_whole = 0, drawn_part = 0, extra = 0;
    for (size_t i = 0; i < whole.size(); i++) {
        drawn_whole += whole[i] != 0;
        drawn_part += part[i] != 0;
        extra += part[i] != 0 && whole[i] == 0;
    }
    EXPECT_GT(drawn_part, 0);
    EXPECT_LT(drawn_part, drawn_whole / 2);
    EXPECT_EQ(extra, 0) << "the stopped drawing lies within the whole one";
    // The key is left in the buffer, so the menus read 'q' next.
    EXPECT_NE(kbd_hit(), 0);
    EXPECT_EQ(read_key(), 'q');
}

TEST_F(GeneratorTest, CancelledTerrainDrawsNothing)
{
    struct Case {
        const char *name;
        bool cancel_in_picker;
    } cases[] = {{"right click instead of a corner", false}, {"right click in the picker", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(0);
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        if (c.cancel_in_picker) {
            script_click(40, 60, 0);
            script_click(200, 150, 0, 5);
        }
        script_click(160, 150, 1, 20);
        EXPECT_EQ(terrain(), 0);
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before);
        // These are start()'s values, untouched by either kind of cancel.
        EXPECT_EQ(terrain_settings.low, 1);
        EXPECT_EQ(terrain_settings.high, 255);
    }
}

}  // namespace

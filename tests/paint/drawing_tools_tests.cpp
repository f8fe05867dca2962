// The drawing tools driven by scripted mouse input on a black 640 x 480
// screen: what each leaves on the picture, that previews vanish, that a
// right press drops a figure and a second one ends the tool, and that every
// tool leaves copy mode and the current colour behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "paint/paint_settings.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

namespace {

// The drawing colour. finish() also uses it to test copy mode.
const int colour = 7;

class DrawingToolsTest : public UiTest {
protected:
    // Mode 2 is the 640 x 480 screen, cleared to black. The paint settings are set to fill on,
    // solid thin lines, brush shape 0, effect 1, and air and pbr_switch off.
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(2);
        cleardevice();
        draw_colour = colour;
        setcolor(colour);
        fill_pattern = 1;
        line_style = 0;
        line_thickness = 1;
        brush_shape = 0;
        paint_effect = 1;
        air_switch = 0;
        pbr_switch = 0;
    }
    void TearDown() override
    {
        // Unused input steps mean the tool returned before the script expected it to.
        EXPECT_TRUE(script_done()) << script_steps_left() << " input steps were not used";
        UiTest::TearDown();
    }
    // After a tool: the pointer off the picture, the graphics state as the
    // tool box expects it.
    void finish()
    {
        pointer_hide();
        int style, thickness;
        unsigned pattern;
        getlinesettings(&style, &pattern, &thickness);
        EXPECT_EQ(style, SOLID_LINE);
        EXPECT_EQ(thickness, NORM_WIDTH);
        EXPECT_EQ(getcolor(), draw_colour);
        // Copy mode: a line over a lit pixel leaves it lit.
        putpixel(639, 479, colour);
        line(639, 479, 639, 479);
        EXPECT_EQ(getpixel(639, 479), (unsigned)draw_colour);
        putpixel(639, 479, 0);
    }
    // Counts the non-zero pixels of the whole screen. lit_in counts an inclusive rectangle.
    long lit() const
    {
        long n = 0;
        for (uint8_t p : screen_pixels())
            n += p != 0;
        return n;
    }
    long lit_in(int x1, int y1, int x2, int y2) const
    {
        long n = 0;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                n += getpixel(x, y) != 0;
        return n;
    }
    // A right-button click at (x, y), with three polls by default.
    void right(int x, int y, int polls = 3) { script_click(x, y, 1, polls); }
};

// --- rubber_line

TEST_F(DrawingToolsTest, RubberLineGivesBothEndsAndLeavesNothing)
{
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first left click fixes one end, the moves only drag a preview, and the second click
    // gives the other end.
    script_click(100, 50, 0, 10);
    script_move(150, 80, 12);
    script_move(200, 120, 12);
    script_click(210, 130, 0, 12);
    EXPECT_EQ(rubber_line(&x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(x0, 100);
    EXPECT_EQ(y0, 50);
    EXPECT_EQ(x1, 210);
    EXPECT_EQ(y1, 130);
    pointer_hide();
    // The preview is erased, so nothing is left on screen.
    EXPECT_EQ(lit(), 0);
    EXPECT_EQ(getcolor(), colour);
}

TEST_F(DrawingToolsTest, RubberLineRightPressDropsTheLineThenEnds)
{
    int16_t x0 = -5, y0 = -5, x1 = -5, y1 = -5;
    script_click(100, 50, 0, 10);
    script_move(150, 80, 12);
    // A right press while the line is being drawn drops it. The next two clicks make a new line.
    right(150, 80, 12);              // drops the line being drawn
    script_click(20, 30, 0, 12);     // a new first end
    script_click(40, 30, 0, 12);
    EXPECT_EQ(rubber_line(&x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(x0, 20);
    EXPECT_EQ(x1, 40);
    right(10, 10);
    // A right press with no first end cancels the pick: the call returns 0 and the outputs keep
    // their values.
    EXPECT_EQ(rubber_line(&x0, &y0, &x1, &y1), 0);
    EXPECT_EQ(x0, 20) << "a cancelled pick leaves the outputs alone";
    pointer_hide();
    EXPECT_EQ(lit(), 0);
}

// --- the pen tools

TEST_F(DrawingToolsTest, PencilPenStaysDownAfterTheButtonIsReleased)
{
    // The pen goes down at (10, 10). The first right press lifts it and the second ends the tool.
    script_click(10, 10, 0, 10);     // pen down; the button is up again at once
    script_move(20, 15, 12);
    script_move(30, 25, 12);
    right(30, 25, 12);         // pen up
    script_move(60, 60, 12);   // moves with the pen up leave nothing
    right(60, 60, 12);         // ends the tool
    EXPECT_EQ(tool_pencil(), 1);
    finish();
    EXPECT_EQ(getpixel(10, 10), (unsigned)colour);
    EXPECT_EQ(getpixel(20, 15), (unsigned)colour);
    EXPECT_EQ(getpixel(30, 25), (unsigned)colour);
    // Only the three positions visited with the pen down are lit. The points between them are not
    // joined.
    EXPECT_EQ(lit(), 3);
}

TEST_F(DrawingToolsTest, EscLiftsThePen)
{
    script_click(10, 10, 0, 10);
    // Esc lifts the pen like a right press, so the move to (40, 40) draws nothing and the one
    // right press ends the tool.
    script_key(KEY_ESC, 12);
    script_move(40, 40, 12);
    right(40, 40, 12);
    EXPECT_EQ(tool_pencil(), 1);
    finish();
    EXPECT_EQ(lit(), 1);
}

TEST_F(DrawingToolsTest, BrushWithoutAirPaintsEverySetBit)
{
    // A stamp has its top-left corner at the press point. Bit j of row i lights pixel (x + 7 - j,
    // y + i), so bit 7 is the leftmost column.
    brush_shape = 4;   // checkered diamond
    script_click(100, 100, 0, 10);
    right(100, 100, 12);
    right(100, 100, 12);
    EXPECT_EQ(brush_paint(1), 1);
    finish();
    long bits = 0;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) {
            bool set = (brush_shapes[4][i] >> j) & 1;
            bits += set;
            EXPECT_EQ(getpixel(100 + 7 - j, 100 + i), set ? (unsigned)colour : 0u) << i << "," << j;
        }
    EXPECT_EQ(lit(), bits);
    EXPECT_EQ(paint_effect, 1);
}

// The 8-wide stamps lie 9 pixels apart and never overlap, so 60 stamps can light at most 60 x 64
// pixels. About a third of them must be lit.
TEST_F(DrawingToolsTest, BrushWithAirPaintsAboutAThird)
{
    air_switch = 1;
    brush_shape = 7;   // 8 x 8 square
    script_click(0, 100, 0, 10);
    for (int k = 1; k < 60; k++)
        script_move(k * 9, 100, 12);
    right(59 * 9, 100, 12);
    right(59 * 9, 100, 12);
    EXPECT_EQ(brush_paint(1), 1);
    finish();
    double share = lit() / (60.0 * 64.0);
    EXPECT_GT(share, 0.26);
    EXPECT_LT(share, 0.42);
}

// Effect 3 adds one to each pixel and stops at 255, and effect 4 subtracts one and stops at 0, so
// 0 becomes 1 and 255 becomes 254.
TEST_F(DrawingToolsTest, BrightenAndDarkenStopAtTheEndsOfThePalette)
{
    struct Case {
        int effect, before, after;
    } cases[] = {{3, 100, 101}, {3, 255, 255}, {3, 0, 1}, {4, 100, 99}, {4, 0, 0}, {4, 255, 254}};
    brush_shape = 7;
    for (const Case &c : cases) {
        setfillstyle(SOLID_FILL, c.before);
        bar(200, 200, 207, 207);
        script_click(200, 200, 0, 10);
        right(200, 200, 12);
        right(200, 200, 12);
        EXPECT_EQ(brush_paint(c.effect), 1);
        finish();
        for (int y = 200; y < 208; y++)
            for (int x = 200; x < 208; x++)
                ASSERT_EQ(getpixel(x, y), (unsigned)c.after) << "effect " << c.effect << " on " << c.before;
        EXPECT_EQ(draw_colour, colour);
    }
}

// Stamps at x 0, 20 and 40 use colours 254, 255 and 0, so the last one shows as black. The step
// after it leaves the colour at 1.
TEST_F(DrawingToolsTest, RainbowStepsTheColourAfterEachStamp)
{
    draw_colour = 254;
    brush_shape = 7;
    script_click(0, 0, 0, 10);
    script_move(20, 0, 12);
    script_move(40, 0, 12);
    right(40, 0, 12);
    right(40, 0, 12);
    EXPECT_EQ(brush_paint(2), 1);
    finish();
    EXPECT_EQ(getpixel(0, 0), 254u);
    EXPECT_EQ(getpixel(20, 0), 255u);
    EXPECT_EQ(getpixel(47, 7), 0u);
    EXPECT_EQ(getpixel(40, 0), 0u);
    EXPECT_EQ(draw_colour, 1) << "the colour stays stepped after the tool";
}

// Two 8 x 8 squares 20 pixels apart are cleared without overlap, removing 128 of the 10000 bar
// pixels.
TEST_F(DrawingToolsTest, EraserClearsSquaresAndGivesBackColourAndShape)
{
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 99, 99);
    brush_shape = 5;
    script_click(10, 10, 0, 10);
    script_move(30, 10, 12);
    right(30, 10, 12);
    right(30, 10, 12);
    EXPECT_EQ(tool_eraser(), 1);
    EXPECT_EQ(draw_colour, colour);
    EXPECT_EQ(brush_shape, 5);
    finish();
    EXPECT_EQ(lit_in(10, 10, 17, 17), 0);
    EXPECT_EQ(lit_in(30, 10, 37, 17), 0);
    EXPECT_EQ(lit(), 100L * 100 - 128);
}

// --- lines and figures

TEST_F(DrawingToolsTest, LineToolChainsSegments)
{
    // Each click ends one segment and starts the next at that point. That gives (10,10)-(100,10),
    // (100,10)-(100,100) and (100,100)-(10,100), and the first right press erases the preview
    // toward (30, 200).
    script_click(10, 10, 0, 10);
    script_move(50, 30, 12);
    script_click(100, 10, 0, 12);
    script_move(100, 40, 12);
    script_click(100, 100, 0, 12);
    script_click(10, 100, 0, 12);
    script_move(30, 200, 12);
    right(30, 200, 12);    // closes the chain, the preview goes
    right(30, 200, 12);    // ends the tool
    line_style = DASHED_LINE;
    EXPECT_EQ(tool_line(), 1);
    finish();
    EXPECT_EQ(line_style, DASHED_LINE) << "the setting itself is kept";
    EXPECT_EQ(getpixel(10, 10), (unsigned)colour);
    EXPECT_EQ(getpixel(100, 100), (unsigned)colour);
    EXPECT_GT(lit_in(11, 10, 99, 10), 30);    // dashed, so not every pixel
    // The dashed segment lights more than 30 but not all 89 of the pixels between its ends.
    EXPECT_LT(lit_in(11, 10, 99, 10), 89);
    EXPECT_GT(lit_in(100, 11, 100, 99), 30);
    EXPECT_GT(lit_in(11, 100, 99, 100), 30);
    EXPECT_EQ(lit_in(0, 101, 639, 479), 0) << "the last preview stayed";
}

// Two clicks give the base, and the third gives the apex at (150, 200). A right press in place of
// the third click drops the triangle, and the right press after it ends the tool.
TEST_F(DrawingToolsTest, TriangleFilledOutlinedOrDropped)
{
    struct Case {
        int pattern;
        bool drop;
    } cases[] = {{1, false}, {0, false}, {1, true}};
    for (const Case &c : cases) {
        cleardevice();
        fill_pattern = (int16_t)c.pattern;
        script_click(100, 100, 0, 10);
        script_click(200, 100, 0, 12);
        script_move(150, 160, 12);
        script_move(150, 200, 12);
        if (c.drop)
            right(150, 200, 12);
        else
            script_click(150, 200, 0, 12);
        right(150, 200, 16);
        EXPECT_EQ(tool_triangle(), 1);
        finish();
        if (c.drop) {
            EXPECT_EQ(lit(), 0);
            continue;
        }
        // Just below the base is inside the triangle, so that pixel is lit only when the triangle
        // is filled.
        EXPECT_EQ(getpixel(150, 101), c.pattern ? (unsigned)colour : 0u);
        EXPECT_EQ(getpixel(150, 100), (unsigned)colour);
        EXPECT_EQ(getpixel(150, 200), (unsigned)colour);
        EXPECT_EQ(lit_in(0, 201, 639, 479), 0);
    }
}

TEST_F(DrawingToolsTest, BoxFilledOrOutlinedAndStaysForTheNext)
{
    fill_pattern = 0;
    script_click(10, 10, 0, 10);
    script_click(50, 40, 0, 12);
    script_click(100, 100, 0, 12);   // a second box
    script_click(120, 110, 0, 12);
    right(0, 300, 12);
    EXPECT_EQ(tool_box(), 1);
    finish();
    // A 41 x 31 outline has 2 * (41 + 31) - 4 = 140 pixels, because the corners are shared, and a
    // 21 x 11 outline has 60.
    EXPECT_EQ(lit(), 2 * (41 + 31) - 4 + 2 * (21 + 11) - 4);
    fill_pattern = 1;
    cleardevice();
    script_click(10, 10, 0, 10);
    script_click(50, 40, 0, 12);
    right(0, 300, 12);
    EXPECT_EQ(tool_box(), 1);
    finish();
    EXPECT_EQ(lit_in(10, 10, 50, 40), 41 * 31);
    EXPECT_EQ(lit(), 41 * 31);
}

// The radius is the horizontal distance alone, 40, so dragging straight down leaves the same
// circle around (300, 200).
TEST_F(DrawingToolsTest, CircleRadiusFollowsOnlyTheHorizontalDistance)
{
    fill_pattern = 0;
    script_click(300, 200, 0, 10);
    script_move(340, 200, 12);
    script_move(340, 300, 12);    // straight down: the same circle
    script_click(340, 300, 0, 12);
    right(340, 300, 12);
    EXPECT_EQ(tool_circle(), 1);
    finish();
    EXPECT_EQ(getpixel(340, 200), (unsigned)colour);
    EXPECT_EQ(getpixel(260, 200), (unsigned)colour);
    EXPECT_EQ(getpixel(300, 240), (unsigned)colour);
    EXPECT_EQ(getpixel(300, 160), (unsigned)colour);
    EXPECT_EQ(getpixel(300, 200), 0u);
    EXPECT_EQ(lit_in(0, 245, 639, 479), 0);
    EXPECT_EQ(lit_in(345, 0, 639, 479), 0);
}

// Dragging 20 pixels left gives radius 20. The circle reaches y 180 and x 320, inside the empty
// areas that are checked.
TEST_F(DrawingToolsTest, FilledCircleLeftOfTheCentre)
{
    fill_pattern = 1;
    script_click(300, 200, 0, 10);
    script_move(280, 200, 12);
    script_click(280, 200, 0, 12);
    right(280, 200, 12);
    EXPECT_EQ(tool_circle(), 1);
    finish();
    EXPECT_EQ(getpixel(300, 200), (unsigned)colour);
    EXPECT_EQ(getpixel(310, 210), (unsigned)colour);
    EXPECT_EQ(lit_in(0, 0, 639, 175), 0);
    EXPECT_EQ(lit_in(325, 0, 639, 479), 0);
}

// The radii are 60 across and 20 down. The second ellipse is dropped by the right press, so
// nothing lies above y 176 or below y 224.
TEST_F(DrawingToolsTest, EllipseFollowsBothDistancesAndRightPressDrops)
{
    fill_pattern = 0;
    script_click(300, 200, 0, 10);
    script_move(360, 180, 12);
    script_click(360, 180, 0, 12);
    script_click(100, 100, 0, 12);   // a second one, dropped
    script_move(150, 150, 12);
    right(150, 150, 12);
    right(150, 150, 12);
    EXPECT_EQ(tool_ellipse(), 1);
    finish();
    EXPECT_EQ(getpixel(360, 200), (unsigned)colour);
    EXPECT_EQ(getpixel(240, 200), (unsigned)colour);
    EXPECT_EQ(getpixel(300, 220), (unsigned)colour);
    EXPECT_EQ(getpixel(300, 180), (unsigned)colour);
    EXPECT_EQ(lit_in(0, 0, 639, 175), 0);
    EXPECT_EQ(lit_in(0, 225, 639, 479), 0);
}

// A right press after one vertex closes a one-vertex polygon, and nothing is drawn. Three vertices
// closed the same way give a filled triangle.
TEST_F(DrawingToolsTest, PolygonOfOneClickDrawsNothingOfThreeATriangle)
{
    fill_pattern = 1;
    script_click(100, 100, 0, 10);
    script_move(120, 130, 12);
    right(120, 130, 12);            // one vertex: nothing
    script_click(100, 100, 0, 12);
    script_click(200, 100, 0, 12);
    script_click(150, 200, 0, 12);
    script_move(400, 400, 12);
    right(400, 400, 12);            // closes: filled triangle
    right(400, 400, 12);            // ends
    EXPECT_EQ(tool_polygon(), 1);
    finish();
    EXPECT_EQ(getpixel(150, 101), (unsigned)colour);
    EXPECT_EQ(getpixel(150, 150), (unsigned)colour);
    EXPECT_EQ(getpixel(150, 200), (unsigned)colour);
    EXPECT_EQ(lit_in(0, 201, 639, 479), 0);
    EXPECT_EQ(lit_in(201, 0, 639, 479), 0);
}

TEST_F(DrawingToolsTest, PolygonOutlineClosesItself)
{
    fill_pattern = 0;
    script_click(100, 100, 0, 10);
    script_click(200, 100, 0, 12);
    script_click(200, 200, 0, 12);
    right(200, 200, 12);
    right(200, 200, 12);
    EXPECT_EQ(tool_polygon(), 1);
    finish();
    // The closing edge runs from (200, 200) back to (100, 100) and passes through (150, 150).
    EXPECT_EQ(getpixel(150, 150), (unsigned)colour) << "the closing edge";
    EXPECT_EQ(getpixel(150, 100), (unsigned)colour);
    EXPECT_EQ(getpixel(200, 150), (unsigned)colour);
    EXPECT_EQ(getpixel(180, 130), 0u);
}

TEST_F(DrawingToolsTest, PolygonClosesItselfWhenItsListIsFullInItsOwnBlock)
{
    fill_pattern = 0;
    // 2496 clicks in all fill the vertex list.
    script_click(300, 10, 0, 10);
    for (int i = 1; i < 2496; i++)
        script_click(100 + i % 2, 400, 0, 6);
    // Past the limit: this press starts a new polygon, closed with one vertex.
    script_click(500, 400, 0, 12);
    script_move(500, 450, 12);
    right(500, 450, 12);
    right(500, 450, 12);
    // The vertex list is all the far heap the tool needs, full list or not.
    void *hog = far_alloc(far_core_left() - 10000);
    ASSERT_NE(hog, nullptr);
    EXPECT_EQ(tool_polygon(), 1);
    far_free(hog);
    finish();
    // The automatic closing edge from (100, 400) back to (300, 10) crosses (200, 205).
    EXPECT_GT(lit_in(195, 200, 205, 210), 0) << "no closing edge";
    // Had the press at (500, 400) joined the full polygon, its edge along y = 400 would light
    // (300, 400).
    EXPECT_EQ(getpixel(300, 400), 0u) << "the press past the limit joined the full polygon";
    EXPECT_EQ(lit_in(0, 401, 639, 479), 0);
    EXPECT_EQ(lit_in(301, 0, 639, 479), 0);
}

// A right press before any other input ends each tool. The tool returns 1 and leaves the screen
// black.
TEST_F(DrawingToolsTest, RightPressBeforeAnythingEndsEveryTool)
{
    int (*tools[])() = {tool_pencil, tool_eraser, tool_line, tool_triangle, tool_box,
                        tool_circle, tool_ellipse, tool_polygon, tool_curve};
    for (int (*tool)() : tools) {
        right(50, 50, 20);
        EXPECT_EQ(tool(), 1);
        finish();
    }
    right(50, 50, 20);
    EXPECT_EQ(brush_paint(1), 1);
    finish();
    EXPECT_EQ(lit(), 0);
}

// --- curves

TEST(BezierWeights, BernsteinValues)
{
    struct Case {
        int j, n;
        float t, weight;
    } cases[] = {{0, 3, 0.0f, 1.0f},   {3, 3, 1.0f, 1.0f},    {1, 3, 0.5f, 0.375f},
                 {2, 3, 0.5f, 0.375f}, {0, 3, 0.5f, 0.125f},  {1, 2, 0.25f, 0.375f},
                 {0, 1, 0.3f, 0.7f},   {5, 10, 0.5f, 252.0f / 1024.0f}};
    // The weight is C(n, j) t^j (1 - t)^(n - j). For example, j = 1, n = 3, t = 0.5 gives 3 * 0.5
    // * 0.25 = 0.375, and j = 5, n = 10 gives 252 / 1024.
    for (const Case &c : cases)
        EXPECT_NEAR(bezier_point_weight((int16_t)c.j, (int16_t)c.n, c.t), c.weight, 1e-6)
            << c.j << " of " << c.n << " at " << c.t;
    // Steps of 0.125 are exact in float, so t reaches 1.0. The four cubic weights must sum to 1 at
    // every step.
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
        float sum = 0;
        for (int j = 0; j <= 3; j++)
            sum += bezier_point_weight((int16_t)j, 3, t);
        EXPECT_NEAR(sum, 1.0f, 1e-6);
    }
}

TEST_F(DrawingToolsTest, BezierThroughPointsOnALineIsThatLine)
{
    // Points are truncated toward zero, so a sum just under 10 gives 9.
    const int16_t points[] = {10, 0, 40, 0, 70, 0, 100, 0};
    draw_bezier(50, 3, points);
    EXPECT_GE(lit_in(10, 0, 100, 0), 90);
    EXPECT_EQ(getpixel(100, 0), (unsigned)colour);
    // Every lit pixel lies on row 0 between x 9 and 100.
    EXPECT_EQ(lit(), lit_in(9, 0, 100, 0)) << "a gap or a stray point";
}

TEST_F(DrawingToolsTest, CurveToolShapesWithTwoPressesOrIsDropped)
{
    // Ends (100, 300) and (300, 300); P2 left at (200, 100), P1 at (200, 100):
    // the curve rises to y = 300 - 0.75 * 200 = 150 at its middle.
    script_click(100, 300, 0, 10);
    // With both ends at y 300 and both inner points at y 100, the middle is 0.125 * 300 + 0.375 *
    // 100 + 0.375 * 100 + 0.125 * 300 = 150.
    script_click(300, 300, 0, 12);
    script_move(200, 100, 12);
    script_click(200, 100, 0, 12);
    script_move(150, 150, 12);
    script_move(200, 100, 12);
    script_click(200, 100, 0, 12);
    // A second curve, dropped in its second phase.
    script_click(400, 400, 0, 12);
    script_click(500, 400, 0, 12);
    script_move(450, 300, 12);
    script_click(450, 300, 0, 12);
    script_move(460, 350, 12);
    // The second curve is dropped in its second phase, and the last right press ends the tool.
    right(460, 350, 12);
    right(460, 350, 12);
    EXPECT_EQ(tool_curve(), 1);
    finish();
    EXPECT_EQ(getpixel(100, 300), (unsigned)colour);
    EXPECT_EQ(getpixel(300, 300), (unsigned)colour);
    EXPECT_EQ(getpixel(200, 150), (unsigned)colour);
    EXPECT_EQ(lit_in(0, 0, 639, 148), 0);
    EXPECT_EQ(lit_in(0, 301, 639, 479), 0) << "the dropped curve left pixels";
}

}  // namespace

// Paint mode and its tool box over the machine, without a front end: the
// button table in both layouts, leaving (with and without the undo
// snapshot), colour picking, the setting buttons and the style picker.
#include <cstdio>
#include <vector>

#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "paint/paint_mode.h"
#include "paint/paint_settings.h"
#include "storage/region_store.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

namespace {

// What the probes saw while paint mode was running.
std::vector<uint8_t> seen;
// Counts calls to look(), so a test can tell whether its probe ran before paint mode ended.
int looks;
// Indexed by paint_effect value 1 to 4, read from buttons 26 to 29 (25 + e); element 0 stays
// unused.
int seen_effect_lit[5];
int seen_air_lit, seen_pbr_lit;

// Counts the pixels equal to 255 over the button's inclusive rectangle and reports it lit when
// they are more than half; a 20 by 20 button of 400 pixels needs 201 white ones. tool_buttons must
// already hold the current mode's layout.
int lit(int n)
{
    // A highlighted button is mostly white: its black face is inverted.
    const ToolRect &r = tool_buttons[n];
    long white = 0, all = 0;
    for (int y = r.y1; y <= r.y2; y++)
        for (int x = r.x1; x <= r.x2; x++, all++)
            white += getpixel(x, y) == 255;
    return white * 2 > all;
}

// Run as a script probe while paint mode is up, so it records the screen and highlights as they
// are at that moment, not after leaving.
void look()
{
    seen = screen_pixels();
    looks++;
    for (int e = 1; e <= 4; e++)
        seen_effect_lit[e] = lit(25 + e);
    seen_air_lit = lit(38);
    seen_pbr_lit = lit(39);
}

class PaintModeTest : public UiTest {
protected:
    void enter(int mode)
    {
        // Starts the mode, points temp_directory at a fresh directory, resets each paint setting
        // to a known value and draws the test pattern, so that `before` is the picture paint mode
        // must give back; s is the shift that turns design coordinates into screen ones.
        start_mode(mode);
        snprintf(temp_directory, sizeof temp_directory, "%s", make_temp_dir("paint_mode").c_str());
        draw_colour = 255;
        fill_pattern = 1;
        line_style = 0;
        line_thickness = 1;
        brush_shape = 0;
        paint_effect = 1;
        air_switch = 1;
        pbr_switch = 0;
        // With the undo question off, a right press leaves at once; the undo test turns it on
        // itself.
        undo_before_paint = 0;
        paint_test_pattern();
        before = screen_pixels();
        s = hires_shift;
    }
    // The centre of a button of the design table, on the screen.
    void click_button(int n)
    {
        // The table is rescaled first because it holds the layout of whichever mode was started
        // last.
        scale_tool_buttons();
        const ToolRect &r = tool_buttons[n];
        script_click((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
    }
    // Moves the pointer off the tool box and looks at the screen.
    void probe()
    {
        // The pointer is parked near the bottom right corner, off the tool box, so it hides no
        // button when the probe looks.
        script_move(max_x - 20, max_y - 20);
        script_probe(look);
    }
    // polls gives a running tool time to take the press; the default 3 is enough for paint mode
    // alone.
    void leave(int polls = 3) { script_click(max_x - 20, max_y - 20, 1, polls); }
    void expect_screen_given_back()
    {
        // The pointer is hidden first, or its own pixels would differ from `before`.
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before) << "paint mode left pixels behind";
        // Both stores empty means every slot taken while painting was freed again.
        EXPECT_EQ(general_store_state().slot_count, 0);
        EXPECT_EQ(paint_store_state().slot_count, 0);
        EXPECT_TRUE(script_done());
    }
    std::vector<uint8_t> before;
    int s = 0;
};

// In mode 2, x1 and y1 are doubled and x2 and y2 are doubled plus one: button 25 goes from 86,56
// to 95,65 in mode 0 to 172,112 to 191,131 (2*95+1 = 191).
TEST_F(PaintModeTest, ButtonTableIsDoubledPlusOneAboveThreeHundredTwenty)
{
    struct {
        int mode, n, x1, y1, x2, y2;
    } cases[] = {
        {0, 0, 1, 1, 25, 22},    {2, 0, 2, 2, 51, 45},     {2, 12, 0, 278, 191, 309},
        {0, 14, 75, 1, 84, 10},  {0, 15, 86, 1, 95, 10},   {0, 25, 86, 56, 95, 65},
        {2, 25, 172, 112, 191, 131}, {2, 39, 150, 178, 191, 197}, {4, 33, 106, 156, 191, 175},
    };
    for (const auto &c : cases) {
        start_mode(c.mode);
        scale_tool_buttons();
        const ToolRect &r = tool_buttons[c.n];
        EXPECT_EQ(r.x1, c.x1) << "mode " << c.mode << " button " << c.n;
        EXPECT_EQ(r.y1, c.y1) << "mode " << c.mode << " button " << c.n;
        EXPECT_EQ(r.x2, c.x2) << "mode " << c.mode << " button " << c.n;
        EXPECT_EQ(r.y2, c.y2) << "mode " << c.mode << " button " << c.n;
    }
}

// A vertical small font is set on purpose, so the check shows that reset_ui_text puts back the
// default horizontal font; each cell is 8 shifted left by hires_shift.
TEST_F(PaintModeTest, ResetUiTextMeasuresTheCellsOfTheLayout)
{
    for (int mode : {0, 2}) {
        start_mode(mode);
        settextstyle(SMALL_FONT, VERT_DIR, 7);
        reset_ui_text();
        int font, direction, size;
        gettextsettings(&font, &direction, &size);
        EXPECT_EQ(font, DEFAULT_FONT);
        EXPECT_EQ(direction, HORIZ_DIR);
        EXPECT_EQ(cell_width, 8 << hires_shift);
        EXPECT_EQ(cell_height, 8 << hires_shift);
    }
}

TEST_F(PaintModeTest, RightClickLeavesAtOnceAndGivesTheScreenBack)
{
    for (int mode : {0, 2, 4}) {
        enter(mode);
        probe();
        leave();
        EXPECT_EQ(paint_mode(), 1);
        // The tool box was up, over its own area only.
        long inside = 0, outside = 0;
        std::vector<uint8_t> now = screen_pixels();
        // Only pixels that changed between `before` and the probe's screen are counted; a changed
        // pixel outside the tool box counts against the test unless it lies in the 30 pixel square
        // at the bottom right, where the pointer sits.
        for (int y = 0; y < display.height; y++)
            for (int x = 0; x < display.width; x++) {
                size_t i = (size_t)y * display.width + x;
                if (seen[i] == before[i])
                    continue;
                if (x <= tool_box_right() && y <= tool_box_bottom())
                    inside++;
                else if (x < max_x - 30 || y < max_y - 30)   // not the pointer
                    outside++;
            }
        EXPECT_GT(inside, 1000) << "mode " << mode;
        EXPECT_EQ(outside, 0) << "mode " << mode;
        // These follow from enter: effect 1 and AIR lit, effect 2 and PBR not.
        EXPECT_EQ(seen_effect_lit[1], 1);
        EXPECT_EQ(seen_effect_lit[2], 0);
        EXPECT_EQ(seen_air_lit, 1);
        EXPECT_EQ(seen_pbr_lit, 0);
        expect_screen_given_back();
        // Stops after the first failing mode so that later modes don't repeat the same failure.
        if (::testing::Test::HasFailure())
            return;
    }
}

// Stands for a tool: draws on the picture while paint mode runs.
void scribble()
{
    setfillstyle(SOLID_FILL, 7);
    bar(400, 300, 500, 350);
}

TEST_F(PaintModeTest, UndoBeforePaintAsksAndNoPutsTheWholeScreenBack)
{
    // ESC answers no, which restores the whole screen, so (450,320) shows `before` again; ENTER
    // keeps the scribble's colour 7. The index assumes mode 2's width of 640.
    for (int answer : {KEY_ESC, KEY_ENTER}) {
        enter(2);
        undo_before_paint = 1;
        script_probe(scribble);
        leave();
        // The key waits 200 polls so that it arrives once the question is shown, not while paint
        // mode is still running.
        script_key(answer, 200);   // once the question is up
        EXPECT_EQ(paint_mode(), 1);
        pointer_hide();
        EXPECT_EQ(getpixel(450, 320), answer == KEY_ESC ? before[320 * 640 + 450] : 7u);
        if (answer == KEY_ESC)
            expect_screen_given_back();
        EXPECT_EQ(paint_store_state().slot_count, 0);
        EXPECT_TRUE(script_done());
    }
}

TEST_F(PaintModeTest, PressOnThePictureTakesItsColourAndAGapChangesNothing)
{
    for (int mode : {0, 2}) {
        enter(mode);
        // The first column right of the tool box is picture, so the press takes the colour found
        // there in `before`.
        int x = tool_box_right() + 1, y = 40;
        // In mode 0 button 0 ends at x 25, so x 26 hits no button, and the click must change
        // nothing.
        int gap_x = 26 << s, gap_y = 10 << s;   // between buttons 0 and 1
        script_click(gap_x, gap_y);
        script_probe(look);
        script_click(x, y);
        probe();
        leave();
        paint_mode();
        EXPECT_EQ(draw_colour, before[(size_t)y * display.width + x]) << "mode " << mode;
        // The swatch shows the new colour.
        EXPECT_EQ(seen[(size_t)(135 << s) * display.width + (60 << s)], draw_colour);
        expect_screen_given_back();
    }
}

TEST_F(PaintModeTest, PaletteBarGivesTheColourAtItsIndex)
{
    struct {
        int mode, colour;
    } cases[] = {{0, 0}, {0, 37}, {2, 200}, {2, 255}};
    for (const auto &c : cases) {
        enter(c.mode);
        draw_colour = 1;
        // The palette has 32 cells of 3 pixels per row and rows 2 pixels high from 139: colour 37
        // is at dx 15, dy 141, clicked at (31,283) in mode 2, where adding s puts the click inside
        // the doubled cell.
        int dx = 3 * (c.colour % 32), dy = 139 + 2 * (c.colour / 32);
        script_click((dx << s) + s, (dy << s) + s);
        probe();
        leave();
        paint_mode();
        EXPECT_EQ(draw_colour, c.colour) << "mode " << c.mode;
        EXPECT_EQ(seen[(size_t)(135 << s) * display.width + (90 << s)], c.colour);
        expect_screen_given_back();
    }
}

// The highlights at each look, in order: REG, RNB, DDG, AIR, PBR.
int snap[3][5];
// Snapshots past the third are ignored, so the test can check that exactly three were taken.
int taken;

void snapshot_highlights()
{
    look();
    if (taken >= 3)
        return;
    // Effects 1, 2 and 4 are REG, RNB and DDG, on buttons 26, 27 and 29.
    int *h = snap[taken++];
    h[0] = seen_effect_lit[1];
    h[1] = seen_effect_lit[2];
    h[2] = seen_effect_lit[4];
    h[3] = seen_air_lit;
    h[4] = seen_pbr_lit;
}

TEST_F(PaintModeTest, EffectButtonsMoveTheHighlightAndSwitchesToggle)
{
    enter(2);
    taken = 0;
    click_button(27);   // RNB
    script_move(600, 450);
    script_probe(snapshot_highlights);
    click_button(38);   // AIR off
    click_button(39);   // PBR on
    script_move(600, 450);
    script_probe(snapshot_highlights);
    click_button(38);   // AIR on again
    click_button(29);   // DDG
    script_move(600, 450);
    script_probe(snapshot_highlights);
    leave();
    paint_mode();
    ASSERT_EQ(taken, 3);
    // The rows are the three looks: RNB alone; AIR off and PBR on; then AIR on again and DDG
    // chosen.
    int expected[3][5] = {{0, 1, 0, 1, 0}, {0, 1, 0, 0, 1}, {0, 0, 1, 1, 1}};
    for (int t = 0; t < 3; t++)
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(snap[t][k], expected[t][k]) << "look " << t << " item " << k;
    EXPECT_EQ(paint_effect, 4);
    EXPECT_EQ(air_switch, 1);
    EXPECT_EQ(pbr_switch, 1);
    expect_screen_given_back();
}

TEST_F(PaintModeTest, FilledAndOutlineButtonsLeaveTheFillPatternAsItWas)
{
    // The tool may or may not wait for a right press of its own; the extra
    // right presses end the tool or fall on nothing.
    for (int n : {4, 5}) {
        enter(2);
        fill_pattern = 4;
        click_button(n);
        // How many of these right presses are used varies, so script_clear and flush_input then
        // throw away the rest before the checks.
        leave(200);
        leave(200);
        leave(200);
        paint_mode();
        script_clear();
        flush_input();
        EXPECT_EQ(fill_pattern, 4) << "button " << n;
        EXPECT_EQ(general_store_state().slot_count, 0);
    }
}

TEST_F(PaintModeTest, BrushButtonChoosesTheShapeAndTheToolBoxComesBack)
{
    enter(2);
    paint_effect = 3;
    looks = 0;
    // Brush buttons start at 14, and button 14 + 7 is expected to set brush_shape to 7.
    click_button(14 + 7);
    leave(200);   // ends the brush (or, while it is a stub, paint mode)
    script_move(600, 450, 200);
    script_probe(look);
    leave(200);
    leave(200);
    paint_mode();
    script_clear();
    flush_input();
    EXPECT_EQ(brush_shape, 7);
    EXPECT_EQ(paint_effect, 3);
    // If the press ended paint mode instead of the brush, the probe never ran and there are no
    // highlights to check.
    if (looks) {
        // The brush ended and the tool box came back with its highlights.
        EXPECT_EQ(seen_effect_lit[3], 1);
        EXPECT_EQ(seen_effect_lit[1], 0);
        EXPECT_EQ(seen_air_lit, 1);
    }
    EXPECT_EQ(general_store_state().slot_count, 0);
}

// --- the style picker

int mark_under(int x1, int x2, int y)
{
    // True only when every pixel of the inclusive run on row y is 255.
    int on = 0;
    for (int x = x1; x <= x2; x++)
        on += getpixel(x, y) == 255;
    return on == x2 - x1 + 1;
}

// Fill marks are indexed 1 to 11 like the patterns; style marks 0 to 5.
int seen_fill_mark[12], seen_style_mark[6];

void look_at_marks()
{
    int s = hires_shift;
    // Pattern i's mark runs from 18i-13 to 18i+2 on design row 124; for pattern 4 that is 59 to
    // 74, shifted by s.
    for (int i = 1; i <= 11; i++)
        seen_fill_mark[i] = mark_under((18 * i - 13) << s, (18 * i + 2) << s, 124 << s);
    // Row 158 carries the marks of the line style swatches and of the thickness swatches; the
    // asserts put thickness 1 under swatch 4 and thickness 3 under swatch 5.
    for (int k = 0; k <= 5; k++)
        seen_style_mark[k] = mark_under((18 * k + 5) << s, (18 * k + 20) << s, 158 << s);
}

TEST_F(PaintModeTest, StylePickerMovesOnlyTheMarkOfItsGroup)
{
    for (int mode : {0, 2}) {
        enter(mode);
        script_move(max_x - 10, max_y - 10);
        script_probe(look_at_marks);
        // Thickness 3, then line style 2, then fill pattern 4.
        script_click((18 * 5 + 12) << s, 140 << s);
        script_move(max_x - 10, max_y - 10);
        script_probe(look_at_marks);
        leave();
        style_picker();
        EXPECT_EQ(line_thickness, 3);
        EXPECT_EQ(line_style, 0);
        EXPECT_EQ(fill_pattern, 1);
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before) << "the picker's windows left pixels behind";
        EXPECT_EQ(seen_style_mark[0], 1) << "line style mark stays";
        EXPECT_EQ(seen_style_mark[4], 0) << "thickness mark left swatch 4";
        EXPECT_EQ(seen_style_mark[5], 1) << "thickness mark now under swatch 5";
        EXPECT_EQ(seen_fill_mark[1], 1);

        // The click waits 50 polls so that it falls on the picker once it is drawn.
        script_click((18 * 2 + 12) << s, 140 << s, 0, 50);   // line style 2
        script_click((18 * 4 - 5) << s, 110 << s);    // fill pattern 4
        script_move(max_x - 10, max_y - 10);
        script_probe(look_at_marks);
        leave();
        style_picker();
        EXPECT_EQ(line_style, 2);
        EXPECT_EQ(fill_pattern, 4);
        EXPECT_EQ(line_thickness, 3);
        EXPECT_EQ(seen_style_mark[0], 0);
        EXPECT_EQ(seen_style_mark[2], 1);
        EXPECT_EQ(seen_style_mark[5], 1);
        EXPECT_EQ(seen_fill_mark[1], 0);
        EXPECT_EQ(seen_fill_mark[4], 1);
        int style, thickness;
        unsigned pattern;
        // Whatever line_style and line_thickness the picker chose, the graphics line settings are
        // expected back at solid, normal width.
        getlinesettings(&style, &pattern, &thickness);
        EXPECT_EQ(style, SOLID_LINE);
        EXPECT_EQ(thickness, NORM_WIDTH);
        EXPECT_TRUE(script_done());
    }
}

TEST_F(PaintModeTest, StyleSampleButtonRunsThePickerAndRedrawsTheSample)
{
    enter(2);
    click_button(13);
    script_click((18 * 9 - 5) << s, 110 << s, 0, 50);   // fill pattern 9, once up
    leave();                                     // closes the picker
    probe();
    leave();
    paint_mode();
    EXPECT_EQ(fill_pattern, 9);
    // The sample bar now shows pattern 9: both 0 and 255 in it.
    int zeros = 0, whites = 0;
    // Row 320 of the mode 2 screen, columns 2 to 179, lies inside the sample bar; pattern 9 is
    // expected to show both 0 and 255 there.
    for (int x = 2; x < 180; x++) {
        uint8_t p = seen[(size_t)(320) * display.width + x];
        zeros += p == 0;
        whites += p == 255;
    }
    EXPECT_GT(zeros, 0);
    EXPECT_GT(whites, 0);
    expect_screen_given_back();
}

}  // namespace

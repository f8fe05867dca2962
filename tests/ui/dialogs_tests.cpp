// Dialog controls: button rectangles, the press animation, the information
// window and the yes/no question with VIEW.
#include <cstring>
#include <unistd.h>

#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "palette/dac.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

class DialogTest : public UiTest {};

// The screen is read through display_snapshot_indices rather than by copying display.pixels.
static std::vector<uint8_t> snapshot()
{
    std::vector<uint8_t> out((size_t)display.width * display.height);
    display_snapshot_indices(out.data());
    return out;
}

TEST_F(DialogTest, ButtonLayoutRectangles)
{
    struct Case {
        int mode, kind, row, col;
        const char *label;
        int x1, y1, x2, y2, row_after, col_after;
    } cases[] = {
        {0, 1, 5, 10, "A", 63, 32, 69, 38, 5, 10},
        {0, 2, 5, 10, "A", 63, 32, 69, 38, 5, 10},
        {0, 3, 14, 21, "OK", 150, 101, 168, 113, 13, 19},
        {0, 4, 5, 0, "Open", 8, 32, 42, 38, 4, -2},
        {0, 5, 5, 10, "", 63, 30, 70, 36, 5, 10},
        {0, 6, 5, 10, "", 63, 30, 70, 36, 5, 10},
        {0, 9, 5, 10, "A", 0, 0, 0, 0, 5, 10},
        {2, 1, 5, 10, "A", 127, 64, 141, 78, 5, 10},
        {2, 3, 14, 21, "OK", 302, 205, 336, 225, 13, 19},
        {2, 4, 5, 0, "Open", 16, 64, 82, 78, 4, -2},
        {2, 5, 5, 10, "", 127, 62, 142, 76, 5, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind);
        // The mode is set for each case, because the layout depends on the current mode's metrics.
        start_mode(c.mode);
        Button b = {0, 0, 0, 0, (int16_t)c.row, (int16_t)c.col, c.label, 0, (uint16_t)c.kind};
        button_layout(&b);
        EXPECT_EQ(b.x1, c.x1);
        EXPECT_EQ(b.y1, c.y1);
        EXPECT_EQ(b.x2, c.x2);
        EXPECT_EQ(b.y2, c.y2);
        EXPECT_EQ(b.row, c.row_after);
        EXPECT_EQ(b.col, c.col_after);
    }
}

TEST_F(DialogTest, CellsAndClearing)
{
    struct Case { int mode, cell, x1, y1, x2, y2; } cases[] = {
        {0, 8, 24, 16, 54, 24},
        {2, 16, 48, 32, 110, 47},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        start_mode(c.mode);
        EXPECT_EQ(cell_width, c.cell);
        EXPECT_EQ(cell_height, c.cell);
        paint_test_pattern();
        std::vector<uint8_t> picture = screen_pixels();
        setfillstyle(SOLID_FILL, 0);
        clear_cells(2, 3, 4);
        long inside, outside;
        count_changes(picture, c.x1, c.y1, c.x2, c.y2, &inside, &outside);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(inside, (long)(c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1));
    }
}

TEST_F(DialogTest, InvertTwiceRestores)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    EXPECT_EQ(invert_rect(10, 10, 40, 30), 1);
    // An inverted pixel holds 255 minus its value. Column 41 lies just past the right edge, 40, so
    // it keeps its value; 320 is the mode 0 width.
    EXPECT_EQ(getpixel(10, 10), 255u - picture[10 * 320 + 10]);
    EXPECT_EQ(getpixel(41, 10), (unsigned)picture[10 * 320 + 41]);
    invert_rect(10, 10, 40, 30);
    EXPECT_TRUE(screen_pixels() == picture);
}

// An OK button drawn on a plain background, pressed with the left button
// held while the script moves the pointer about.
class ButtonPressTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        start_mode(0);
        button = Button{0, 0, 0, 0, 14, 21, "OK", 0, 3};
        // The unpressed button is drawn and recorded, then the pointer is put 4 pixels inside it
        // with the left button already held. button_press therefore starts mid-press.
        button_show(&button);
        drawn = snapshot();
        mouse_host_move(button.x1 + 4, button.y1 + 4);
        mouse_host_button(0, true);
    }
    Button button;
    std::vector<uint8_t> drawn;
};

TEST_F(ButtonPressTest, ReleasedOverTheButtonYieldsOne)
{
    // The release comes 10 polls into button_press, while the pointer is still over the button.
    script_release(0, 10);
    EXPECT_EQ(button_press(&button), 1);
    EXPECT_TRUE(snapshot() == drawn);
}

TEST_F(ButtonPressTest, SlidingOffAndReleasingOutsideYieldsZero)
{
    // The pointer moves 20 pixels past the bottom-right corner, outside the button, before the
    // release.
    script_move(button.x2 + 20, button.y2 + 20, 5);
    script_release(0, 10);
    EXPECT_EQ(button_press(&button), 0);
    EXPECT_TRUE(snapshot() == drawn) << "left drawn unpressed";
}

TEST_F(ButtonPressTest, SlidingBackInBeforeReleasingYieldsOne)
{
    script_move(button.x2 + 20, button.y2 + 20, 5);
    script_move(button.x1 + 2, button.y1 + 2, 5);
    script_release(0, 10);
    EXPECT_EQ(button_press(&button), 1);
    EXPECT_TRUE(snapshot() == drawn);
}

static std::vector<uint8_t> seen_while_pressed;
static void look_at_screen() { seen_while_pressed = snapshot(); }

TEST_F(ButtonPressTest, PressedButtonIsShiftedOnePixel)
{
    // The probe runs 5 polls in, while the button is still held, and records the pressed drawing.
    script_probe(look_at_screen, 5);
    script_release(0, 5);
    button_press(&button);
    int x = button.x1, y = button.y2;   // the bottom-left corner of the frame
    // The frame's bottom-left pixel is lit in the unpressed drawing, and in the pressed drawing it
    // is found one pixel right and one pixel down.
    EXPECT_EQ(drawn[y * 320 + x], 255);
    EXPECT_EQ(seen_while_pressed[(y + 1) * 320 + x + 1], 255) << "moved right and down";
}

// The information window, in 320x200 and 640x480.
struct DismissCase {
    const char *what;
    int mode;
    bool enter;
    // The click position is given in 320x200 terms and is scaled by hires_shift when the click is
    // queued.
    int x, y;   // layout position of a click when not Enter
};

static void PrintTo(const DismissCase &c, std::ostream *os) { *os << c.what; }

class InfoWindowTest : public DialogTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(InfoWindowTest, IgnoresEscapeAndRightClicksUntilDismissed)
{
    const DismissCase &c = GetParam();
    start_mode(c.mode);
    paint_test_pattern();
    std::vector<uint8_t> picture = snapshot();
    script_key(KEY_ESC, 5);
    // The right click (button 1) at (150, 90) lands at (300, 180) in mode 2.
    script_click(150 << hires_shift, 90 << hires_shift, 1, 20);
    script_key(KEY_ESC, 20);
    // The dismissing step waits 200 polls, so ESC and the right click have been played and ignored
    // first.
    if (c.enter)
        script_key(KEY_ENTER, 200);
    else
        script_click(c.x << hires_shift, c.y << hires_shift, 0, 200);
    EXPECT_EQ(info_window("one", "two", "three"), 1);
    // If the window had closed on ESC or the right click, later steps would still be queued and
    // this check would fail.
    EXPECT_TRUE(script_done()) << "ended before the last step: " << script_steps_left();
    EXPECT_TRUE(snapshot() == picture);
    EXPECT_EQ(window_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Dismiss, InfoWindowTest,
                         ::testing::Values(DismissCase{"Enter", 0, true, 0, 0},
                                           DismissCase{"OK", 0, false, 155, 105},
                                           DismissCase{"CloseBox", 0, false, 80, 64},
                                           DismissCase{"OKLarge", 2, false, 155, 105},
                                           DismissCase{"CloseBoxLarge", 2, false, 78, 62}),
                         [](const ::testing::TestParamInfo<DismissCase> &i) {
                             return std::string(i.param.what);
                         });

TEST_F(DialogTest, InfoWindowPlacesThePointerOnOk)
{
    start_mode(0);
    script_key(KEY_ENTER, 20);
    info_window("a", "b", "c");
    int buttons, x, y;
    mouse_position(&buttons, &x, &y);
    // (150, 101) is the top-left of a kind-3 "OK" button at row 14, column 21 in the layout table,
    // so the pointer sits 3 pixels right of it and 2 pixels down.
    EXPECT_EQ(x, 150 + 3);
    EXPECT_EQ(y, 101 + 2);
}

// The yes/no question: YES (118,93)-(144,105), NO (174,93)-(192,105),
// VIEW (142,109)-(176,121) in 320x200.
struct AnswerCase {
    const char *what;
    int key;    // or 0 for a click at (x, y)
    int x, y;
    int result;
};

static void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.what; }

class AskYesNoTest : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AskYesNoTest, RightClickDoesNothingUntilAnswered)
{
    const AnswerCase &c = GetParam();
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = snapshot();
    // (130, 99) lies inside YES at (118, 93)-(144, 105), but it is a right click. Neither it nor
    // the one outside may answer the question.
    script_click(130, 99, 1, 5);   // right click on YES
    script_click(20, 20, 1, 20);   // and outside
    if (c.key)
        script_key(c.key, 200);
    else
        script_click(c.x, c.y, 0, 200);
    // Enter and YES give 1, while ESC and NO give 0.
    EXPECT_EQ(ask_yes_no("Do you want to", "accept the changes", "you made?"), c.result);
    EXPECT_TRUE(script_done());
    EXPECT_TRUE(snapshot() == picture);
    EXPECT_EQ(window_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, AskYesNoTest,
                         ::testing::Values(AnswerCase{"Enter", KEY_ENTER, 0, 0, 1},
                                           AnswerCase{"Escape", KEY_ESC, 0, 0, 0},
                                           AnswerCase{"Yes", 0, 130, 99, 1},
                                           AnswerCase{"No", 0, 180, 99, 0}),
                         [](const ::testing::TestParamInfo<AnswerCase> &i) {
                             return std::string(i.param.what);
                         });

static std::vector<std::vector<uint8_t>> views;
static std::vector<std::vector<int>> view_colours;
static void record_view()
{
    views.push_back(snapshot());
    // DAC entries 0 and 255 are recorded, because these two differ between the picture's palette
    // and the interface's.
    view_colours.push_back({display.dac[0][0], display.dac[0][1], display.dac[0][2],
                            display.dac[255][0], display.dac[255][1], display.dac[255][2]});
}

TEST_F(DialogTest, ViewShowsTheUntouchedPictureInItsOwnColoursAnyNumberOfTimes)
{
    start_mode(0);
    Palette image;
    for (int i = 0; i < 256; i++)
        image.rgb[i][0] = image.rgb[i][1] = image.rgb[i][2] = (uint8_t)(i / 4);
    // Entries 0 and 255 are given colours that the grey ramp never holds, so each view shows which
    // palette is loaded.
    image.rgb[0][0] = 10, image.rgb[0][1] = 20, image.rgb[0][2] = 30;
    image.rgb[255][0] = 40, image.rgb[255][1] = 50, image.rgb[255][2] = 60;
    apply_palette(image);
    paint_test_pattern();
    std::vector<uint8_t> picture = snapshot();
    views.clear();
    view_colours.clear();

    // VIEW is used twice to show that it works repeatedly. Each time, the probe 30 polls after the
    // click sees the picture, and the probe after the right click sees the dialog again.
    for (int i = 0; i < 2; i++) {
        script_click(150, 115, 0, 20);   // VIEW
        script_probe(record_view, 30);   // the picture alone
        script_click(5, 5, 1, 10);       // a right click ends the view
        script_probe(record_view, 30);   // the dialog again
    }
    script_click(180, 99, 0, 10);       // NO
    EXPECT_EQ(ask_yes_no("Do you want to", "accept the changes", "you made?"), 0);
    ASSERT_TRUE(script_done());
    ASSERT_EQ(views.size(), 4u);
    std::vector<int> own = {10, 20, 30, 40, 50, 60}, ui = {0, 0, 0, 63, 63, 63};
    // Even-numbered views were taken while viewing and odd-numbered ones after returning.
    // views[3], the second redraw, is the reference that every redraw must match.
    for (int i = 0; i < 4; i += 2) {
        EXPECT_TRUE(views[i] == picture) << "view " << i;
        EXPECT_EQ(view_colours[i], own);
        EXPECT_FALSE(views[i + 1] == picture) << "the dialog is drawn again";
        EXPECT_TRUE(views[i + 1] == views[3]) << "drawn the same each time";
        EXPECT_EQ(view_colours[i + 1], ui);
    }
    EXPECT_TRUE(snapshot() == picture);
    // After NO, the picture's pixels are back, but entry 255 keeps the interface's 63 rather than
    // the picture's 40.
    EXPECT_EQ(display.dac[255][0], 63) << "still guarded";
}

TEST_F(DialogTest, AcceptChangesIsTheUsualQuestion)
{
    start_mode(2);
    script_key(KEY_ENTER, 20);
    EXPECT_EQ(ask_accept_changes(), 1);
}

TEST_F(DialogTest, LongLinesStayInsideTheWindow)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    // The probe stores the screen while the window is up in seen_while_pressed, which this test
    // reuses.
    script_probe(look_at_screen, 20);
    script_key(KEY_ENTER, 5);
    info_window("Error reading", "File:", "/a/rather/long/directory/name/region.$$$");
    long inside, outside;
    std::vector<uint8_t> drawn = seen_while_pressed;
    std::vector<uint8_t> now = screen_pixels();
    // count_changes reads display.pixels, so the recorded window screen is copied in for the count
    // and the current screen is put back afterwards.
    memcpy(display.pixels, drawn.data(), drawn.size());
    // (75, 59)-(250, 116) is the area the window may draw in; any changed pixel outside it counts
    // against the test.
    count_changes(picture, 75, 59, 250, 116, &inside, &outside);
    memcpy(display.pixels, now.data(), now.size());
    EXPECT_EQ(outside, 0) << "nothing drawn beside the window";
    EXPECT_TRUE(snapshot() == picture);
}

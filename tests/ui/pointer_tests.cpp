// The software pointer and the polled input routines.
#include <cstring>
#include <unistd.h>

#include "app/startup.h"
#include "base/settings.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// PointerTest adds nothing of its own, so each test gets UiTest's set-up and tear-down and chooses
// a screen with start_mode.
class PointerTest : public UiTest {};

// Reads the screen through display_snapshot_indices, one byte per pixel, so it can be compared
// with screen_pixels taken before the pointer was shown.
static std::vector<uint8_t> snapshot()
{
    // The cast makes the product width * height a size_t before it sizes the buffer.
    std::vector<uint8_t> out((size_t)display.width * display.height);
    display_snapshot_indices(out.data());
    return out;
}

TEST_F(PointerTest, ShowDrawsTheArrowAndHideGivesThePixelsBack)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    mouse_host_move(100, 50);
    pointer_show();
    EXPECT_EQ(pointer_drawn, 1);
    EXPECT_EQ(getpixel(100, 50), 255u) << "hot spot";
    EXPECT_EQ(getpixel(101, 50), 0u) << "black edge";
    EXPECT_EQ(getpixel(107, 57), 255u) << "bottom row 83: last pixel";
    // The arrow lives in an overlay rather than in the picture, so a dump taken while the pointer
    // is shown still equals the picture taken before it.
    EXPECT_TRUE(snapshot() == picture) << "dumps leave the pointer out";
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == picture);
    EXPECT_FALSE(display.overlay_on);
}

// Calls do not nest. Two hides then one show leave the pointer shown (pointer_hidden 0, hot spot
// 255). Two shows then one hide leave it hidden (-1), and the hot spot reads 0 on the unpainted
// screen.
TEST_F(PointerTest, HideAndShowAreNotCounted)
{
    start_mode(0);
    mouse_host_move(10, 10);
    pointer_hide();
    pointer_hide();
    pointer_show();
    EXPECT_EQ(pointer_hidden, 0);
    EXPECT_EQ(getpixel(10, 10), 255u);
    pointer_show();
    pointer_show();
    pointer_hide();
    EXPECT_EQ(pointer_hidden, -1);
    EXPECT_EQ(getpixel(10, 10), 0u);
}

TEST_F(PointerTest, BackgroundIsClippedAtTheEdges)
{
    // The overlay is 9 x 9 when unclipped, as at the origin in mode 2. At x = 315 on the 320-wide
    // screen only 320 - 315 = 5 columns fit. At y = 195 only 5 rows fit, and at the far corners of
    // modes 0 and 4 a single pixel remains.
    struct Case { int mode, x, y, w, h; } cases[] = {
        {0, 319, 199, 1, 1},
        {0, 315, 100, 5, 9},
        {0, 100, 195, 9, 5},
        {4, 1023, 767, 1, 1},
        {2, 0, 0, 9, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.x << "," << c.y);
        start_mode(c.mode);
        paint_test_pattern();
        std::vector<uint8_t> picture = screen_pixels();
        mouse_host_move(c.x, c.y);
        pointer_show();
        // overlay_w and overlay_h hold the size after clipping.
        EXPECT_EQ(display.overlay_w, c.w);
        EXPECT_EQ(display.overlay_h, c.h);
        EXPECT_TRUE(snapshot() == picture);
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == picture);
    }
}

TEST_F(PointerTest, TrackFollowsTheMouseOnlyWhenShown)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    mouse_host_move(50, 50);
    pointer_show();
    // pointer_track returns 1 only when the pointer is shown and the mouse has moved since it was
    // drawn.
    EXPECT_EQ(pointer_track(), 0) << "not moved";
    mouse_host_move(60, 70);
    EXPECT_EQ(pointer_track(), 1);
    EXPECT_EQ(pointer_x, 60);
    EXPECT_EQ(pointer_y, 70);
    // Mode 0 is 320 wide, so the saved picture is indexed y * 320 + x. The old place must show the
    // picture again once the pointer moves away.
    EXPECT_EQ(getpixel(50, 50), picture[50 * 320 + 50]) << "old place restored";
    pointer_hide();
    mouse_host_move(80, 80);
    EXPECT_EQ(pointer_track(), 0) << "hidden";
    EXPECT_TRUE(screen_pixels() == picture);
}

TEST_F(PointerTest, BrushShapes)
{
    start_mode(0);
    struct Case { int brush; int x, y; unsigned colour; } cases[] = {
        {7, 7, 7, 255},    // 8 x 8 square: far corner set
        {6, 4, 0, 0},      // 4 x 4 square: fifth column clear
        {12, 3, 3, 0},     // hollow square: inside clear
        {12, 0, 7, 255},
        {0, 7, 0, 255},    // diagonal from the upper right
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.brush);
        select_brush_pointer(c.brush);
        EXPECT_EQ(pointer_edge, 0);
        mouse_host_move(100, 100);
        pointer_show();
        EXPECT_EQ(getpixel(100 + c.x, 100 + c.y), c.colour);
        pointer_hide();
    }
    select_arrow_pointer();
    EXPECT_EQ(pointer_edge, 1);
}

TEST_F(PointerTest, NarrowScreenCountsSinglePixels)
{
    start_mode(0);
    // Odd x values such as 101 and 203 come back unchanged in mode 0, and the warp target reports
    // the x given to mouse_move_to.
    mouse_host_move(101, 50);
    int buttons, x, y;
    mouse_position(&buttons, &x, &y);
    EXPECT_EQ(x, 101);
    mouse_move_to(203, 60);
    mouse_position(&buttons, &x, &y);
    EXPECT_EQ(x, 203);
    EXPECT_EQ(y, 60);
    int wx, wy;
    uint32_t serial;
    mouse_warp_target(&wx, &wy, &serial);
    EXPECT_EQ(wx, 203);
}

TEST_F(PointerTest, ClicksAreCountedWithTheirPlace)
{
    start_mode(2);
    mouse_host_move(300, 200);
    mouse_host_button(0, true);
    mouse_host_button(0, false);
    mouse_host_move(10, 10);
    mouse_host_button(0, true);
    EXPECT_EQ(mouse_left_down(), 1);
    mouse_host_button(0, false);
    EXPECT_EQ(mouse_left_down(), 0);
    int count, x, y;
    // Both presses are counted, and the place reported is that of the last press, at (10, 10)
    // rather than (300, 200).
    mouse_buttons(0, &count, &x, &y);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x, 10);
    // Reading the count through mouse_buttons uses it up, so left_clicks finds nothing left.
    EXPECT_EQ(left_clicks(), 0) << "counted once";
}

TEST_F(PointerTest, ReadKeyNeverBlocksAndFoldsExtendedKeys)
{
    start_mode(0);
    // With nothing queued, read_key returns 0 at once. Each extended key comes back as its single
    // KEY_ code, in the order the keys arrived.
    EXPECT_EQ(read_key(), 0);
    int codes[] = {'x', KEY_LEFT, KEY_F1, KEY_DEL, KEY_ESC, KEY_ENTER};
    for (int code : codes)
        kbd_host_key(code);
    for (int code : codes)
        EXPECT_EQ(read_key(), code);
    EXPECT_EQ(read_key(), 0);
}

TEST_F(PointerTest, EscapeCountsAsARightClickOtherKeysAreLost)
{
    start_mode(0);
    kbd_host_key(KEY_ESC);
    // Escape alone counts as one right click.
    EXPECT_EQ(right_clicks(), 1);
    kbd_host_key('a');
    kbd_host_key('b');
    // With 'a' and 'b' queued, right_clicks returns 0 but takes one key with it, so read_key then
    // gives 'b'.
    EXPECT_EQ(right_clicks(), 0);
    EXPECT_EQ(read_key(), 'b') << "only the key read is lost";
    mouse_host_button(1, true);
    mouse_host_button(1, false);
    EXPECT_EQ(right_clicks(), 1);
}

TEST_F(PointerTest, FlushInputForgetsKeysAndClicks)
{
    start_mode(0);
    kbd_host_key('a');
    kbd_host_key(KEY_UP);
    mouse_host_button(0, true);
    mouse_host_button(0, false);
    mouse_host_button(1, true);
    mouse_host_button(1, false);
    // Both the queued keys and the click counts of both buttons are dropped.
    flush_input();
    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(left_clicks(), 0);
    int count, x, y;
    mouse_buttons(1, &count, &x, &y);
    EXPECT_EQ(count, 0);
}

TEST_F(PointerTest, ReinitTellsTheDriverAboutLargeScreens)
{
    start_mode(0);
    bios_video_mode = 3;
    // In mode 0, screen_metrics leaves bios_video_mode as it was. Mode 3 sets it and gives a 799 x
    // 599 range that the mouse can reach in full.
    screen_metrics();
    EXPECT_EQ(bios_video_mode, 3);
    start_mode(3);
    EXPECT_EQ(bios_video_mode, 0x12);
    EXPECT_EQ(max_x, 799);
    EXPECT_EQ(max_y, 599);
    mouse_host_move(799, 599);
    int buttons, x, y;
    mouse_position(&buttons, &x, &y);
    EXPECT_EQ(x, 799) << "full-screen range";
    EXPECT_EQ(y, 599);
}

// Start-up re-initialises the driver after the mode set; on every screen the
// pointer must still reach the far corner afterwards.
TEST_F(PointerTest, StartUpLeavesTheWholeScreenReachable)
{
    for (int mode = 0; mode <= 4; mode++) {
        SCOPED_TRACE(mode);
        start_mode(mode);
        // start_pointer runs after each mode set; the far corner must still read back, and the
        // arrow must be selected.
        start_pointer();
        mouse_host_move(max_x, max_y);
        int buttons, x, y;
        mouse_position(&buttons, &x, &y);
        EXPECT_EQ(x, max_x);
        EXPECT_EQ(y, max_y);
        EXPECT_EQ(pointer_edge, 1) << "the arrow";
    }
}

TEST_F(PointerTest, LostDriverEndsTheProgram)
{
    start_mode(2);
    // EXPECT_EXIT runs the block in a child and matches its stderr, so stdout is pointed at stderr
    // first. With the driver marked as absent, screen_metrics must print the message and exit with
    // code 0.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            mouse_set_installed(false);
            screen_metrics();
        },
        ::testing::ExitedWithCode(0), "Mouse driver failed to re-initialize");
}

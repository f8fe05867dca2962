// The input devices of the emulated PC: the mouse driver's functions as the
// program calls them, the keyboard's type-ahead buffer, and the poll that
// runs the deferred close and Ctrl-Break requests.
#include <gtest/gtest.h>

#include "machine/display.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

// Loads AX to DX, runs the INT 33h handler, and returns the registers as the handler left them.
static MouseRegs call33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    MouseRegs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    mouse_int33(&r);
    return r;
}

class MouseDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests change the display width, so it is saved here and restored in TearDown.
        saved_width = display.width;
        display.width = 640;
        mouse_set_installed(true);
        mouse_host_button(0, false);
        mouse_host_button(1, false);
        bios_video_mode = 0x12;
        // A reset with both buttons up gives each test zero counters and the default ranges for
        // mode 12h.
        call33(0);
    }
    void TearDown() override
    {
        display.width = saved_width;
        // Reinstalls the driver, because one test uninstalls it.
        mouse_set_installed(true);
    }
    // Press and release at one position: one press and one release, both counted at (x, y).
    void click(int button, int x, int y)
    {
        mouse_host_move(x, y);
        mouse_host_button(button, true);
        mouse_host_button(button, false);
    }
    int saved_width = 0;
};

TEST_F(MouseDriver, ResetAnswersTwoButtonsWhenInstalled)
{
    MouseRegs r = call33(0);
    // AX FFFFh reports the driver present, and BX the number of buttons.
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
}

TEST_F(MouseDriver, ResetAnswersZeroWhenNotInstalled)
{
    mouse_set_installed(false);
    EXPECT_EQ(call33(0).ax, 0);
}

TEST_F(MouseDriver, PressesAreCountedWithThePositionOfTheLastOne)
{
    click(0, 100, 50);
    click(0, 200, 60);
    click(1, 30, 40);
    // Function 5 returns the press count for the button in BX, with the position of the most
    // recent press in CX and DX. Reading clears the count.
    MouseRegs left = call33(5, 0);
    EXPECT_EQ(left.bx, 2);
    EXPECT_EQ(left.cx, 200);
    EXPECT_EQ(left.dx, 60);
    EXPECT_EQ(call33(5, 0).bx, 0) << "the count restarts after each call";
    MouseRegs right = call33(5, 1);
    EXPECT_EQ(right.bx, 1);
    EXPECT_EQ(right.cx, 30);
    EXPECT_EQ(right.dx, 40);
}

TEST_F(MouseDriver, HeldButtonsAndReleases)
{
    mouse_host_move(10, 20);
    mouse_host_button(0, true);
    mouse_host_button(0, true);   // a repeated edge is not a second press
    // Function 3 returns the held buttons as bits in BX and the position in CX and DX.
    MouseRegs pos = call33(3);
    EXPECT_EQ(pos.bx, 1);
    EXPECT_EQ(pos.cx, 10);
    EXPECT_EQ(pos.dx, 20);
    // Function 6 gives the current button state in bit 0 of AX and the release count for the
    // button in BX.
    MouseRegs held = call33(6, 0);
    EXPECT_EQ(held.ax & 1, 1);
    EXPECT_EQ(held.bx, 0);
    mouse_host_button(0, false);
    MouseRegs released = call33(6, 0);
    EXPECT_EQ(released.ax & 1, 0);
    EXPECT_EQ(released.bx, 1);
    // The release left the single counted press alone.
    EXPECT_EQ(call33(5, 0).bx, 1);
}

// In 320-wide modes host x is doubled for the driver, so 100 becomes 200 and 319 becomes 638.
// Setting x halves it with truncation, so 300 goes to host 150 and 639 to 319. Wider modes pass x
// through unchanged.
TEST_F(MouseDriver, DriverUnitsAreDoubledInModes320Wide)
{
    struct Case {
        int width, host_x, driver_x, set_x, warp_x;
    } cases[] = {
        {320, 100, 200, 300, 150},
        {320, 319, 638, 639, 319},
        {640, 100, 100, 300, 300},
        {1024, 1000, 1000, 700, 700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        display.width = c.width;
        // The x range is widened to width - 1 for modes wider than 640, so host x 1000 is not
        // clamped.
        call33(7, 0, (uint16_t)(c.width > 639 ? c.width - 1 : 639));
        call33(8, 0, 767);
        mouse_host_move(c.host_x, 50);
        EXPECT_EQ(call33(3).cx, c.driver_x);
        click(0, c.host_x, 50);
        EXPECT_EQ(call33(5, 0).cx, c.driver_x);

        int x, y;
        uint32_t before, after;
        // The third output is a counter that each position set must raise by exactly one.
        mouse_warp_target(&x, &y, &before);
        call33(4, 0, (uint16_t)c.set_x, 70);
        mouse_warp_target(&x, &y, &after);
        EXPECT_EQ(after, before + 1);
        EXPECT_EQ(x, c.warp_x);
        EXPECT_EQ(y, 70);
        // The position read back is the one set, not a halved and doubled value: 639 stays 639
        // rather than 638.
        EXPECT_EQ(call33(3).cx, c.set_x);
    }
}

TEST_F(MouseDriver, PositionsAreClampedToTheRanges)
{
    // The x range is 10 to 100 and the y range 20 to 50. Host (300, 5) reads as (100, 20), and a
    // click at (0, 400) reads as (10, 50).
    call33(7, 0, 10, 100);
    call33(8, 0, 20, 50);
    mouse_host_move(300, 5);
    MouseRegs r = call33(3);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 20);
    click(0, 0, 400);
    r = call33(5, 0);
    EXPECT_EQ(r.cx, 10);
    EXPECT_EQ(r.dx, 50);
    call33(4, 0, 0, 999);
    r = call33(3);
    EXPECT_EQ(r.cx, 10);
    EXPECT_EQ(r.dx, 50);
    // Widening the ranges again brings back where the host pointer is.
    mouse_host_move(300, 5);
    // The driver keeps the host position apart from the clamped one, so widening the ranges shows
    // (300, 5) again.
    call33(7, 0, 639);
    call33(8, 0, 479);
    r = call33(3);
    EXPECT_EQ(r.cx, 300);
    EXPECT_EQ(r.dx, 5);
}

TEST_F(MouseDriver, ResetClearsCountersAndRanges)
{
    struct Case {
        uint8_t video_mode;
        int max_y;
    } cases[] = {{0x12, 479}, {0x13, 199}, {0x03, 199}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.video_mode);
        call33(7, 0, 100, 200);
        call33(8, 0, 100, 200);
        click(0, 150, 150);
        click(1, 150, 150);
        bios_video_mode = c.video_mode;
        call33(0);
        EXPECT_EQ(call33(5, 0).bx, 0);
        EXPECT_EQ(call33(5, 1).bx, 0);
        EXPECT_EQ(call33(6, 0).bx, 0);
        mouse_host_move(1000, 1000);
        MouseRegs r = call33(3);
        EXPECT_EQ(r.cx, 639);
        EXPECT_EQ(r.dx, c.max_y);
        mouse_host_move(0, 0);
        r = call33(3);
        EXPECT_EQ(r.cx, 0);
        EXPECT_EQ(r.dx, 0);
    }
}

// Counts calls through host.poll.
static int polls = 0;
static void count_poll() { polls++; }

TEST_F(MouseDriver, EveryCallPollsTheMachine)
{
    // Each INT 33h call must poll once. The hook is cleared afterwards so later tests don't count.
    host.poll = count_poll;
    polls = 0;
    call33(3);
    call33(5, 0);
    EXPECT_EQ(polls, 2);
    host.poll = nullptr;
}

// ---------------------------------------------------------------- keyboard

TEST(Keyboard, OrdinaryAndExtendedKeysAsDosReadsThem)
{
    kbd_clear();
    EXPECT_EQ(kbd_hit(), 0);
    // With the buffer empty, kbd_getch gives 0 at once instead of waiting.
    EXPECT_EQ(kbd_getch(), 0) << "an empty buffer never blocks";
    kbd_host_key('a');
    kbd_host_key(KEY_LEFT);
    kbd_host_key(KEY_ESC);
    kbd_host_key(KEY_F10);
    // Extended keys come as two bytes, 0 and then the scan code: 75 for Left and 68 for F10. Esc
    // is the single byte 27.
    int expected[] = {'a', 0, 75, 27, 0, 68};
    for (int byte : expected) {
        EXPECT_NE(kbd_hit(), 0);
        EXPECT_EQ(kbd_getch(), byte);
    }
    EXPECT_EQ(kbd_hit(), 0);
}

TEST(Keyboard, AFullBufferDropsWholeKeysOnly)
{
    kbd_clear();
    // 63 one-byte keys leave one free byte in the 64-byte buffer. Del needs two bytes and is
    // dropped whole, while 'y' fills the last byte.
    for (int i = 0; i < 63; i++)
        kbd_host_key('x');
    kbd_host_key(KEY_DEL);   // needs two bytes, only one is free
    kbd_host_key('y');       // still fits
    int last = 0, count = 0;
    while (kbd_hit()) {
        last = kbd_getch();
        count++;
    }
    EXPECT_EQ(count, 64);
    EXPECT_EQ(last, 'y');
    kbd_host_key(KEY_DEL);
    EXPECT_EQ(kbd_getch(), 0);
    // With room again, Del arrives as 0 and then scan code 83.
    EXPECT_EQ(kbd_getch(), 83);
}

TEST(Keyboard, ClearEmptiesTheBuffer)
{
    kbd_host_key('q');
    kbd_clear();
    EXPECT_EQ(kbd_hit(), 0);
}

// ---------------------------------------------------------------- requests

static int closes = 0, breaks = 0;
// Requests a close and polls from inside the handler. The nested poll must not run the handler
// again, so that request waits for the next outer poll.
static void on_close()
{
    closes++;
    machine_request_close();   // asked again while running: not re-entered
    machine_poll();
}
static void on_break() { breaks++; }

TEST(MachinePoll, RequestsRunTheirHandlerOnceAtTheNextPoll)
{
    machine_set_close_handler(on_close);
    machine_set_break_handler(on_break);
    closes = breaks = 0;
    machine_request_close();
    machine_request_break();
    EXPECT_EQ(closes, 0) << "nothing runs before the poll";
    // One poll runs both pending handlers.
    machine_poll();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(breaks, 1);
    machine_poll();   // the request made inside the handler
    EXPECT_EQ(closes, 2);
    // With no handler set, the poll runs no close handler, so the count stays at 2. Break stays at
    // 1 because nothing requested it again.
    machine_set_close_handler(nullptr);
    machine_poll();
    machine_poll();
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(breaks, 1);
    machine_set_break_handler(nullptr);
}

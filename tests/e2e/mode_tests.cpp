// Screen modes through the binary: the Mode menu switches and stays open,
// ESC means 320x200, highest_mode limits the list, a mode the adapter cannot
// set is refused with the old mode back; and the Work Area clamp cases.
#include <string>

#include <gtest/gtest.h>

#include "app/mode_switch.h"
#include "enhance/work_area.h"
#include "machine/display.h"
#include "machine/keyboard.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/windows.h"

namespace {

// Builds one script click; s scales layout pixels to the screen, so click_at(250, 10, 2) gives
// "click 500 20".
std::string click_at(int x, int y, int s = 1)
{
    return "click " + std::to_string(x * s) + " " + std::to_string(y * s) + "\n";
}
// Menu titles sit on the bar at layout y 10.
std::string title(int x, int s = 1) { return click_at(x, 10, s); }
// Aims at the middle of a character cell: column 29, item 2 gives (29*8+6, (3+2)*8+3) = (238, 43),
// since items start on text row 3.
std::string item(int column, int i, int s = 1) { return click_at(column * 8 + 6, (3 + i) * 8 + 3, s); }

// A mode switch clears the screen before the menus come back, which a
// script could catch half-drawn: dumps wait for things to settle.
std::string dump(const std::string &name) { return "wait 200\ndump " + name + "\n"; }

// A failed read marks the test failed with the process output, but still returns the default
// image.
PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

::testing::AssertionResult framed(const PgmImage &a, int x1, int y1, int x2, int y2)
{
    // Only the far corner is checked against the screen size, so x1 and y1 must already be inside
    // it.
    if (x2 >= a.width || y2 >= a.height)
        return ::testing::AssertionFailure() << "screen only " << a.width << "x" << a.height;
    for (int x = x1; x <= x2; x++)
        if (a.at(x, y1) != 255 || a.at(x, y2) != 255)
            return ::testing::AssertionFailure() << "frame broken at x " << x;
    for (int y = y1; y <= y2; y++)
        if (a.at(x1, y) != 255 || a.at(x2, y) != 255)
            return ::testing::AssertionFailure() << "frame broken at y " << y;
    // If the frame were one row taller, its real bottom edge would light this pixel.
    if (y2 + 1 < a.height && a.at(x1 + 1, y2 + 1) == 255)
        return ::testing::AssertionFailure() << "lit below the bottom edge";
    return ::testing::AssertionSuccess();
}

// The information window's title bar, (75, 59)-(250, 69) in layout pixels.
bool info_window_shown(const PgmImage &a)
{
    // A screen wider than 320 is taken as the doubled 640x480 layout.
    int s = a.width > 320 ? 2 : 1;
    // A sample passes when either row 64 or row 60 is white; one sample dark on both rows means no
    // title bar.
    for (int x = 80 * s; x <= 245 * s; x += 5)
        if (a.at(x, 64 * s) != 255 && a.at(x, 60 * s) != 255)
            return false;
    return true;
}


}  // namespace

TEST(ModeMenu, SwitchesStaysOpenAndEscapeMeans320x200)
{
    // ESC is pressed while the Mode menu is still open after the switch.
    RunResult r = run_script(title(250) + item(29, 2) + dump("big.pgm") + "key ESC\n" +
                             dump("small.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage big = dump_of(r, "big.pgm"), small = dump_of(r, "small.pgm");
    ASSERT_EQ(big.width, 640);
    ASSERT_EQ(big.height, 480);
    // Five items, longest 8 characters: (232, 17)-(306, 66), doubled.
    EXPECT_TRUE(framed(big, 464, 34, 612, 132));
    ASSERT_EQ(small.width, 320);
    EXPECT_TRUE(framed(small, 232, 17, 306, 66));
    EXPECT_FALSE(info_window_shown(small)) << "the initial Work Area fits 320x200";
}

TEST(ModeMenu, HighestModeLimitsTheList)
{
    // The configuration starting with 2 limits the menu to three items, so item 3 has no slot.
    RunResult r = run_script(title(250) + dump("menu.pgm") + item(29, 3) + dump("still.pgm"), {},
                             {{"VESPERIX.CFG", "2 0 0 1 1"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage menu = dump_of(r, "menu.pgm"), still = dump_of(r, "still.pgm");
    // Three items, longest 7 characters: (232, 17)-(298, 50).
    EXPECT_TRUE(framed(menu, 232, 17, 298, 50));
    EXPECT_EQ(still.width, 320) << "no fourth item to click";
    // The click where a fourth item would be must change no pixel.
    EXPECT_TRUE(same_pgm(still, menu, r.dir + "/menu.pgm"));
}

TEST(ModeMenu, AModeTheAdapterCannotSetIsRefused)
{
    // "--max-mode 1" keeps the adapter from setting item 2, the 640x480 mode chosen in the first
    // test; ENTER then closes the message.
    RunResult r = run_script(title(250) + item(29, 2) + dump("refused.pgm") + "key ENTER\n" +
                                 dump("after.pgm"),
                             {"--max-mode", "1"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage refused = dump_of(r, "refused.pgm"), after = dump_of(r, "after.pgm");
    ASSERT_EQ(refused.width, 320);
    EXPECT_TRUE(info_window_shown(refused)) << "\"Can not support\" / \"that video mode\"";
    ASSERT_EQ(after.width, 320);
    EXPECT_FALSE(info_window_shown(after));
    // The menu is still drawn at its 320x200 frame.
    EXPECT_TRUE(framed(after, 232, 17, 306, 66)) << "the menu stays";
}

TEST(ModeMenu, TheWorkAreaIsClampedWithAMessageWhenTheMenuCloses)
{
    // Start in 640x480, mark (10, 10)-(600, 400), then ESC to 320x200.
    std::string script = title(200, 2) + item(21, 0, 2) + "click 10 10\nclick 600 400\n" +
                         title(250, 2) + "key ESC\n" + "click 300 190 right\n" + dump("message.pgm") +
                         "key ENTER\n" + dump("after.pgm");
    // The right click closes the menu in 320x200 coordinates, and that close is when the clamp
    // shows its message.
    RunResult r = run_script(script, {}, {{"VESPERIX.CFG", "4 0 2 1 1"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage message = dump_of(r, "message.pgm"), after = dump_of(r, "after.pgm");
    ASSERT_EQ(message.width, 320);
    EXPECT_TRUE(info_window_shown(message));
    EXPECT_FALSE(info_window_shown(after));
}

// The clamp itself, case by case, on the machine directly.
class WorkAreaClampTest : public UiTest {
protected:
    void TearDown() override
    {
        // Puts back the Work Area that the third case leaves unchanged, so later tests start from
        // it.
        work_x1 = 0, work_y1 = 0, work_x2 = 196, work_y2 = 165;
        UiTest::TearDown();
    }
};

// Set by the probe to the window count seen while the clamp's message is up.
static int windows_seen = 0;
static void count_windows() { windows_seen = window_count; }

TEST_F(WorkAreaClampTest, Cases)
{
    // Mode to start in, Work Area before and after as x1, y1, x2, y2, and whether a message must
    // appear; e.g. in mode 0 the area (400, 300)-(600, 450) is expected back as the whole screen,
    // (0, 0)-(319, 199).
    struct Case {
        int mode;
        int16_t in[4], out[4];
        bool message;
    } cases[] = {
        {0, {10, 10, 600, 400}, {10, 10, 319, 199}, true},
        {0, {400, 300, 600, 450}, {0, 0, 319, 199}, true},
        {0, {0, 0, 196, 165}, {0, 0, 196, 165}, false},
        {0, {319, 5, 319, 9}, {0, 5, 319, 9}, true},
        {0, {5, 0, 9, 199}, {5, 0, 9, 199}, false},
        {2, {10, 10, 600, 400}, {10, 10, 600, 400}, false},
        {1, {10, 10, 600, 479}, {10, 10, 600, 399}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << "," << c.in[1] << "-" << c.in[2] << ","
                                        << c.in[3] << " in mode " << c.mode);
        start_mode(c.mode);
        work_x1 = c.in[0], work_y1 = c.in[1], work_x2 = c.in[2], work_y2 = c.in[3];
        windows_seen = 0;
        // The probe and ENTER are queued before the call so the message can be seen and answered
        // while clamp_work_area waits in it.
        if (c.message) {
            script_probe(count_windows, 10);
            script_key(KEY_ENTER, 5);
        }
        // clamp_work_area returns 1 when it showed the message and 0 when it showed none.
        EXPECT_EQ(clamp_work_area(), c.message ? 1 : 0);
        // Every queued step must have run, proving the message stayed up long enough to be probed
        // and closed.
        EXPECT_TRUE(script_done());
        // With no message the probe never runs, so the count stays at the 0 set above.
        EXPECT_EQ(windows_seen, c.message ? 1 : 0);
        EXPECT_EQ(work_x1, c.out[0]);
        EXPECT_EQ(work_y1, c.out[1]);
        EXPECT_EQ(work_x2, c.out[2]);
        EXPECT_EQ(work_y2, c.out[3]);
    }
}

// The Set Pref dialog driven by clicks: its two refusals, CANCEL putting
// all five settings back, SAVE writing VESPERIX.CFG, and a file that cannot
// be written. The dialog gives back the screen beneath it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/preferences.h"
#include "base/settings.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

// Centres of the dialog's buttons in a 640-wide mode (16-pixel cells).
struct Spot {
    // Pixel coordinates in the 640-wide screen, as script_click takes them.
    int x, y;
};
// Turns a dialog row and column into a pixel: columns count from 2 and rows from 1 in 16-pixel
// cells, and +6/+7 lands inside the cell, so undo_on (4, 18) is ((18 - 2) * 16 + 6, (4 - 1) * 16 +
// 7) = (262, 55).
static Spot round_button(int row, int col) { return {(col - 2) * 16 + 6, (row - 1) * 16 + 7}; }
static const Spot undo_on = round_button(4, 18);
static const Spot startup_320 = round_button(7, 14);
static const Spot startup_800 = round_button(8, 24);
static const Spot highest_640x400 = round_button(13, 24);
static const Spot use_ems_button = round_button(17, 14);
static const Spot use_xms_button = round_button(17, 24);
// SAVE and CANCEL are given in pixels directly, not through the cell grid.
static const Spot save_button = {239, 295};
static const Spot cancel_button = {400, 295};

// Written by the probe while a message is up, so a test can tell that a window was open; reset to
// 0 in SetUp so a run with no message reads 0.
static int windows_seen = 0;
static void count_windows() { windows_seen = window_count; }

class PreferencesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Mode 2 is 640x480, as the configuration tests show, which matches the 640-wide spots
        // above.
        start_mode(2);
        dir = make_temp_dir("preferences");
        // The dialog writes VESPERIX.CFG into program_directory, so each test gets a fresh, empty
        // directory.
        snprintf(program_directory, sizeof program_directory, "%s", dir.c_str());
        set(4, 0, 0, 1, 1);
        paint_test_pattern();
        // Taken after the pattern is painted, so expect_screen_given_back can compare the whole
        // screen byte for byte.
        before = screen_pixels();
        windows_seen = 0;
    }
    void set(int highest, int undo, int startup, int ems, int xms)
    {
        highest_mode = (int16_t)highest;
        undo_before_paint = (int16_t)undo;
        startup_mode = (int16_t)startup;
        use_ems = (int16_t)ems;
        use_xms = (int16_t)xms;
    }
    std::string settings()
    {
        char text[64];
        // Same order as VESPERIX.CFG (highest, undo, startup, EMS, XMS), so the result can be
        // compared with the file's content directly.
        snprintf(text, sizeof text, "%d %d %d %d %d", highest_mode, undo_before_paint, startup_mode,
                 use_ems, use_xms);
        return text;
    }
    // Only queues the click; the script is played when set_preferences runs and reads input.
    void click(Spot s) { script_click(s.x, s.y, 0, 10); }
    // An information window comes up: look, then dismiss it with Enter.
    void acknowledge()
    {
        // Queued before the Enter, so the probe runs while the information window is still open
        // and the Enter then dismisses it.
        script_probe(count_windows, 20);
        script_key(KEY_ENTER, 5);
    }
    void expect_screen_given_back()
    {
        // Hidden first so the pointer's own pixels do not enter the comparison.
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before);
    }
    std::string dir;
    std::vector<uint8_t> before;
};

TEST_F(PreferencesTest, StartupAboveHighestIsRefused)
{
    set(1, 0, 0, 1, 1);
    click(startup_800);
    acknowledge();
    click(save_button);
    // SAVE yields 1 (CANCEL yields 0), even when a choice was refused on the way.
    EXPECT_EQ(set_preferences(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(windows_seen, 1) << "the refusal shows its message";
    EXPECT_EQ(settings(), "1 0 0 1 1");
    std::string content;
    ASSERT_TRUE(read_file(dir + "/VESPERIX.CFG", &content));
    EXPECT_EQ(content, "1 0 0 1 1");
    expect_screen_given_back();
}

// Highest mode 1 (640x400) below startup 2 is refused; once startup is 0 the same click is taken.
TEST_F(PreferencesTest, HighestBelowStartupIsRefusedUntilStartupIsLowered)
{
    set(4, 0, 2, 1, 1);
    click(highest_640x400);
    acknowledge();
    click(startup_320);
    click(highest_640x400);
    click(save_button);
    EXPECT_EQ(set_preferences(), 1);
    EXPECT_EQ(windows_seen, 1);
    EXPECT_EQ(settings(), "1 0 0 1 1");
}

TEST_F(PreferencesTest, CancelPutsAllFiveBack)
{
    set(4, 0, 2, 1, 1);
    click(undo_on);
    click(startup_320);
    click(highest_640x400);
    click(use_ems_button);
    click(use_xms_button);
    click(cancel_button);
    // Five changes, then CANCEL: every setting is back and no file appears.
    EXPECT_EQ(set_preferences(), 0);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(settings(), "4 0 2 1 1");
    std::string content;
    EXPECT_FALSE(read_file(dir + "/VESPERIX.CFG", &content)) << "nothing written";
    expect_screen_given_back();
}

TEST_F(PreferencesTest, SaveWritesNineCharactersWithoutLineEnd)
{
    set(4, 0, 0, 0, 0);
    // The EMS and XMS buttons turn the switches from 0 to 1, giving "4 1 0 1 1", nine characters.
    click(undo_on);
    click(use_ems_button);
    click(use_xms_button);
    click(save_button);
    EXPECT_EQ(set_preferences(), 1);
    std::string content;
    ASSERT_TRUE(read_file(dir + "/VESPERIX.CFG", &content));
    EXPECT_EQ(content, "4 1 0 1 1");
}

TEST_F(PreferencesTest, AnUnwritableFileIsReportedAndTheSettingsStay)
{
    // A directory that does not exist, so the file cannot be created: the message is acknowledged,
    // the dialog still yields 1 and the changed setting stays in memory.
    snprintf(program_directory, sizeof program_directory, "%s/missing/dir", dir.c_str());
    click(undo_on);
    click(save_button);
    acknowledge();
    EXPECT_EQ(set_preferences(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(windows_seen, 1);
    EXPECT_EQ(undo_before_paint, 1);
}

// The memory report's three lines, compared with the information window
// showing the lines it should have.
static std::vector<uint8_t> window_seen;
static void keep_window() { window_seen = screen_pixels(); }

// The report is checked by drawing a reference info_window with the expected lines and comparing
// the two snapshots, not by reading text from pixels.
TEST_F(PreferencesTest, MemoryReportLines)
{
    struct Case {
        uint32_t ems_kb, xms_kb;
        const char *ems_line, *xms_line;
    } cases[] = {
        {0, 0, "NO EMS DRIVER", "NO XMS DRIVER"},
        {1024, 4096, "64 Pages EMS", "XMS Driver Found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ems_line);
        // 1024 KB at 16 KB per EMS page is the 64 pages of the expected line.
        ems_driver_init(c.ems_kb);
        xms_driver_init(c.xms_kb);
        char base[32];
        // far_core_left is in bytes; >> 10 gives the kilobytes the first line shows.
        snprintf(base, sizeof base, "%dK Base", (int)(far_core_left() >> 10));
        script_probe(keep_window, 20);
        script_key(KEY_ENTER, 5);
        EXPECT_EQ(memory_report(), 1);
        std::vector<uint8_t> report = window_seen;
        // A second probe and Enter for the reference window, queued before info_window is called.
        script_probe(keep_window, 20);
        script_key(KEY_ENTER, 5);
        info_window(base, c.ems_line, c.xms_line);
        EXPECT_TRUE(script_done());
        EXPECT_TRUE(report == window_seen) << "the report does not read " << base << " / "
                                           << c.ems_line << " / " << c.xms_line;
        expect_screen_given_back();
    }
    // Both drivers back to none so later tests do not see this test's memory.
    ems_driver_init(0);
    xms_driver_init(0);
}

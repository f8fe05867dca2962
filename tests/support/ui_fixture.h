// A machine in graphics mode without any front end, for unit tests of the
// screen toolkit and everything drawn through it.
//
//   class MyTest : public UiTest {};
//   TEST_F(MyTest, Something) {
//       start_mode(2);                    // 640x480, metrics and text style set
//       script_key(KEY_ENTER);            // delivered once the code polls
//       info_window("a", "b", "c");
//   }
//
// The clock is virtual (delays cost no real time). Scripted input is played
// from the poll hook: each step takes effect after the program has polled
// the given number of times since the previous step, so a routine that
// loops waiting for input sees it arrive while it runs, as a user would
// give it. Keys and clicks can also be queued before the call with
// kbd_host_key / mouse_host_* when their order does not matter.
//
// The far heap is made once per test program; TearDown checks that a test
// gave back every far block it took. A test that polls for an hour of
// virtual time (a dialog waiting for input that never comes) ends the
// program with exit code 3 instead of hanging.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// --- scripted input, played from the poll hook
void script_clear();
void script_key(int code, int polls = 3);
void script_text(const char *text, int polls = 3);
void script_move(int x, int y, int polls = 3);
void script_press(int button = 0, int polls = 3);
void script_release(int button = 0, int polls = 3);
// Move, press and release as one step.
void script_click(int x, int y, int button = 0, int polls = 3);
// Runs `probe` at that point of the run (to look at the screen mid-dialog).
void script_probe(void (*probe)(), int polls = 3);
bool script_done();
int script_steps_left();

uint32_t virtual_clock_ms();

// The screen's palette indices, pointer included (what is in the frame).
std::vector<uint8_t> screen_pixels();
// Fills the screen with a pattern that differs from pixel to pixel.
void paint_test_pattern();
// Counts differing pixels inside and outside a rectangle.
void count_changes(const std::vector<uint8_t> &before, int x1, int y1, int x2, int y2,
                   long *inside, long *outside);

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets a mode as start-up does: metrics, mouse ranges, hires_shift,
    // the UI text style, a guarded grey palette, the pointer hidden.
    void start_mode(int mode);
    uint32_t far_left_at_start = 0;
};

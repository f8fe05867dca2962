// Machine set-up and scripted input for the screen toolkit's unit tests.
#include "support/ui_fixture.h"

#include <cstdio>
#include <deque>
#include <unistd.h>

#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/mouse_driver.h"
#include "palette/dac.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

enum StepKind { STEP_KEY, STEP_MOVE, STEP_PRESS, STEP_RELEASE, STEP_CLICK, STEP_PROBE };

// The meaning of a, b and c depends on the kind: a key code for keys, a button for press and
// release, (x, y) for moves, and (x, y, button) for clicks. probe is set only for STEP_PROBE.
struct ScriptStep {
    int kind;
    int a, b, c;
    int polls;
    void (*probe)();
};

// The queue, the poll counter and the clock are shared by the hooks and the script_* functions,
// and they persist from test to test. SetUp and TearDown clear the script, but virtual_ms keeps
// running.
static std::deque<ScriptStep> script;
static int polls_since_step = 0;
static uint32_t virtual_ms = 0;

static void play_step(const ScriptStep &s)
{
    switch (s.kind) {
    case STEP_KEY:
        kbd_host_key(s.a);
        break;
    case STEP_MOVE:
        mouse_host_move(s.a, s.b);
        break;
    case STEP_PRESS:
        mouse_host_button(s.a, true);
        break;
    case STEP_RELEASE:
        mouse_host_button(s.a, false);
        break;
    // A click moves, presses and releases all within a single poll.
    case STEP_CLICK:
        mouse_host_move(s.a, s.b);
        mouse_host_button(s.c, true);
        mouse_host_button(s.c, false);
        break;
    case STEP_PROBE:
        s.probe();
        break;
    }
}

// One hour of virtual time is 3,600,000 ms.
enum { STALL_LIMIT_MS = 3600 * 1000 };
static uint32_t test_started_ms = 0;

static void poll_hook()
{
    // Every poll advances the clock by 1 ms, so a routine that only polls still sees time pass.
    // With no sleeps, the limit is reached after 3,600,000 polls.
    virtual_ms++;
    // A routine waiting for input that never comes: stop rather than hang.
    if (virtual_ms - test_started_ms > STALL_LIMIT_MS) {
        fprintf(stderr, "\nstalled: an hour of polling without an end (%d script steps left)\n",
                (int)script.size());
        fflush(stderr);
        // _exit ends the process at once with code 3, without running exit handlers.
        _exit(3);
    }
    if (script.empty())
        return;
    // The counter starts at 0 and is incremented before the test. A step with polls 3 therefore
    // plays on the third poll after the previous step, and polls 0 or 1 plays on the next poll.
    if (++polls_since_step < script.front().polls)
        return;
    polls_since_step = 0;
    // The step is copied and removed before it is played, so a probe that queues or clears steps
    // acts only on the remaining script.
    ScriptStep s = script.front();
    script.pop_front();
    play_step(s);
}

static uint32_t now_hook() { return virtual_ms; }
static void sleep_hook(uint32_t ms) { virtual_ms += ms; }
// A fixed wall clock keeps anything the program derives from the time of day the same on every
// run.
static long wall_hook() { return 1000000; }

static void add_step(int kind, int a, int b, int c, int polls)
{
    script.push_back(ScriptStep{kind, a, b, c, polls, nullptr});
}

void script_clear()
{
    script.clear();
    // Resetting the counter makes the next queued step wait its full number of polls.
    polls_since_step = 0;
}
void script_key(int code, int polls) { add_step(STEP_KEY, code, 0, 0, polls); }
void script_text(const char *text, int polls)
{
    for (const char *p = text; *p; p++)
        script_key((unsigned char)*p, polls);
}
void script_move(int x, int y, int polls) { add_step(STEP_MOVE, x, y, 0, polls); }
void script_press(int button, int polls) { add_step(STEP_PRESS, button, 0, 0, polls); }
void script_release(int button, int polls) { add_step(STEP_RELEASE, button, 0, 0, polls); }
void script_click(int x, int y, int button, int polls) { add_step(STEP_CLICK, x, y, button, polls); }
void script_probe(void (*probe)(), int polls)
{
    script.push_back(ScriptStep{STEP_PROBE, 0, 0, 0, polls, probe});
}
bool script_done() { return script.empty(); }
int script_steps_left() { return (int)script.size(); }
uint32_t virtual_clock_ms() { return virtual_ms; }

std::vector<uint8_t> screen_pixels()
{
    return std::vector<uint8_t>(display.pixels, display.pixels + (size_t)display.width * display.height);
}

void paint_test_pattern()
{
    for (int y = 0; y < display.height; y++)
        for (int x = 0; x < display.width; x++)
            display.pixels[y * display.width + x] = (uint8_t)(1 + (x * 7 + y * 13) % 253);
    display_touch();
}

void count_changes(const std::vector<uint8_t> &before, int x1, int y1, int x2, int y2,
                   long *inside, long *outside)
{
    *inside = *outside = 0;
    // The whole screen is scanned, so stray changes outside the rectangle are counted too.
    // `before` must be at least as large as the screen.
    for (int y = 0; y < display.height; y++)
        for (int x = 0; x < display.width; x++) {
            size_t i = (size_t)y * display.width + x;
            if (display.pixels[i] == before[i])
                continue;
            // The rectangle bounds are inclusive on all four sides.
            if (x >= x1 && x <= x2 && y >= y1 && y <= y2)
                (*inside)++;
            else
                (*outside)++;
        }
}

void UiTest::SetUp()
{
    // The static flag survives from test to test, so far_heap_init(400) runs only once in the
    // process.
    static bool heap_made = false;
    if (!heap_made) {
        far_heap_init(400);
        heap_made = true;
    }
    // The host hooks are reset to their defaults before the virtual ones are installed, so nothing
    // set by an earlier test remains.
    host = HostHooks();
    host.poll = poll_hook;
    host.now_ms = now_hook;
    host.sleep_ms = sleep_hook;
    host.wall_seconds = wall_hook;
    script_clear();
    // The stall limit is measured from this point, because virtual_ms carries over from earlier
    // tests.
    test_started_ms = virtual_ms;
    display.vga_present = true;
    display.max_mode = 4;
    mouse_set_installed(true);
    window_table_alloc();
    // This is the baseline that TearDown compares against, once the windows are closed and the
    // input is cleared.
    far_left_at_start = far_core_left();
}

void UiTest::TearDown()
{
    pointer_hide();
    // Windows are closed one by one until wclose returns 0.
    while (wclose()) {
    }
    kbd_clear();
    script_clear();
    EXPECT_EQ(far_core_left(), far_left_at_start) << "far memory not given back";
}

void UiTest::start_mode(int mode)
{
    ASSERT_TRUE(display_set_mode(mode));
    int buttons = 0;
    ASSERT_NE(mouse_reset(&buttons), 0);
    hires_shift = max_x > 320 ? 1 : 0;
    set_ui_text_style();
    setwritemode(COPY_PUT);
    setcolor(draw_colour);
    Palette grey;
    for (int i = 0; i < 256; i++)
        grey.rgb[i][0] = grey.rgb[i][1] = grey.rgb[i][2] = (uint8_t)(i / 4);
    apply_palette(grey);
    pointer_hide();
    select_arrow_pointer();
    kbd_clear();
    // The input is flushed both before and after the buttons are released and the mouse is moved
    // to (0, 0), so a test starts with no queued input.
    flush_input();
    mouse_host_button(0, false);
    mouse_host_button(1, false);
    mouse_host_move(0, 0);
    flush_input();
}

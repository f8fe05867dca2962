// The headless front end: see headless.h.
#include "frontend/headless.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/fatal.h"
#include "frontend/frame.h"
#include "machine/display.h"
#include "machine/dropped_files.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

static const uint32_t stall_ms = 60u * 60u * 1000u;
static const long clock_epoch_seconds = 946684800;   // 2000-01-01 00:00:00 UTC

static Script run_script;
static std::string run_script_name;
static size_t next_step = 0;
static uint32_t virtual_ms = 0;
static uint32_t seen_activity = 0;
static int quiet_polls = 0;
static bool waiting = false;
static uint32_t wait_until = 0;
static uint32_t progress_ms = 0;
static bool close_asked = false;
static size_t next_seed = 0;
// Set by a sleep: the machine's delay loop sleeps, then polls. That poll is
// a step of a pause, not the program looking for input.
static bool after_sleep = false;

int headless_pending_line()
{
    if (next_step < run_script.steps.size())
        return run_script.steps[next_step].line;
    return run_script.line_count + 1;
}

static void check_stall()
{
    if (waiting || virtual_ms - progress_ms < stall_ms)
        return;
    fflush(stdout);
    fprintf(stderr, "script stalled at line %d\n", headless_pending_line());
    // A run given up on leaves no temporary file behind either.
    delete_temp_files();
    exit(3);
}

static void write_screen_file(const ScriptStep &step)
{
    bool ok;
    if (step.op == SCRIPT_SHOT)
        ok = write_screen_png(step.file.c_str());
    else if (step.op == SCRIPT_DUMP)
        ok = write_screen_pgm(step.file.c_str());
    else
        ok = write_palette_file(step.file.c_str());
    if (!ok)
        fprintf(stderr, "%s:%d: %s not written: %s\n", run_script_name.c_str(), step.line,
                step.file.c_str(),
                display.mode == DISPLAY_TEXT_MODE && step.op != SCRIPT_PALETTE
                    ? "the screen is in text mode"
                    : "cannot write the file");
}

// A wait starts as soon as the step before it has taken effect.
static void begin_wait_if_next()
{
    if (waiting || next_step >= run_script.steps.size() ||
        run_script.steps[next_step].op != SCRIPT_WAIT)
        return;
    waiting = true;
    wait_until = virtual_ms + run_script.steps[next_step].ms;
    next_step++;
}

static void deliver_next_step()
{
    if (next_step >= run_script.steps.size()) {
        if (!close_asked) {
            close_asked = true;
            progress_ms = virtual_ms;
            machine_request_close();
        }
        return;
    }
    progress_ms = virtual_ms;
    const ScriptStep &step = run_script.steps[next_step++];
    switch (step.op) {
    case SCRIPT_MOVE:
        mouse_host_move(step.x, step.y);
        break;
    case SCRIPT_PRESS:
        mouse_host_button(step.button, true);
        break;
    case SCRIPT_RELEASE:
        mouse_host_button(step.button, false);
        break;
    case SCRIPT_CLICK:
        mouse_host_move(step.x, step.y);
        mouse_host_button(step.button, true);
        mouse_host_button(step.button, false);
        break;
    case SCRIPT_KEY:
        kbd_host_key(step.key);
        break;
    case SCRIPT_WAIT:   // started by begin_wait_if_next
        break;
    case SCRIPT_SHOT:
    case SCRIPT_DUMP:
    case SCRIPT_PALETTE:
        write_screen_file(step);
        break;
    case SCRIPT_DROP:
        machine_drop_file(step.file.c_str());
        break;
    case SCRIPT_BREAK:
        machine_request_break();
        break;
    case SCRIPT_CLOSE:
        machine_request_close();
        break;
    case SCRIPT_SEED:   // never a step
        break;
    }
    seen_activity = machine_activity();
    quiet_polls = 0;
    begin_wait_if_next();
}

// Ends a wait whose time has come, and delivers the step after it at once;
// true when a wait was ended.
static bool end_wait_if_due()
{
    if (!waiting || (int32_t)(virtual_ms - wait_until) < 0)
        return false;
    waiting = false;
    progress_ms = virtual_ms;
    begin_wait_if_next();
    if (!waiting && next_step < run_script.steps.size())
        deliver_next_step();
    return true;
}

static void headless_poll()
{
    if (after_sleep) {
        // A delay's poll counts no quiet poll, but a busy program that
        // pauses (palette cycling) still gets the step after a wait.
        after_sleep = false;
        end_wait_if_due();
        check_stall();
        return;
    }
    virtual_ms++;
    uint32_t activity = machine_activity();
    if (activity != seen_activity) {
        seen_activity = activity;
        quiet_polls = 0;
    } else {
        quiet_polls++;
    }
    if (waiting) {
        // An idle program would only poll until the wait is over: skip that.
        if (quiet_polls >= HEADLESS_QUIET_POLLS && (int32_t)(virtual_ms - wait_until) < 0)
            virtual_ms = wait_until;
        bool step_after = next_step < run_script.steps.size();
        if (!end_wait_if_due() || step_after)
            return;
        // The script ended with this wait: on to closing once it is idle.
    }
    if (quiet_polls >= HEADLESS_QUIET_POLLS)
        deliver_next_step();
    else
        check_stall();
}

static uint32_t headless_now_ms() { return virtual_ms; }

static void headless_sleep_ms(uint32_t ms)
{
    virtual_ms += ms;
    after_sleep = true;
    check_stall();
}

static long headless_wall_seconds() { return clock_epoch_seconds + (long)(virtual_ms / 1000); }

// The script's seeds, in order, then the clock's.
static uint32_t headless_seed(uint32_t seed)
{
    if (next_seed < run_script.seeds.size())
        return run_script.seeds[next_seed++];
    return seed;
}

static bool headless_open_screen() { return true; }
static void headless_close_screen() {}

// Silent, but the tone still takes its time.
static void headless_tone(int hz, int ms)
{
    (void)hz;
    if (ms > 0)
        virtual_ms += (uint32_t)ms;
    check_stall();
}

void headless_install(const Script &script, const char *script_name)
{
    run_script = script;
    run_script_name = script_name;
    next_step = 0;
    virtual_ms = 0;
    seen_activity = machine_activity();
    quiet_polls = 0;
    waiting = false;
    wait_until = 0;
    progress_ms = 0;
    close_asked = false;
    next_seed = 0;
    after_sleep = false;
    begin_wait_if_next();
    host.poll = headless_poll;
    host.now_ms = headless_now_ms;
    host.sleep_ms = headless_sleep_ms;
    host.wall_seconds = headless_wall_seconds;
    host.open_screen = headless_open_screen;
    host.close_screen = headless_close_screen;
    host.tone = headless_tone;
    host.seed = headless_seed;
}

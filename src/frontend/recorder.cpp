// The window session as a headless script: see recorder.h.
#include "frontend/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <time.h>

#include "frontend/headless.h"
#include "frontend/script.h"
#include "machine/dropped_files.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

enum {
    HOLD_MS = 40,   // real time input waits for a busy program, or a lone move for more
    REST_MS = 5,    // the window's pace while the program is held for input
};

struct Pending {
    HostInput what;
    int a, b;
    std::string file;      // a drop's
    uint64_t arrived_ms;   // real time
};

static FILE *out = nullptr;
static HostHooks window;               // the window's own hooks
static std::deque<Pending> pending;
static bool delivering = false;
static int last_x = -1, last_y = -1;   // the pointer as last queued
static uint32_t last_warp = 0;         // the program's pointer placements then
// The runner's clock and its count of quiet polls, as it would keep them.
static uint32_t virtual_ms = 0;
static uint32_t seen_activity = 0;
static int quiet_polls = 0;
static bool after_sleep = false;
static bool input_poll = false;        // the poll in progress counts
static uint32_t step_ms = 0;           // the runner's clock at the last step

static uint64_t real_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)(ts.tv_nsec / 1000000);
}

static void write_line(const std::string &line)
{
    fputs(line.c_str(), out);
    fputc('\n', out);
    fflush(out);
}

// A step the runner delivers at this poll: plain once the program is
// quiet, else behind the wait that ends exactly here.
static void write_step(const std::string &line)
{
    if (!(input_poll && quiet_polls >= HEADLESS_QUIET_POLLS))
        write_line("wait " + std::to_string(virtual_ms - step_ms));
    write_line(line);
    step_ms = virtual_ms;
    seen_activity = machine_activity();
    quiet_polls = 0;
}

static std::string step_text(const Pending &p)
{
    switch (p.what) {
    case HOST_MOVE:
        return "move " + std::to_string(p.a) + " " + std::to_string(p.b);
    case HOST_BUTTON:
        return std::string(p.b ? "press" : "release") + (p.a ? " right" : "");
    case HOST_KEY:
        return "key " + script_key_name(p.a);
    case HOST_DROP: {
        // A name holding "${" must not be expanded when the line is read.
        std::string line = "drop ";
        for (size_t i = 0; i < p.file.size(); i++) {
            if (p.file.compare(i, 2, "${") == 0)
                line += '$';
            line += p.file[i];
        }
        return line;
    }
    case HOST_BREAK:
        return "break";
    case HOST_CLOSE:
        break;
    }
    return "close";
}

static void deliver_first()
{
    Pending p = pending.front();
    pending.pop_front();
    write_step(step_text(p));
    delivering = true;
    if (p.what == HOST_MOVE)
        mouse_host_move(p.a, p.b);
    else if (p.what == HOST_BUTTON)
        mouse_host_button(p.a, p.b != 0);
    else if (p.what == HOST_KEY)
        kbd_host_key(p.a);
    else
        machine_drop_file(p.file.c_str());
    delivering = false;
}

// A move alone in the queue may still be followed by more motion.
static bool first_ready(uint64_t now)
{
    const Pending &p = pending.front();
    return p.what != HOST_MOVE || pending.size() > 1 || now - p.arrived_ms >= HOLD_MS;
}

static bool recorder_input(HostInput what, int a, int b, const char *file)
{
    if (delivering)
        return false;
    if (what == HOST_BREAK || what == HOST_CLOSE) {
        write_step(step_text(Pending{what, a, b, "", 0}));
        return false;
    }
    if (what == HOST_MOVE) {
        // The same place again (a button's own position) changes nothing,
        // unless the program has placed the pointer elsewhere since.
        int wx, wy;
        uint32_t warp;
        mouse_warp_target(&wx, &wy, &warp);
        if (a == last_x && b == last_y && warp == last_warp)
            return true;
        last_x = a;
        last_y = b;
        last_warp = warp;
    }
    if (what == HOST_MOVE && !pending.empty() && pending.back().what == HOST_MOVE) {
        pending.back().a = a;
        pending.back().b = b;
    } else {
        pending.push_back(Pending{what, a, b, file ? file : "", real_ms()});
    }
    return true;
}

static void recorder_poll()
{
    input_poll = !after_sleep;
    after_sleep = false;
    if (input_poll) {
        virtual_ms++;
        count_quiet_poll(&seen_activity, &quiet_polls);
    }
    window.poll();
    bool quiet = input_poll && quiet_polls >= HEADLESS_QUIET_POLLS;
    if (quiet) {
        // The runner would deliver a step right here: hold the program
        // until there is one (or a break or close to act on).
        while ((pending.empty() || !first_ready(real_ms())) && !machine_request_pending())
            window.sleep_ms(REST_MS);
        if (!pending.empty() && !machine_request_pending())
            deliver_first();
    } else if (!pending.empty() && real_ms() - pending.front().arrived_ms >= HOLD_MS) {
        deliver_first();
    }
}

static uint32_t recorder_now_ms() { return virtual_ms; }

static void recorder_sleep_ms(uint32_t ms)
{
    virtual_ms += ms;
    after_sleep = true;
    window.sleep_ms(ms);
}

static void recorder_tone(int hz, int ms)
{
    if (ms > 0)
        virtual_ms += (uint32_t)ms;
    window.tone(hz, ms);
}

static uint32_t recorder_seed(uint32_t seed)
{
    write_line("seed " + std::to_string(seed));
    return seed;
}

bool recorder_install(const char *path, const char *picture)
{
    out = fopen(path, "w");
    if (!out) {
        fprintf(stderr, "vesperix: %s: cannot write the recording: %s\n", path, strerror(errno));
        return false;
    }
    write_line("# A session recorded in the window. Replay it from the same files with");
    write_line(std::string("#   vesperix --headless --script FILE") + (picture && *picture ? " PICTURE" : ""));
    if (picture && *picture)
        write_line(std::string("# where PICTURE was ") + picture);
    window = host;
    virtual_ms = 0;
    seen_activity = machine_activity();
    quiet_polls = 0;
    after_sleep = false;
    step_ms = 0;
    last_x = last_y = -1;
    host.poll = recorder_poll;
    host.now_ms = recorder_now_ms;
    host.sleep_ms = recorder_sleep_ms;
    host.tone = recorder_tone;
    host.input = recorder_input;
    host.seed = recorder_seed;
    return true;
}

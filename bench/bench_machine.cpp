// Machine figures: how fast the emulated PC does what every operation
// leans on. Build in Release (`make bench`) and read the printout; each
// line gives the figure and the target it must stay under.
//
//   round trip   getimage + putimage of the whole 1024x768 screen
//   poll         one input poll (mouse function 3, keyboard check) through
//                the headless hook and through the idle window hook
//   frame        one 1024x768 screen from palette indices to RGB
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/frame.h"
#include "frontend/headless.h"
#include "frontend/sdl_window.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"

static double now_us()
{
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

static void report(const char *what, double value, const char *unit, double target)
{
    printf("%-44s %10.3f %s  (target < %g %s) %s\n", what, value, unit, target, unit,
           value < target ? "ok" : "SLOW");
}

static double bench_round_trip()
{
    int w = display.width, h = display.height;
    std::vector<uint8_t> block(4 + (size_t)w * h);
    for (int i = 0; i < w * h; i++)
        display.pixels[i] = (uint8_t)(i * 7);
    const int rounds = 200;
    double best = 1e30;
    for (int r = 0; r < rounds; r++) {
        double t = now_us();
        getimage(0, 0, w - 1, h - 1, block.data());
        putimage(0, 0, block.data(), COPY_PUT);
        t = now_us() - t;
        if (t < best)
            best = t;
    }
    double total = now_us();
    for (int r = 0; r < rounds; r++) {
        getimage(0, 0, w - 1, h - 1, block.data());
        putimage(0, 0, block.data(), COPY_PUT);
    }
    total = (now_us() - total) / rounds;
    printf("%-44s %10.3f ms  (best %.3f ms)\n", "  average round trip", total / 1000, best / 1000);
    return total / 1000;
}

// Polls in batches, the hook set up afresh before each so the headless
// script never reaches its end or its stall limit meanwhile.
static double bench_polls(void (*install)(), bool keyboard)
{
    const int batches = 20, per_batch = 500000;
    double total = 0;
    MouseRegs regs;
    for (int b = 0; b < batches; b++) {
        install();
        double t = now_us();
        for (int i = 0; i < per_batch; i++) {
            if (keyboard) {
                kbd_hit();
            } else {
                regs.ax = 3;
                mouse_int33(&regs);
            }
        }
        total += now_us() - t;
    }
    return total * 1000.0 / ((double)batches * per_batch);   // ns
}

static Script idle_script;

static void install_headless()
{
    // A long wait keeps the script busy: the polls are the program idling.
    std::string error;
    parse_script("wait 86400000\nkey a\n", "bench", &idle_script, &error);
    headless_install(idle_script, "bench");
}

static HostHooks window_hooks;
static void install_window() { host = window_hooks; }

static double bench_frame()
{
    int w = display.width, h = display.height;
    std::vector<uint32_t> out((size_t)w * h);
    uint32_t table[256];
    const int rounds = 200;
    double t = now_us();
    for (int r = 0; r < rounds; r++) {
        display.dac[r & 255][0] = (uint8_t)(r & 63);   // a DAC change each frame
        frame_colour_table(display.dac, table);
        frame_to_argb(display.pixels, (size_t)w * h, table, out.data());
    }
    double ms = (now_us() - t) / rounds / 1000;
    volatile uint32_t sink = out[12345];
    (void)sink;
    return ms;
}

int main()
{
    if (!display_set_mode(4)) {
        fprintf(stderr, "bench_machine: cannot set the 1024x768 mode\n");
        return 1;
    }
    printf("Machine figures, 1024x768 screen\n");
    report("getimage + putimage, whole screen", bench_round_trip(), "ms", 1.0);

    install_headless();
    report("input poll, headless hook, mouse fn 3", bench_polls(install_headless, false), "ns", 1000);
    report("input poll, headless hook, keyboard check", bench_polls(install_headless, true), "ns", 1000);

    // The window hook without a window: what a poll costs while the program
    // waits for input and nothing happens on the host.
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    HostHooks none;
    host = none;
    if (window_install(false)) {
        window_hooks = host;
        report("input poll, idle window hook, mouse fn 3", bench_polls(install_window, false), "ns", 1000);
        report("input poll, idle window hook, keyboard check", bench_polls(install_window, true), "ns",
               1000);
    } else {
        printf("input poll, idle window hook: SDL video could not start, not measured\n");
    }
    host = none;

    report("frame, indices to RGB (table rebuilt too)", bench_frame(), "ms", 3.0);
    return 0;
}

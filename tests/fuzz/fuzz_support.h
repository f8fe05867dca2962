// Shared set-up of the image reader fuzz targets: a machine in 640x480
// whose "user" answers every window at once (a click on the image
// information window's CONTINUE, Enter for every message), so a reader runs
// to its end on any input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/settings.h"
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

static int fuzz_click_x, fuzz_click_y;
static uint32_t fuzz_clock;
static uint32_t fuzz_far_before;   // far memory free when the run began
static char fuzz_name[64];         // the input's file, removed after the run

// Every 40th poll the user clicks CONTINUE and presses Enter: rarely
// enough that loops which drain the input (flush_input) come to an end.
static void fuzz_poll()
{
    if (++fuzz_clock % 40 != 0)
        return;
    mouse_host_move(fuzz_click_x, fuzz_click_y);
    mouse_host_button(0, true);
    mouse_host_button(0, false);
    kbd_clear();
    kbd_host_key(KEY_ENTER);
}
static uint32_t fuzz_now() { return fuzz_clock; }
static void fuzz_sleep(uint32_t ms) { fuzz_clock += ms; }
static long fuzz_wall() { return 1000000; }

// Writes the input to a file of this process and yields its name.
static std::string fuzz_file(const uint8_t *data, size_t size, const char *extension)
{
    static bool ready = false;
    if (!ready) {
        far_heap_init(400);
        host.poll = fuzz_poll;
        host.now_ms = fuzz_now;
        host.sleep_ms = fuzz_sleep;
        host.wall_seconds = fuzz_wall;
        mouse_set_installed(true);
        display_set_mode(2);
        int buttons;
        mouse_reset(&buttons);
        hires_shift = 1;
        highest_mode = 2;   // no resolution switches: each run keeps 640x480
        set_ui_text_style();
        measure_cells();
        window_table_alloc();
        Button b = {0, 0, 0, 0, 19, 15, "CONTINUE", 1, 3};
        button_layout(&b);
        fuzz_click_x = (b.x1 + b.x2) / 2;
        fuzz_click_y = (b.y1 + b.y2) / 2;
        ready = true;
    }
    fuzz_far_before = far_core_left();
    snprintf(fuzz_name, sizeof fuzz_name, "/tmp/vesperix_fuzz_%d%s", (int)getpid(), extension);
    FILE *f = fopen(fuzz_name, "wb");
    if (f) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    return fuzz_name;
}

// After each run: nothing left open, the pointer hidden, the input file
// removed, and every far block the reader took given back (a leak there is
// a finding too).
static void fuzz_settle()
{
    pointer_hide();
    while (wclose()) {
    }
    remove(fuzz_name);
    if (far_core_left() != fuzz_far_before) {
        fprintf(stderr, "far memory not given back: %u bytes\n",
                (unsigned)(fuzz_far_before - far_core_left()));
        abort();
    }
}

// vesperix: builds the emulated PC from the command line, picks the front
// end (a window, or headless with a script) and runs the program on it.
//
// The picture named on the command line is handed to the program, which
// opens it once started.
//
// Exit codes: those of the program, 2 for bad options or a bad script
// (nothing started), 3 for a script that stalled. SIGTERM and SIGHUP end
// the run as the window's close button does (exit 0); every way out
// deletes the temporary files this run made.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "base/fatal.h"
#include "base/settings.h"
#include "base/version.h"
#include "frontend/headless.h"
#include "frontend/options.h"
#include "frontend/recorder.h"
#include "frontend/script.h"
#include "frontend/sdl_window.h"
#include "imagefiles/placed_picture.h"
#include "machine/display.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "machine/mouse_driver.h"

// The program's own message says "no VGA"; say why, and what to do.
static void suggest_headless()
{
    fflush(stdout);
    printf("No display to open a window on: run with --headless (see --help).\n");
    fflush(stdout);
}

int main(int argc, char **argv)
{
    Options options;
    std::string error;
    if (!parse_options(argc, argv, &options, &error)) {
        fprintf(stderr, "vesperix: %s\n\n%s", error.c_str(), options_usage);
        return 2;
    }
    if (options.help) {
        fputs(options_usage, stdout);
        return 0;
    }
    if (options.version) {
        printf("vesperix %s\n", VESPERIX_VERSION);
        return 0;
    }
    if (options.headless && !options.record.empty()) {
        fprintf(stderr, "vesperix: --record records the window: not with --headless or --script\n");
        return 2;
    }
    Script script;
    const char *picture = options.picture.empty() ? nullptr : options.picture.c_str();
    if (!options.script.empty() && !load_script(options.script, &script, &error, picture)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    far_heap_init((uint32_t)options.farheap_kb);
    ems_driver_init((uint32_t)options.ems_kb);
    xms_driver_init((uint32_t)options.xms_kb);
    dos_init(options.floppies);
    mouse_set_installed(!options.no_mouse);
    display.max_mode = options.max_mode;
    reduce_speed = options.reduce_speed;
    display.vga_present = !options.no_vga;

    if (options.headless) {
        headless_install(script, options.script.c_str());
    } else if (window_install(options.fullscreen)) {
        if (!options.record.empty() && !recorder_install(options.record.c_str(), options.picture.c_str()))
            return 2;
    } else {
        // Without a display there is no adapter to find: the program stops
        // with its own message, and this one follows it.
        if (display.vga_present) {
            display.vga_present = false;
            atexit(suggest_headless);
        }
    }
    // Whatever ends the run (the script's stall stop, a start-up stop, any
    // other exit) takes this run's temporary files with it; the program's
    // own stops delete them before they print, this is the net under them.
    atexit(delete_temp_files);
    dos_install_signals();
    return vesperix_main(options.picture.c_str());
}

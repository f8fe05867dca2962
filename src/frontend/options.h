// Command-line options: which front end runs and how the emulated PC is
// built. `options_usage` is the --help text.
#pragma once
#include <string>

struct Options {
    bool headless = false;
    std::string script;        // --script FILE (implies --headless)
    int farheap_kb = 400;
    int ems_kb = 1024;         // 0: no EMS driver
    int xms_kb = 4096;         // 0: no XMS driver
    int floppies = 1;          // 1..4
    bool no_mouse = false;
    bool no_vga = false;
    int max_mode = 4;          // highest mode the adapter can set, 0..4
    int reduce_speed = 8;      // libimagequant speed for PNG and JPEG, 1..10
    bool fullscreen = false;   // --fullscreen: the window starts in desktop full screen
    std::string record;        // --record FILE: the window session written as a script
    std::string picture;       // the picture to open at start, as typed
    bool help = false;
    bool version = false;
};

// Parses argv[1..]; false with a one-line reason in *error.
bool parse_options(int argc, char **argv, Options *options, std::string *error);
extern const char options_usage[];

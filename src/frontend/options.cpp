// Command-line options: see options.h.
#include "frontend/options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// The ranges and defaults written here repeat number_options and the member initialisers in
// Options, so a change to either has to be copied into this text by hand.
const char options_usage[] =
    "Usage: vesperix [options] [PICTURE]\n"
    "\n"
    "Front end:\n"
    "  --headless         no window: run on a virtual clock, driven by a script\n"
    "  --script FILE      the script to run (implies --headless; - reads standard input)\n"
    "  --fullscreen       start the window in desktop full screen (Alt+Enter toggles)\n"
    "  --record FILE      write the window session as a script, line by line\n"
    "\n"
    "The emulated PC:\n"
    "  --farheap-kb N     conventional far heap in KB (1..640, default 400)\n"
    "  --ems-kb N         expanded memory in KB (0..32768, default 1024; 0 = no EMS driver)\n"
    "  --xms-kb N         extended memory in KB (0..65535, default 4096; 0 = no XMS driver)\n"
    "  --floppies N       floppy drives A: and B: (1..4, default 1)\n"
    "  --no-mouse         no mouse driver installed\n"
    "  --no-vga           the display adapter is not a VGA\n"
    "  --max-mode N       highest screen mode the adapter can set (0..4, default 4)\n"
    "  --reduce-speed N   PNG and JPEG colour reduction: 1 best .. 10 fastest (default 8)\n"
    "  --help             this text\n"
    "  --version          the version\n"
    "\n"
    "Picture files (File -> Open... and PICTURE; File -> Save...):\n"
    "  GIF  .gif          open and save (256 colours)\n"
    "  PCX  .pcx          open and save (256 colours; 16-colour planar opens)\n"
    "  PRF  .prf          open and save (pixel runs)\n"
    "  PNG  .png          open and save; palette and grey pictures keep their colours,\n"
    "                     full-colour ones are reduced to 256; saved as 8-bit palette\n"
    "  JPEG .jpg .jpeg    open: baseline, progressive, grey, CMYK, EXIF orientation;\n"
    "                     reduced to 256 colours\n"
    "\n"
    "Environment: VESPERIX_HOME (where VESPERIX.CFG lives; else beside the program,\n"
    "or $XDG_CONFIG_HOME/vesperix once installed), VESPERIX_DRIVES (extra drive\n"
    "letters, e.g. D=/home/me,E=/media/usb), TEMP, TMP, TMPDIR (temporary files).\n"
    "See vesperix(1).\n";

// One numeric option: its flag, the inclusive range it accepts, and the Options member it sets, so
// that parse_options reads, checks and stores all six through one path.
struct NumberOption {
    const char *name;
    int min, max;
    int Options::*field;
};

// Any flag that is neither in this table nor handled by name in parse_options, and is not --script
// or --record, is reported as unknown.
static const NumberOption number_options[] = {
    {"--farheap-kb", 1, 640, &Options::farheap_kb},
    {"--ems-kb", 0, 32768, &Options::ems_kb},
    {"--xms-kb", 0, 65535, &Options::xms_kb},
    {"--floppies", 1, 4, &Options::floppies},
    {"--max-mode", 0, 4, &Options::max_mode},
    {"--reduce-speed", 1, 10, &Options::reduce_speed},
};

static bool parse_int(const char *text, int *value)
{
    // Nine digits at most keep atoi within int (999999999 is below INT_MAX). No sign or space is
    // accepted, so "-3" or " 3" fails here and is reported with the range; leading zeros pass
    // ("007" gives 7).
    if (!*text || strlen(text) > 9)
        return false;
    for (const char *p = text; *p; p++)
        if (!isdigit((unsigned char)*p))
            return false;
    *value = atoi(text);
    return true;
}

// Arguments are read left to right and the first bad one stops the parse. A repeated number or
// file option keeps its last value, and members not named keep their values from Options.
bool parse_options(int argc, char **argv, Options *options, std::string *error)
{
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        // Only "--name=value" is split: "-h=x" stays whole and is unknown. "--ems-kb=" gives an
        // empty value, which parse_int rejects.
        size_t eq = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        // A value attached to --help or --version ("--help=x") is dropped without complaint.
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            continue;
        }
        if (arg == "--version") {
            options->version = true;
            continue;
        }
        // Anything not an option is the picture to open ("-" alone is a
        // file name too only after "--").
        if (arg.empty() || arg[0] != '-' || arg == "--") {
            // "--" takes only the argument after it; "-- a b" names a and then b, which fails as a
            // second picture. A trailing "--" is ignored.
            if (arg == "--") {
                if (i + 1 >= argc)
                    continue;
                arg = argv[++i];
            }
            // argv[i] is the file name here even after "--", because i was advanced to it.
            if (!options->picture.empty()) {
                *error = "only one picture can be opened, not '" + std::string(argv[i]) + "' too";
                return false;
            }
            options->picture = argv[i];
            continue;
        }
        if (arg == "--fullscreen") {
            if (has_value) {
                *error = arg + " takes no value";
                return false;
            }
            options->fullscreen = true;
            continue;
        }
        if (arg == "--headless" || arg == "--no-mouse" || arg == "--no-vga") {
            if (has_value) {
                *error = arg + " takes no value";
                return false;
            }
            if (arg == "--headless")
                options->headless = true;
            else if (arg == "--no-mouse")
                options->no_mouse = true;
            else
                options->no_vga = true;
            continue;
        }
        const NumberOption *number = nullptr;
        for (const NumberOption &n : number_options)
            if (arg == n.name)
                number = &n;
        if (!number && arg != "--script" && arg != "--record") {
            *error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
        // Without "=" the next argument is the value whatever it is: "--ems-kb --no-vga" takes
        // "--no-vga" and fails the number check.
        if (!has_value) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        // Only --script and --record get here without a table entry; an empty name is rejected,
        // while "-" passes through as a name.
        if (!number) {
            if (value.empty()) {
                *error = arg + " needs a file name";
                return false;
            }
            if (arg == "--record") {
                options->record = value;
            } else {
                options->script = value;
                options->headless = true;
            }
            continue;
        }
        int n;
        // Example: "--floppies 5" fails the max of 4 and reads "--floppies takes a number from 1
        // to 4, not '5'".
        if (!parse_int(value.c_str(), &n) || n < number->min || n > number->max) {
            *error = arg + " takes a number from " + std::to_string(number->min) + " to " +
                     std::to_string(number->max) + ", not '" + value + "'";
            return false;
        }
        // Stores through the member pointer taken from the table.
        options->*(number->field) = n;
    }
    return true;
}

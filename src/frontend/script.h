// The headless script language: parsing only (the runner is headless.cpp).
//
// One command per line; blank lines and lines starting with '#' are
// skipped, and a word starting with '#' after a command's arguments starts
// a comment; a FILE or TEXT is the rest of the line, '#' included. Commands:
//   move X Y              pointer to screen pixel (X, Y)
//   press [left|right]    button down (left when omitted)
//   release [left|right]  button up
//   click X Y [right]     move, press, release as one step
//   key NAME              one key: a character, a key name (ESC ENTER SPACE
//                         BACKSPACE TAB LEFT RIGHT UP DOWN PGUP PGDN HOME END
//                         INS DEL F1..F10, any case) or a decimal code 1..511
//   type TEXT             the rest of the line, one key per character
//   wait MS               let MS milliseconds pass on the program's clock
//   shot FILE / dump FILE / palette FILE
//   drop FILE             the file dropped onto the window (opened at the
//                         plain picture or the menu bar)
//   break / close
//   seed N                the program's next seeding of its random
//                         generator takes N (0..4294967295) instead of the
//                         clock; seed lines are used in their order, one per
//                         seeding, wherever they stand among the steps
// `type` becomes one key step per character, each with the line's number.
//
// Before a line is read, `${NAME}` in it becomes the environment variable
// NAME (an unset one is an error); `${PICTURE}` becomes the picture given
// on the command line as it was typed and `${STEM}` its file name without
// directory and last extension (pics/a.b.pcx: a.b). Comment lines are not
// expanded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum ScriptOp {
    SCRIPT_MOVE, SCRIPT_PRESS, SCRIPT_RELEASE, SCRIPT_CLICK, SCRIPT_KEY, SCRIPT_WAIT,
    SCRIPT_SHOT, SCRIPT_DUMP, SCRIPT_PALETTE, SCRIPT_DROP, SCRIPT_BREAK, SCRIPT_CLOSE,
    SCRIPT_SEED,   // parsing only: kept in Script::seeds, never a step
};

struct ScriptStep {
    ScriptOp op = SCRIPT_CLOSE;
    int line = 0;          // 1-based line number in the file
    int x = 0, y = 0;      // move, click
    int button = 0;        // press, release, click: 0 left, 1 right
    int key = 0;           // key: the code read_key yields
    uint32_t ms = 0;       // wait
    uint32_t seed = 0;     // seed
    std::string file;      // shot, dump, palette, drop
};

struct Script {
    std::vector<ScriptStep> steps;
    std::vector<uint32_t> seeds;   // seed lines, in order
    int line_count = 0;    // lines in the file
};

// Parses the text of a script named `name`, with `picture` the picture of
// the command line (nullptr: none, so ${PICTURE} and ${STEM} are not set).
// On the first bad line yields false with "name:N: what is wrong" in *error.
bool parse_script(const std::string &text, const std::string &name, Script *script,
                  std::string *error, const char *picture = nullptr);
// Reads and parses a script file, standard input for "-"; a file that
// cannot be read is an error too.
bool load_script(const std::string &path, Script *script, std::string *error,
                 const char *picture = nullptr);
// `picture` without its directory and its last extension.
std::string picture_stem(const std::string &picture);
// The code of a key as `key` names it, or -1.
int script_key_code(const std::string &name);
// What `key` takes for a code 1..511: the character itself when printable,
// else its name or its decimal code.
std::string script_key_name(int code);

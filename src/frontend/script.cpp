// The headless script language: see script.h.
#include "frontend/script.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "machine/keyboard.h"

// Names are matched case-insensitively by script_key_code and written back as spelled here by
// script_key_name, so a recorded key name reads back to the same code.
struct KeyName {
    const char *name;
    int code;
};

static const KeyName key_names[] = {
    {"ESC", KEY_ESC},     {"ENTER", KEY_ENTER}, {"SPACE", KEY_SPACE}, {"BACKSPACE", KEY_BACKSPACE},
    {"TAB", KEY_TAB},     {"LEFT", KEY_LEFT},   {"RIGHT", KEY_RIGHT}, {"UP", KEY_UP},
    {"DOWN", KEY_DOWN},   {"PGUP", KEY_PGUP},   {"PGDN", KEY_PGDN},   {"HOME", KEY_HOME},
    {"END", KEY_END},     {"INS", KEY_INS},     {"DEL", KEY_DEL},
};

// Largest screen of any mode: coordinates beyond it are surely mistakes.
enum { MAX_SCRIPT_X = 1023, MAX_SCRIPT_Y = 767 };
// A wait longer than a day is surely a mistake too.
static const uint32_t max_wait_ms = 24u * 60u * 60u * 1000u;

// A decimal number of digits only; false for anything else or above `max`.
static bool parse_number(const std::string &word, uint32_t max, uint32_t *value)
{
    // Ten digits at most keep the 64-bit sum from overflowing, so a max of UINT32_MAX works:
    // "4294967296" is rejected by the range check, not wrapped.
    if (word.empty() || word.size() > 10)
        return false;
    uint64_t v = 0;
    for (char c : word) {
        if (!isdigit((unsigned char)c))
            return false;
        v = v * 10 + (uint64_t)(c - '0');
    }
    if (v > max)
        return false;
    *value = (uint32_t)v;
    return true;
}

int script_key_code(const std::string &name)
{
    // A single character is always itself, so "F" is the letter and "7" is character code 55,
    // never key code 7.
    if (name.size() == 1)
        return (unsigned char)name[0];
    for (const KeyName &k : key_names)
        if (strcasecmp(name.c_str(), k.name) == 0)
            return k.code;
    // F1 to F10 only: "F0" fails n >= 1, "F11" fails the max of 10, and longer words skip this
    // test.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        uint32_t n;
        if (parse_number(name.substr(1), 10, &n) && n >= 1)
            return KEY_F1 + (int)n - 1;
    }
    uint32_t code;
    // Any other word of digits is a raw code from 1 to 511, so "07" or "13" name codes 7 and 13.
    if (parse_number(name, 511, &code) && code >= 1)
        return (int)code;
    return -1;
}

// The inverse of script_key_code: table names come first, then F keys, then printable characters
// other than space as themselves, then decimal.
std::string script_key_name(int code)
{
    for (const KeyName &k : key_names)
        if (k.code == code)
            return k.name;
    if (code >= KEY_F1 && code <= KEY_F10)
        return "F" + std::to_string(code - KEY_F1 + 1);
    if (code > ' ' && code < 127)
        return std::string(1, (char)code);
    // Two digits at least: "3" would be the character 3.
    return (code < 10 ? "0" : "") + std::to_string(code);
}

// Any isspace character separates words and empty words are dropped, so a line of blanks gives no
// words at all.
static std::vector<std::string> split_words(const std::string &text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isspace((unsigned char)text[i]))
            i++;
        size_t start = i;
        while (i < text.size() && !isspace((unsigned char)text[i]))
            i++;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

static int button_of(const std::string &word)
{
    if (strcasecmp(word.c_str(), "left") == 0)
        return 0;
    if (strcasecmp(word.c_str(), "right") == 0)
        return 1;
    return -1;
}

// Parses one non-empty, non-comment line into steps; false with the
// problem (without the file and line) in *why.
static bool parse_line(const std::string &text, int line, std::vector<ScriptStep> *steps,
                       std::string *why)
{
    // words[0] exists because parse_script passes only lines with a non-blank character that is
    // not '#'.
    std::vector<std::string> words = split_words(text);
    std::string command = words[0];
    for (char &c : command)
        c = (char)tolower((unsigned char)c);
    ScriptStep step;
    step.line = line;

    // Each character becomes its own key step on the same line, bytes above 127 giving codes 128
    // to 255. Example: "  type  hi" sets at to 2, then 6, then 7, so " hi" is typed with its
    // leading space.
    if (command == "type") {
        // Everything after the single space that follows the word.
        size_t at = text.find_first_not_of(" \t");
        at += 4;
        if (at < text.size())
            at++;
        std::string rest = text.substr(at < text.size() ? at : text.size());
        if (rest.empty()) {
            *why = "type needs the text to type";
            return false;
        }
        for (char c : rest) {
            step.op = SCRIPT_KEY;
            step.key = (unsigned char)c;
            steps->push_back(step);
        }
        return true;
    }

    if (command == "shot" || command == "dump" || command == "palette" || command == "drop") {
        // The file is the rest of the line, spaces and '#' included (a
        // dropped "scan #2.png" replays), less the spaces around it.
        size_t at = text.find_first_not_of(" \t");
        // Skips the command word and the blanks after it. Example: "shot  out.png  " gives at 6
        // and end 12, so the file is "out.png".
        at = text.find_first_of(" \t", at);
        at = at == std::string::npos ? text.size() : text.find_first_not_of(" \t", at);
        size_t end = text.find_last_not_of(" \t\r");
        if (at == std::string::npos || end < at) {
            *why = "too few arguments: " + command + " FILE";
            return false;
        }
        step.op = command == "shot" ? SCRIPT_SHOT : command == "dump" ? SCRIPT_DUMP
                  : command == "palette" ? SCRIPT_PALETTE : SCRIPT_DROP;
        step.file = text.substr(at, end - at + 1);
        steps->push_back(step);
        return true;
    }

    // required arguments are taken verbatim; up to optional more may follow, and usage is quoted
    // in the error.
    struct Shape {
        const char *name;
        ScriptOp op;
        int required, optional;
        const char *usage;
    };
    static const Shape shapes[] = {
        {"move", SCRIPT_MOVE, 2, 0, "move X Y"},
        {"press", SCRIPT_PRESS, 0, 1, "press [left|right]"},
        {"release", SCRIPT_RELEASE, 0, 1, "release [left|right]"},
        {"click", SCRIPT_CLICK, 2, 1, "click X Y [right]"},
        {"key", SCRIPT_KEY, 1, 0, "key NAME"},
        {"wait", SCRIPT_WAIT, 1, 0, "wait MS"},
        {"break", SCRIPT_BREAK, 0, 0, "break"},
        {"close", SCRIPT_CLOSE, 0, 0, "close"},
        {"seed", SCRIPT_SEED, 1, 0, "seed N"},
    };
    const Shape *shape = nullptr;
    for (const Shape &s : shapes)
        if (command == s.name)
            shape = &s;
    if (!shape) {
        *why = "unknown command '" + words[0] + "'";
        return false;
    }
    // Required arguments are taken as they are (so "key #" types '#');
    // after them a word starting with '#' begins a comment.
    std::vector<std::string> args;
    size_t i = 1;
    for (; i < words.size() && (int)args.size() < shape->required; i++)
        args.push_back(words[i]);
    // Everything from the first '#' word onward is dropped. Example: "click 10 20 # ok" keeps 10
    // and 20, while "key # x" gets "x" as an extra argument and fails as too many.
    for (; i < words.size() && words[i][0] != '#'; i++)
        args.push_back(words[i]);
    if ((int)args.size() < shape->required || (int)args.size() > shape->required + shape->optional) {
        *why = std::string((int)args.size() < shape->required ? "too few" : "too many") +
               " arguments: " + shape->usage;
        return false;
    }
    step.op = shape->op;

    switch (shape->op) {
    case SCRIPT_MOVE:
    case SCRIPT_CLICK: {
        uint32_t x, y;
        // The same bounds serve move and click; only "right" may follow the position.
        if (!parse_number(args[0], MAX_SCRIPT_X, &x) || !parse_number(args[1], MAX_SCRIPT_Y, &y)) {
            *why = "bad position '" + args[0] + " " + args[1] + "': X 0..1023 and Y 0..767";
            return false;
        }
        step.x = (int)x;
        step.y = (int)y;
        if (args.size() > 2) {
            if (strcasecmp(args[2].c_str(), "right") != 0) {
                *why = "unknown button '" + args[2] + "': only right may follow the position";
                return false;
            }
            step.button = 1;
        }
        break;
    }
    case SCRIPT_PRESS:
    case SCRIPT_RELEASE:
        // With no word the step keeps the button it was built with.
        if (!args.empty()) {
            step.button = button_of(args[0]);
            if (step.button < 0) {
                *why = "unknown button '" + args[0] + "': left or right";
                return false;
            }
        }
        break;
    case SCRIPT_KEY:
        step.key = script_key_code(args[0]);
        if (step.key < 0) {
            *why = "unknown key '" + args[0] + "'";
            return false;
        }
        break;
    case SCRIPT_WAIT:
        if (!parse_number(args[0], max_wait_ms, &step.ms)) {
            *why = "bad time '" + args[0] + "': milliseconds 0..86400000";
            return false;
        }
        break;
    case SCRIPT_SEED:
        if (!parse_number(args[0], UINT32_MAX, &step.seed)) {
            *why = "bad seed '" + args[0] + "': 0..4294967295";
            return false;
        }
        break;
    // File steps return earlier and never reach here; they are listed so that every ScriptOp has a
    // case.
    case SCRIPT_SHOT:
    case SCRIPT_DUMP:
    case SCRIPT_PALETTE:
    case SCRIPT_DROP:
    case SCRIPT_BREAK:
    case SCRIPT_CLOSE:
        break;
    }
    steps->push_back(step);
    return true;
}

// Example: "dir/scan.v2.png" gives "scan.v2"; ".hidden" keeps its dot because it is at 0; a path
// ending in '/' gives an empty stem.
std::string picture_stem(const std::string &picture)
{
    size_t slash = picture.rfind('/');
    std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Replaces every ${NAME} in *line, and "$${" by a plain "${" (how a file
// name holding "${" is written); false with the problem in *why.
static bool expand_line(std::string *line, const char *picture, std::string *why)
{
    std::string out;
    size_t i = 0;
    while (i < line->size()) {
        size_t start = line->find("${", i);
        if (start == std::string::npos) {
            out += line->substr(i);
            break;
        }
        // Example: "a$${X}" finds "${" at 2 with '$' before it, copies "a$" and then "{", so the
        // result is "a${X}".
        if (start > i && (*line)[start - 1] == '$') {
            out += line->substr(i, start - i) + "{";
            i = start + 2;
            continue;
        }
        out += line->substr(i, start - i);
        size_t end = line->find('}', start + 2);
        if (end == std::string::npos) {
            *why = "no '}' after '${'";
            return false;
        }
        std::string name = line->substr(start + 2, end - start - 2);
        const char *value = nullptr;
        std::string stem;
        // PICTURE and STEM come from the picture argument and fail when it is null; other names
        // come from the environment, where a set but empty variable expands to nothing.
        if (name == "PICTURE") {
            value = picture;
        } else if (name == "STEM") {
            if (picture)
                value = (stem = picture_stem(picture)).c_str();
        } else if (!name.empty()) {
            value = getenv(name.c_str());
        }
        if (!value) {
            *why = (name.empty() ? std::string("${}") : name) + " is not set";
            return false;
        }
        out += value;
        i = end + 1;
    }
    *line = out;
    return true;
}

bool parse_script(const std::string &text, const std::string &name, Script *script,
                  std::string *error, const char *picture)
{
    // On failure the script keeps the steps and seeds of the lines before the bad one.
    script->steps.clear();
    script->seeds.clear();
    script->line_count = 0;
    size_t pos = 0;
    int line = 0;
    // A last line without '\n' still counts, while a trailing '\n' adds no line; line_count is the
    // number of lines read.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string content = text.substr(pos, end - pos);
        pos = end + 1;
        line++;
        if (!content.empty() && content.back() == '\r')
            content.pop_back();
        size_t first = content.find_first_not_of(" \t");
        // Blank and comment lines are skipped before expansion, so an unset ${NAME} inside a
        // comment line is no error.
        if (first == std::string::npos || content[first] == '#')
            continue;
        std::string why;
        std::vector<ScriptStep> steps;
        // Expansion comes first, so an expanded value that holds spaces can become more words or
        // part of a file name.
        if (!expand_line(&content, picture, &why) || !parse_line(content, line, &steps, &why)) {
            *error = name + ":" + std::to_string(line) + ": " + why;
            return false;
        }
        // Seeds are split off in file order, so the steps hold no SCRIPT_SEED entries.
        for (const ScriptStep &step : steps) {
            if (step.op == SCRIPT_SEED)
                script->seeds.push_back(step.seed);
            else
                script->steps.push_back(step);
        }
    }
    script->line_count = line;
    return true;
}

bool load_script(const std::string &path, Script *script, std::string *error,
                 const char *picture)
{
    bool from_input = path == "-";
    // "-" reads standard input, which is left open; a file is read in binary mode, and
    // parse_script strips a '\r' from each line.
    FILE *f = from_input ? stdin : fopen(path.c_str(), "rb");
    if (!f) {
        *error = path + ": cannot read the script: " + strerror(errno);
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    if (!from_input)
        fclose(f);
    return parse_script(text, path, script, error, picture);
}

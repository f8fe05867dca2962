// The headless script: its parser, its delivery rules on the machine (in
// this process, with a stand-in for the program's polling), and whole runs
// of the binary.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/frame.h"
#include "frontend/headless.h"
#include "frontend/options.h"
#include "frontend/script.h"
#include "machine/clock.h"
#include "machine/display.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "support/e2e.h"
#include "ui/pointer.h"

// ---------------------------------------------------------------- parser

static Script parse_ok(const std::string &text)
{
    // Parses the text under the name "t.txt" and records a test failure, with the parser's error
    // message, if parsing fails. The parsed script is returned either way.
    Script script;
    std::string error;
    EXPECT_TRUE(parse_script(text, "t.txt", &script, &error)) << error;
    return script;
}

TEST(ScriptParser, EveryCommand)
{
    Script s = parse_ok("# a comment\n"
                        "\n"
                        "move 10 20\n"
                        "press\n"
                        "press right\n"
                        "release left   # trailing comment\n"
                        "click 5 6 right\n"
                        "key ESC\n"
                        "wait 250\n"
                        "shot a.png\n"
                        "dump b.pgm\n"
                        "palette c.pal\n"
                        "drop  scan #2 of 3.pcx \t\n"
                        "break\n"
                        "close\r\n");
    ASSERT_EQ(s.steps.size(), 13u);
    EXPECT_EQ(s.line_count, 15);
    const ScriptStep *t = s.steps.data();
    EXPECT_EQ(t[0].op, SCRIPT_MOVE);
    EXPECT_EQ(t[0].line, 3);
    EXPECT_EQ(t[0].x, 10);
    EXPECT_EQ(t[0].y, 20);
    EXPECT_EQ(t[1].op, SCRIPT_PRESS);
    // "press" with no button means button 0, the left button; "right" gives button 1.
    EXPECT_EQ(t[1].button, 0);
    EXPECT_EQ(t[2].button, 1);
    EXPECT_EQ(t[3].op, SCRIPT_RELEASE);
    EXPECT_EQ(t[3].button, 0);
    EXPECT_EQ(t[4].op, SCRIPT_CLICK);
    EXPECT_EQ(t[4].x, 5);
    EXPECT_EQ(t[4].y, 6);
    EXPECT_EQ(t[4].button, 1);
    EXPECT_EQ(t[5].op, SCRIPT_KEY);
    EXPECT_EQ(t[5].key, 27);
    EXPECT_EQ(t[6].op, SCRIPT_WAIT);
    EXPECT_EQ(t[6].ms, 250u);
    EXPECT_EQ(t[7].op, SCRIPT_SHOT);
    EXPECT_EQ(t[7].file, "a.png");
    EXPECT_EQ(t[8].op, SCRIPT_DUMP);
    EXPECT_EQ(t[8].file, "b.pgm");
    EXPECT_EQ(t[9].op, SCRIPT_PALETTE);
    EXPECT_EQ(t[9].file, "c.pal");
    // A file is the rest of the line: a name with spaces or '#' as it stands.
    EXPECT_EQ(t[10].op, SCRIPT_DROP);
    // Whitespace after "drop" and at the end of the line is removed. Inner spaces and '#' stay
    // part of the name.
    EXPECT_EQ(t[10].file, "scan #2 of 3.pcx");
    EXPECT_EQ(t[11].op, SCRIPT_BREAK);
    // The last line ends in "\r\n", and the carriage return is removed before "close" is matched.
    EXPECT_EQ(t[12].op, SCRIPT_CLOSE);
    EXPECT_EQ(t[11].line, 14);
}

TEST(ScriptParser, TypeIsOneKeyPerCharacterOfTheRestOfTheLine)
{
    Script s = parse_ok("type a# b \n");
    std::string typed;
    for (const ScriptStep &step : s.steps) {
        EXPECT_EQ(step.op, SCRIPT_KEY);
        EXPECT_EQ(step.line, 1);
        typed += (char)step.key;
    }
    EXPECT_EQ(typed, "a# b ");
}

TEST(ScriptParser, KeyNames)
{
    struct Case {
        const char *name;
        int code;
    } cases[] = {
        {"a", 'a'},      {"#", '#'},        {"5", '5'},         {"ESC", 27},       {"esc", 27},
        {"ENTER", 13},   {"SPACE", 32},     {"BACKSPACE", 8},   {"TAB", 9},        {"LEFT", 331},
        {"RIGHT", 333},  {"UP", 328},       {"DOWN", 336},      {"PGUP", 329},     {"PGDN", 337},
        {"HOME", 327},   {"END", 335},      {"INS", 338},       {"DEL", 339},      {"F1", 315},
        {"F10", 324},    {"f2", 316},       {"13", 13},         {"331", 331},      {"511", 511},
        {"F11", -1},     {"F0", -1},        {"0", '0'},         {"00", -1},        {"512", -1},
        {"ESCAPE", -1},  {"-5", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(script_key_code(c.name), c.code) << c.name;
}

TEST(ScriptParser, EveryKeyCodeHasANameThatGivesItBack)
{
    // Every code from 1 to 511 must round-trip through its name. Code 3 cannot be named "3",
    // because "3" means the character '3' (51), so its name is "03" and the parser accepts that
    // zero-padded form.
    for (int code = 1; code <= 511; code++)
        EXPECT_EQ(script_key_code(script_key_name(code)), code) << script_key_name(code);
    EXPECT_EQ(script_key_name(KEY_ESC), "ESC");
    EXPECT_EQ(script_key_name('#'), "#");
    EXPECT_EQ(script_key_name(3), "03");
}

TEST(ScriptParser, BadLinesNameTheFileAndLine)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"jump 1 2\n", "t.txt:1: unknown command 'jump'"},
        {"move 1\n", "t.txt:1: too few arguments: move X Y"},
        {"\n\nmove 1 2 3\n", "t.txt:3: too many arguments: move X Y"},
        {"move x 2\n", "t.txt:1: bad position 'x 2': X 0..1023 and Y 0..767"},
        {"move -1 2\n", "t.txt:1: bad position '-1 2': X 0..1023 and Y 0..767"},
        {"move 1024 0\n", "t.txt:1: bad position '1024 0': X 0..1023 and Y 0..767"},
        {"click 1 2 middle\n", "t.txt:1: unknown button 'middle': only right may follow the position"},
        {"press middle\n", "t.txt:1: unknown button 'middle': left or right"},
        {"release left right\n", "t.txt:1: too many arguments: release [left|right]"},
        {"key\n", "t.txt:1: too few arguments: key NAME"},
        {"key NOPE\n", "t.txt:1: unknown key 'NOPE'"},
        {"key a b\n", "t.txt:1: too many arguments: key NAME"},
        {"wait\n", "t.txt:1: too few arguments: wait MS"},
        {"wait 1.5\n", "t.txt:1: bad time '1.5': milliseconds 0..86400000"},
        {"wait 86400001\n", "t.txt:1: bad time '86400001': milliseconds 0..86400000"},
        {"dump\n", "t.txt:1: too few arguments: dump FILE"},
        {"shot   \n", "t.txt:1: too few arguments: shot FILE"},
        {"palette\n", "t.txt:1: too few arguments: palette FILE"},
        {"break now\n", "t.txt:1: too many arguments: break"},
        {"close x\n", "t.txt:1: too many arguments: close"},
        {"type\n", "t.txt:1: type needs the text to type"},
        {"move 1 2\nkey a\n  bogus\n", "t.txt:3: unknown command 'bogus'"},
        {"seed\n", "t.txt:1: too few arguments: seed N"},
        {"seed -1\n", "t.txt:1: bad seed '-1': 0..4294967295"},
        {"seed 4294967296\n", "t.txt:1: bad seed '4294967296': 0..4294967295"},
        {"key a\ndump ${VESPERIX_SURELY_UNSET}.pgm\n", "t.txt:2: VESPERIX_SURELY_UNSET is not set"},
        {"dump ${PICTURE}\n", "t.txt:1: PICTURE is not set"},
        {"dump ${STEM}.pgm\n", "t.txt:1: STEM is not set"},
        {"dump ${}\n", "t.txt:1: ${} is not set"},
        {"dump ${HOME\n", "t.txt:1: no '}' after '${'"},
    };
    for (const Case &c : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(parse_script(c.text, "t.txt", &script, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ScriptParser, ExpansionsAndSeeds)
{
    // An empty variable expands to nothing. A single '$' not followed by '{' stays as it is, and
    // "$$" yields a literal '$'. That is why "$${VESPERIX_SURELY_UNSET}" comes out as the text
    // "${VESPERIX_SURELY_UNSET}" without a lookup.
    setenv("VESPERIX_TEST_OUT", "out dir", 1);
    setenv("VESPERIX_TEST_EMPTY", "", 1);
    unsetenv("VESPERIX_SURELY_UNSET");
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("# ${VESPERIX_SURELY_UNSET} in a comment is left alone\n"
                             "seed 7\n"
                             "dump ${STEM}-sharp.pgm\n"
                             "type ${VESPERIX_TEST_OUT}/${PICTURE}${VESPERIX_TEST_EMPTY}$x$${VESPERIX_SURELY_UNSET}\n"
                             "seed 4294967295\n",
                             "t.txt", &script, &error, "pics/a.b.pcx"))
        << error;
    ASSERT_EQ(script.seeds, (std::vector<uint32_t>{7, 4294967295u}));
    ASSERT_GE(script.steps.size(), 2u);
    // STEM is the picture's name without its directory and last extension: "pics/a.b.pcx" gives
    // "a.b", which becomes "a.b-sharp.pgm".
    EXPECT_EQ(script.steps[0].file, "a.b-sharp.pgm");
    std::string typed;
    for (size_t i = 1; i < script.steps.size(); i++)
        typed += (char)script.steps[i].key;
    EXPECT_EQ(typed, "out dir/pics/a.b.pcx$x${VESPERIX_SURELY_UNSET}");
    EXPECT_EQ(script.line_count, 5);

    struct Case {
        const char *picture, *stem;
    } stems[] = {
        {"pics/a.b.pcx", "a.b"}, {"a.pcx", "a"}, {"noext", "noext"}, {"dir.d/noext", "noext"},
        {".hidden", ".hidden"}, {"/abs/X.GIF", "X"}, {"dir/", ""},
    };
    for (const Case &c : stems)
        EXPECT_EQ(picture_stem(c.picture), c.stem) << c.picture;
}

// ---------------------------------------------------------------- options

TEST(Options, GoodAndBad)
{
    // The cases show the rules. Floppies must be within a range that accepts 2 and 3 but not 0 or
    // 5, --max-mode 5 and --farheap-kb 0 are refused, an option missing its value is refused, and
    // so is an empty value ("--script="). A value given to a flag ("--headless=1") is refused. At
    // most one picture is allowed, "--" lets the next word be a picture even if it starts with
    // '-', and "-" is a valid script name.
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{}, true},
        {{"--headless", "--script", "s.txt", "--farheap-kb", "64", "--ems-kb", "0", "--xms-kb=0",
          "--floppies", "2", "--no-mouse", "--no-vga", "--max-mode", "2"},
         true},
        {{"--floppies", "0"}, false},
        {{"--floppies", "5"}, false},
        {{"--max-mode", "5"}, false},
        {{"--farheap-kb", "0"}, false},
        {{"--ems-kb", "-1"}, false},
        {{"--xms-kb"}, false},
        {{"--script"}, false},
        {{"--script="}, false},
        {{"--headless=1"}, false},
        {{"--bogus"}, false},
        {{"picture.gif"}, true},
        {{"a.gif", "b.gif"}, false},
        {{"--", "-odd.gif"}, true},
        {{"--fullscreen=1"}, false},
        {{"--record"}, false},
        {{"--script", "-"}, true},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words = {"vesperix"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // argv points into the strings in words, so words must outlive the parse; &w[0] supplies
        // the mutable char* that argv requires.
        std::vector<char *> argv;
        for (auto &w : words)
            argv.push_back(&w[0]);
        Options options;
        std::string error;
        EXPECT_EQ(parse_options((int)argv.size(), argv.data(), &options, &error), c.ok)
            << (c.args.empty() ? "" : c.args[0]) << ": " << error;
    }
    std::vector<std::string> words = {"vesperix", "--script", "s.txt", "--xms-kb=0", "pics/a.pcx",
                                      "--floppies", "3", "--record", "r.txt", "--fullscreen"};
    std::vector<char *> argv;
    for (auto &w : words)
        argv.push_back(&w[0]);
    Options options;
    std::string error;
    ASSERT_TRUE(parse_options((int)argv.size(), argv.data(), &options, &error));
    EXPECT_TRUE(options.headless);   // a script means no window
    EXPECT_EQ(options.script, "s.txt");
    EXPECT_EQ(options.xms_kb, 0);
    EXPECT_EQ(options.floppies, 3);
    // Options that were not given keep their defaults: 400 KB far heap, 1024 KB EMS and max mode
    // 4. The picture is found even when it sits between other options.
    EXPECT_EQ(options.farheap_kb, 400);
    EXPECT_EQ(options.ems_kb, 1024);
    EXPECT_EQ(options.max_mode, 4);
    EXPECT_EQ(options.picture, "pics/a.pcx");
    EXPECT_EQ(options.record, "r.txt");
    EXPECT_TRUE(options.fullscreen);
}

// ---------------------------------------------------------------- delivery
//
// A stand-in for the program: it polls the keyboard (and so the machine)
// and may keep changing the screen between polls like a busy operation.

class Delivery : public ::testing::Test {
  protected:
    // The host hooks are saved here and restored in TearDown because headless_install and these
    // tests change them. Without that, a test's clock and polling would leak into the tests that
    // follow.
    void SetUp() override
    {
        saved_host = host;
        kbd_clear();
    }
    void TearDown() override
    {
        host = saved_host;
        kbd_clear();
    }
    void start(const char *text)
    {
        Script script;
        std::string error;
        ASSERT_TRUE(parse_script(text, "t.txt", &script, &error)) << error;
        headless_install(script, "t.txt");
    }
    // Polls until a key arrives (at most `limit` polls); the number of
    // polls it took, or -1.
    int polls_until_key(int limit, bool busy)
    {
        // When busy, each poll is preceded by a screen change, as a program drawing between its
        // keyboard checks would do.
        for (int n = 1; n <= limit; n++) {
            if (busy)
                display_touch();
            if (kbd_hit())
                return n;
        }
        return -1;
    }
    HostHooks saved_host;
};

TEST_F(Delivery, AStepLandsAfterEnoughQuietPolls)
{
    const int n = HEADLESS_QUIET_POLLS;
    start("key a\nkey b\n");
    EXPECT_EQ(polls_until_key(100, false), n);
    EXPECT_EQ(kbd_getch(), 'a');
    EXPECT_EQ(polls_until_key(100, false), n);
    EXPECT_EQ(kbd_getch(), 'b');
    EXPECT_EQ(clock_ms(), 2u * n);   // one millisecond per poll
}

TEST_F(Delivery, PollsOfADelayAreNotInputPolls)
{
    start("key a\n");
    // The 100 polls each alternate with a 10 ms delay, and all of them together still deliver no
    // key. The delays account for 1000 of the 1001 ms on the clock.
    for (int i = 0; i < 100; i++) {
        kbd_hit();
        host.sleep_ms(10);
    }
    EXPECT_EQ(kbd_hit(), 0);
    EXPECT_EQ(clock_ms(), 1001u);
}

TEST_F(Delivery, AChangedScreenStartsTheCountAgain)
{
    start("key a\n");
    // One hundred busy polls deliver nothing. After them, exactly HEADLESS_QUIET_POLLS quiet polls
    // are needed, which shows that the count starts again rather than continuing.
    EXPECT_EQ(polls_until_key(100, true), -1);
    EXPECT_EQ(polls_until_key(100, false), HEADLESS_QUIET_POLLS);
}

TEST_F(Delivery, TheStepAfterAWaitInterruptsABusyProgram)
{
    start("wait 500\nkey x\n");
    // Even while the screen keeps changing, the key arrives after poll 500 or 501, at one
    // millisecond per poll, once the 500 ms wait has run out.
    int n = polls_until_key(2000, true);
    EXPECT_GE(n, 500);
    EXPECT_LE(n, 501);
    EXPECT_GE(clock_ms(), 500u);
}

TEST_F(Delivery, TheStepAfterAWaitReachesAProgramThatPausesBetweenPolls)
{
    // Palette cycling: change the DAC, pause a frame, look for a key.
    start("wait 1000\nkey x\n");
    // At 14 ms per frame, the 1000 ms wait runs out after about 72 frames, so the key must arrive
    // well within 100 frames.
    int frames = 0;
    while (frames < 1000 && !kbd_hit()) {
        display_touch();
        host.sleep_ms(14);
        frames++;
    }
    EXPECT_LT(frames, 100);
    EXPECT_GE(clock_ms(), 1000u);
}

TEST_F(Delivery, AScriptEndingInAWaitClosesOnlyWhenIdle)
{
    static int closes;
    closes = 0;
    machine_set_close_handler([] { closes++; });
    start("key a\nwait 100\n");
    polls_until_key(100, false);
    // Busy polls after the final wait must not close the program. Once the screen stops changing,
    // HEADLESS_QUIET_POLLS plus one quiet polls bring exactly one close request.
    for (int i = 0; i < 300; i++) {
        display_touch();
        kbd_hit();
    }
    EXPECT_EQ(closes, 0);
    for (int i = 0; i < HEADLESS_QUIET_POLLS + 1; i++)
        kbd_hit();
    machine_set_close_handler(nullptr);
    EXPECT_EQ(closes, 1);
}

TEST_F(Delivery, AnIdleProgramSkipsToTheEndOfAWait)
{
    start("wait 60000\nkey x\n");
    // An idle program does not live through the whole 60-second wait. The clock jumps to its end,
    // and the quiet polls add fewer than 10 ms on top.
    EXPECT_EQ(polls_until_key(100, false), HEADLESS_QUIET_POLLS);
    EXPECT_GE(clock_ms(), 60000u);
    EXPECT_LT(clock_ms(), 60010u);
}

TEST_F(Delivery, DelaysAndTonesAdvanceTheClockOnly)
{
    start("key a\n");
    uint32_t before = clock_ms();
    host.sleep_ms(1000);
    host.tone(440, 100);
    // The delay adds 1000 ms and the tone adds its 100 ms duration. The wall clock moves one whole
    // second from its fixed starting value.
    EXPECT_EQ(clock_ms() - before, 1100u);
    EXPECT_EQ(clock_seconds(), 946684800L + 1);
}

TEST_F(Delivery, ClickIsOnePressAtItsPlaceWithTheButtonUpAgain)
{
    start("click 100 50\n");
    MouseRegs regs;
    for (int i = 0; i < HEADLESS_QUIET_POLLS; i++) {
        // INT 33h function 5 reports presses of the button in BX: BX comes back as the press
        // count, CX and DX as the place of the last press, and AX as the current button state.
        regs.ax = 5;
        regs.bx = 0;
        mouse_int33(&regs);
    }
    // The last poll delivered the click and then answered it.
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 100);
    EXPECT_EQ(regs.dx, 50);
    // Bit 0 of AX clear means the left button is already up again after the click.
    EXPECT_EQ(regs.ax & 1, 0);
    // Function 3 reports the current buttons in BX, and 0 there confirms that no button is still
    // held.
    regs.ax = 3;
    mouse_int33(&regs);
    EXPECT_EQ(regs.bx, 0);
}

TEST_F(Delivery, ScriptEndAsksOnceToClose)
{
    static int closes;
    closes = 0;
    machine_set_close_handler([] { closes++; });
    start("key a\n");
    polls_until_key(100, false);
    kbd_getch();
    // Five times the quiet count of polls after the script ends still produces only one close
    // request.
    for (int i = 0; i < 5 * HEADLESS_QUIET_POLLS; i++)
        kbd_hit();
    machine_set_close_handler(nullptr);
    EXPECT_EQ(closes, 1);
}

TEST_F(Delivery, StallEndsTheRunWithCode3)
{
    EXPECT_EXIT(
        {
            start("\n# nothing yet\nkey a\n");
            for (;;) {
                display_touch();
                kbd_hit();
            }
        },
        ::testing::ExitedWithCode(3), "script stalled at line 3");
}

TEST_F(Delivery, StallAtTheEndNamesTheLineAfterTheLast)
{
    EXPECT_EXIT(
        {
            start("key a\n");
            for (;;) {   // polls now and then, and ignores the close request
                for (int i = 0; i < 2 * HEADLESS_QUIET_POLLS; i++)
                    if (kbd_hit())
                        kbd_getch();
                host.sleep_ms(1000);
            }
        },
        ::testing::ExitedWithCode(3), "script stalled at line 2");
}

// The program's pointer on the headless machine: drawn into the screen,
// left out of dumps, and the screen restored where it was.
TEST_F(Delivery, PointerDrawnButNotDumped)
{
    start("move 30 40\n");
    ASSERT_TRUE(display_set_mode(2));
    int buttons;
    ASSERT_NE(mouse_reset(&buttons), 0);
    for (int i = 0; i < 640 * 480; i++)
        display.pixels[i] = (uint8_t)(i % 7 + 1);
    std::vector<uint8_t> before(display.pixels, display.pixels + 640 * 480);
    select_arrow_pointer();
    pointer_show();
    for (int i = 0; i < HEADLESS_QUIET_POLLS; i++)
        pointer_track();
    ASSERT_EQ(pointer_x, 30);
    ASSERT_EQ(pointer_y, 40);
    EXPECT_EQ(display.pixels[40 * 640 + 30], 255);   // the arrow's tip
    std::vector<uint8_t> snapshot(640 * 480);
    // The snapshot matches the pattern even though the arrow is on screen, so indices are taken
    // with the pointer left out.
    display_snapshot_indices(snapshot.data());
    EXPECT_TRUE(snapshot == before);
    pointer_hide();
    EXPECT_TRUE(std::vector<uint8_t>(display.pixels, display.pixels + 640 * 480) == before);
    // Returns the machine to text mode so that later tests do not start in graphics mode.
    display_text_mode();
}

// ---------------------------------------------------------------- the binary

TEST(ScriptRun, BadScriptStopsBeforeTheProgramStarts)
{
    RunResult r = run_script("move 10 10\njump\n");
    // The parse error comes before the program starts, so the exit code is 2 and stdout is empty.
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "script.txt:2: unknown command 'jump'\n");
    EXPECT_EQ(r.out, "");
}

TEST(ScriptRun, MissingScriptIsExit2)
{
    RunOptions options;
    options.headless = false;
    // The arguments are passed as they stand and name a script file that does not exist; a script
    // that cannot be read is also exit code 2.
    options.args = {"--headless", "--script", "nowhere.txt"};
    RunResult r = run_script_with("", options);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("nowhere.txt: cannot read the script"), std::string::npos) << r.err;
}

TEST(ScriptRun, RecordingIsForTheWindowOnly)
{
    RunResult r = run_script("key a\n", {"--record", "rec.txt"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "vesperix: --record records the window: not with --headless or --script\n");
    EXPECT_EQ(r.out, "");
}

TEST(ScriptRun, BadOptionsGiveTheUsageAndExit2)
{
    // Each bad option ends the run with code 2 and the usage text on stderr, and nothing goes to
    // stdout. --help instead prints the usage to stdout and exits with 0.
    const char *cases[] = {"--floppies=0", "--max-mode=7", "--frobnicate", "--ems-kb=lots"};
    for (const char *c : cases) {
        RunResult r = run_script("", {c});
        EXPECT_EQ(r.exit_code, 2) << c;
        EXPECT_NE(r.err.find("Usage: vesperix"), std::string::npos) << c << ": " << r.err;
        EXPECT_EQ(r.out, "") << c;
    }
    RunOptions options;
    options.headless = false;
    options.args = {"--help"};
    RunResult r = run_script_with("", options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("--farheap-kb"), std::string::npos);
}

TEST(ScriptRun, ScriptEndQuitsWithCode0)
{
    RunResult r = run_script("move 5 5\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // When the script ends, the program quits with 0, and its own start-up output still reaches
    // stdout.
    EXPECT_NE(r.out.find("Mouse driver initialized"), std::string::npos) << r.out;
}

TEST(ScriptRun, CloseQuitsWithCode0)
{
    // "close" ends the run at once with code 0; the key step after it is never reached.
    RunResult r = run_script("close\nkey a\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(ScriptRun, BreakEndsThroughCtrlBreak)
{
    RunResult r = run_script("break\n");
    EXPECT_NE(r.out.find("Ctrl-C hit, VESPERIX aborting....\n"), std::string::npos) << r.out;
}

TEST(ScriptRun, MachineOptionsReachTheProgram)
{
    struct Case {
        const char *option;
        const char *message;
        int exit_code;
    } cases[] = {
        {"--no-mouse", "\nNo Mouse driver found!\n", 1},
        {"--no-vga", "ERROR: VESPERIX requires a VGA video system!\n", 1},
    };
    for (const Case &c : cases) {
        RunResult r = run_script("key a\n", {c.option});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.option;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.option << ": " << r.out;
    }
}

TEST(ScriptRun, DumpsLeaveThePointerOutAndItsPlaceRestored)
{
    // Three dumps are taken with the pointer in different places. All must equal the first dump,
    // which shows that the pointer is left out and the screen under it is restored.
    RunResult r = run_script("dump a.pgm\n"
                             "move 200 150\n"
                             "dump b.pgm\n"
                             "move 260 180\n"
                             "dump c.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage a, b, c;
    ASSERT_TRUE(read_pgm(r.dir + "/a.pgm", &a));
    ASSERT_TRUE(read_pgm(r.dir + "/b.pgm", &b));
    ASSERT_TRUE(read_pgm(r.dir + "/c.pgm", &c));
    EXPECT_EQ(a.width, 320);   // no VESPERIX.CFG: 320x200
    EXPECT_EQ(a.height, 200);
    EXPECT_TRUE(same_pgm(b, a, r.dir + "/a.pgm"));
    EXPECT_TRUE(same_pgm(c, a, r.dir + "/a.pgm"));
}

TEST(ScriptRun, DumpsFollowTheConfiguredMode)
{
    // With this VESPERIX.CFG, the dumps are 640x480 instead of the 320x200 used when no
    // configuration file is present.
    RunResult r = run_script("dump a.pgm\n", {}, {{"VESPERIX.CFG", "4 0 2 1 1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage a;
    ASSERT_TRUE(read_pgm(r.dir + "/a.pgm", &a));
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);
}

TEST(ScriptRun, RunsRepeat)
{
    // The same script is run twice, and the dump, the palette file and stdout must all be
    // identical between the runs.
    const char *script = "move 100 100\nclick 150 120\nwait 300\nkey ESC\ndump a.pgm\npalette a.pal\n";
    RunResult r1 = run_script(script);
    RunResult r2 = run_script(script);
    ASSERT_EQ(r1.exit_code, 0) << r1.err;
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    PgmImage a1, a2;
    ASSERT_TRUE(read_pgm(r1.dir + "/a.pgm", &a1));
    ASSERT_TRUE(read_pgm(r2.dir + "/a.pgm", &a2));
    EXPECT_TRUE(same_pgm(a2, a1, r1.dir + "/a.pgm"));
    std::string p1, p2;
    ASSERT_TRUE(read_file(r1.dir + "/a.pal", &p1));
    ASSERT_TRUE(read_file(r2.dir + "/a.pal", &p2));
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(r1.out, r2.out);
}

TEST(ScriptRun, ShotIsTheDumpThroughThePalette)
{
    RunResult r = run_script("move 40 30\nshot a.png\ndump a.pgm\npalette a.pal\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage dump;
    std::vector<uint8_t> pal;
    RgbImage png;
    ASSERT_TRUE(read_pgm(r.dir + "/a.pgm", &dump));
    ASSERT_TRUE(read_palette(r.dir + "/a.pal", &pal));
    ASSERT_TRUE(read_png_rgb(r.dir + "/a.png", &png));
    ASSERT_EQ(png.width, dump.width);
    ASSERT_EQ(png.height, dump.height);
    // Palette entries are 6-bit DAC values, so none may exceed 63.
    for (uint8_t v : pal)
        ASSERT_LE(v, 63);
    long wrong = 0;
    // Each PNG pixel must equal the palette entry chosen by the dump index, three bytes per entry,
    // each widened by dac_to_8bit. For example, dump index 7 uses pal[21], pal[22] and pal[23].
    for (size_t i = 0; i < dump.pixels.size(); i++)
        for (int c = 0; c < 3; c++)
            wrong += png.pixels[i * 3 + c] != dac_to_8bit(pal[dump.pixels[i] * 3 + c]);
    EXPECT_EQ(wrong, 0);
}

// Names as people give them, and as the recorder writes a dropped file:
// the picture dropped and the dump written under their whole names.
TEST(ScriptRun, FileNamesWithSpacesAndHashes)
{
    // A 64x40 picture that is entirely colour 7 is dropped under a name containing spaces and '#',
    // and the dump is written under a name containing a space.
    std::vector<uint8_t> pixels(64 * 40, 7);
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"scan #2 of 3.pcx", test_pcx(64, 40, pixels)}};
    RunResult r = run_script_with("drop scan #2 of 3.pcx\nclick 271 295\ndump my dump.pgm\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage dump;
    ASSERT_TRUE(read_pgm(r.dir + "/my dump.pgm", &dump)) << r.err;
    // A dump pixel inside the placed picture shows colour 7, which shows the dropped file was
    // found and loaded under its whole name.
    EXPECT_EQ(dump.at(30, 38), 7);
}

TEST(ScriptRun, UnwritableDumpIsReportedAndTheRunGoesOn)
{
    // A dump that cannot be written is reported on stderr with its script line, and the run
    // continues: the next dump is written and the exit code is 0.
    RunResult r = run_script("dump no/such/dir/a.pgm\ndump b.pgm\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.err.find("script.txt:1: no/such/dir/a.pgm not written"), std::string::npos) << r.err;
    PgmImage b;
    EXPECT_TRUE(read_pgm(r.dir + "/b.pgm", &b));
}

TEST(ScriptRun, NoDisplaySuggestsHeadless)
{
    RunOptions options;
    options.headless = false;
    // With every display variable empty, a windowed run finds no video. It exits with 1, and the
    // VGA error must come before the hint about --headless.
    options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    RunResult r = run_script_with("", options);
    EXPECT_EQ(r.exit_code, 1);
    size_t vga = r.out.find("ERROR: VESPERIX requires a VGA video system!\n");
    size_t hint = r.out.find("--headless");
    ASSERT_NE(vga, std::string::npos) << r.out;
    ASSERT_NE(hint, std::string::npos) << r.out;
    EXPECT_LT(vga, hint);
}

// Start-up through the headless binary: messages, stops and exit codes, the
// mode taken from VESPERIX.CFG, the plain view and the closing box.
#include <string>

#include <dirent.h>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

// The exact bytes printed first, with their carriage returns, are compared as a prefix, so any
// change in spacing or line ends fails every start-up test.
const char mouse_messages[] =
    "\nPlease standby, checking mouse..."
    "\r\n\n\nMouse driver initialized...\r\n\n\n";
// Printed once the mode is settled; it also begins the no-VGA tail, the graphics error head and
// the floppy warning.
const char switching[] = "\r\n\nSwitching to 256 color, High-Res VGA graphics...";

// An image with no pixels counts as all zero, so each caller asserts that the dump was read first.
bool all_zero(const PgmImage &image)
{
    for (uint8_t p : image.pixels)
        if (p != 0)
            return false;
    return true;
}

// With no configuration file, the program reports it between the mouse lines and the switch, and
// starts in 320 x 200.
TEST(Startup, MessagesInOrderWithoutConfiguration)
{
    RunResult r = run_script("dump a.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string expected = std::string(mouse_messages) + "\nNo VESPERIX.CFG file found...\n\n" + switching;
    // compare(0, n, expected) is zero only when the output starts with the whole expected text;
    // anything printed later is free. Shorter output compares unequal.
    EXPECT_EQ(r.out.compare(0, expected.size(), expected), 0) << r.out;
    PgmImage a;
    ASSERT_TRUE(read_pgm(r.dir + "/a.pgm", &a));
    EXPECT_EQ(a.width, 320);
    EXPECT_EQ(a.height, 200);
}

// The configuration alone picks the start mode. "4 0 2" gives 640 x 480 and "4 0 4 1 1" gives 1024
// x 768, while "1 0 3 1 1" and "9 0 7 0 0" stay at 320 x 200. A three-word file is accepted too.
TEST(Startup, ConfiguredModeIsTheStartMode)
{
    struct {
        const char *config;
        int width, height;
    } cases[] = {
        {"4 0 2", 640, 480},
        {"1 0 3 1 1", 320, 200},
        {"9 0 7 0 0", 320, 200},
        {"4 0 4 1 1", 1024, 768},
    };
    for (const auto &c : cases) {
        RunResult r = run_script("dump a.pgm\n", {}, {{"VESPERIX.CFG", c.config}});
        ASSERT_EQ(r.exit_code, 0) << c.config << r.out << r.err;
        std::string expected = std::string(mouse_messages) + "\nReading: VESPERIX.CFG...\n\n" + switching;
        EXPECT_EQ(r.out.compare(0, expected.size(), expected), 0) << r.out;
        PgmImage a;
        ASSERT_TRUE(read_pgm(r.dir + "/a.pgm", &a));
        EXPECT_EQ(a.width, c.width) << c.config;
        EXPECT_EQ(a.height, c.height) << c.config;
    }
}

TEST(Startup, StopsWithTheirMessagesAndExitCodes)
{
    struct {
        std::vector<std::string> args;
        const char *config;
        // An empty tail marks a case whose message varies, so it is checked by its head instead.
        std::string tail;   // what the output ends with
    } cases[] = {
        {{"--no-mouse"}, nullptr, "\nPlease standby, checking mouse...\nNo Mouse driver found!\n"},
        {{"--no-vga"}, nullptr, std::string(switching) + "ERROR: VESPERIX requires a VGA video system!\n"},
        {{"--max-mode", "0"}, "4 0 2 1 1", ""},
    };
    for (const auto &c : cases) {
        NameValues files;
        if (c.config)
            files.push_back({"VESPERIX.CFG", c.config});
        RunResult r = run_script("dump a.pgm\n", c.args, files);
        // Every case has at least one argument, so args[0] can name the case.
        EXPECT_EQ(r.exit_code, 1) << c.args[0] << r.out << r.err;
        // The text after "Graphics System Error: " is not fixed, so only the head and a final
        // newline are checked. The config asks for 640 x 480 while --max-mode 0 forbids it.
        if (!c.tail.empty()) {
            ASSERT_GE(r.out.size(), c.tail.size()) << r.out;
            EXPECT_EQ(r.out.substr(r.out.size() - c.tail.size()), c.tail);
        } else {
            std::string head = std::string(switching) + "\nGraphics System Error: ";
            size_t at = r.out.find(head);
            ASSERT_NE(at, std::string::npos) << r.out;
            EXPECT_EQ(r.out.back(), '\n');
        }
        // A stop happens before the script is ever looked at.
        std::string dump;
        // A missing dump shows that the first script step never ran.
        EXPECT_FALSE(read_file(r.dir + "/a.pgm", &dump)) << c.args[0];
        EXPECT_EQ(r.out.find("Version 2.3"), std::string::npos);
    }
}

TEST(Startup, FloppyDriveWarnsAndWaitsForAKey)
{
    // The program's directory mapped as drive A:.
    std::string home = make_temp_dir("vesperix-floppy");
    RunOptions options;
    // Drive A is the program's own directory, so the run counts as one from a floppy.
    options.env = {{"VESPERIX_HOME", home}, {"VESPERIX_DRIVES", "A=" + home}};
    RunResult r = run_script_with("key x\ndump a.pgm\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string warning = std::string(switching) +
                          "\n\aVESPERIX should only be run from a HARD DRIVE ONLY\n"
                          "Tap any key to continue...";
    // The warning starts with a bell character and is searched for anywhere in the output, not as
    // a prefix.
    EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/a.pgm", &a)) << "the program went on after the key";

    // Without a key the program is still waiting in text mode when the
    // dump comes.
    RunResult no_key = run_script_with("dump a.pgm\n", options);
    EXPECT_EQ(no_key.exit_code, 0) << no_key.out << no_key.err;
    // The script ends while the program still waits, yet the exit code is 0 and no dump is
    // written.
    EXPECT_FALSE(read_pgm(no_key.dir + "/a.pgm", &a)) << "no wait for a key";

    // Without the drive mapping the warning never appears.
    RunResult plain = run_script("dump a.pgm\n");
    EXPECT_EQ(plain.out.find("HARD DRIVE"), std::string::npos);
}

// After the bar closes the screen is black, so any pixel left by the pointer or by a swallowed key
// makes a dump non-zero.
TEST(PlainView, PointerLeavesNoTraceAndKeysAreSwallowed)
{
    // Right click leaves the bar; the pointer wanders over the picture, a
    // left click hides it: whatever it covered must be back.
    RunResult r = run_script(
        "click 160 100 right\n"
        "move 0 0\nmove 315 195\nmove 319 199\nmove 100 3\n"
        "click 50 50\n"
        "key x\nkey SPACE\n"
        "dump hidden.pgm\n"
        "click 60 60\n"
        "move 2 2\n"
        "click 2 2\n"
        "dump hidden_again.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage a, b;
    ASSERT_TRUE(read_pgm(r.dir + "/hidden.pgm", &a));
    ASSERT_TRUE(read_pgm(r.dir + "/hidden_again.pgm", &b));
    EXPECT_TRUE(all_zero(a));
    EXPECT_TRUE(all_zero(b));
}

TEST(Startup, BreakEndsWithItsMessageAndCodeZero)
{
    // The break ends the run with code 0 and its message last, and the dump after it is never
    // reached.
    RunResult r = run_script("click 160 100 right\nbreak\ndump never.pgm\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string tail = "Ctrl-C hit, VESPERIX aborting....\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("Version 2.3"), std::string::npos);
}

// An unreadable directory gives an empty list. "." and ".." are kept, but they never match the
// spill names.
std::vector<std::string> directory_names(const std::string &path)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(path.c_str())) {
        while (struct dirent *e = readdir(d))
            names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Ctrl-Break while the file picker keeps the area under it in a spill file
// (little far heap, no EMS or XMS at 640x480): the file goes with the run.
TEST(Startup, BreakLeavesNoSpillFileBehind)
{
    const std::string open_gif = "click 20 20\nclick 20 64\nclick 20 48\n";
    RunOptions options;
    // 200 KB of far heap and no EMS or XMS leave only a file to hold the area under the picker.
    options.args = {"--farheap-kb", "200", "--ems-kb", "0", "--xms-kb", "0"};
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}};
    RunResult r = run_script_with(open_gif + "dump picker.pgm\nbreak\n", options);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage picker;
    ASSERT_TRUE(read_pgm(r.dir + "/picker.pgm", &picker));
    // A white pixel here is the picker's frame, proving the spill was needed before the break.
    EXPECT_EQ(picker.at(220, 100), 255) << "the picker's frame is up before the break";
    int spills = 0;
    for (const std::string &name : directory_names(r.dir))
        spills += name.compare(0, 3, "BIG") == 0 || name.find(".WND") != std::string::npos;
    EXPECT_EQ(spills, 0);
}

}  // namespace

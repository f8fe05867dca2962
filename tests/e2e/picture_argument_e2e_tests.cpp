// A picture named on the command line, or dropped onto the screen, through
// the real binary: it opens as File -> Open opens the same file chosen in
// the picker (the information window, the picture, its palette), a path in
// another directory reads its side file there and leaves the current
// directory alone, a missing file and a file of another kind are reported
// and the program goes on with the empty screen. --version prints the
// version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/version.h"
#include "support/e2e.h"

namespace {

const int W = 200, H = 150;
uint8_t pattern(int x, int y) { return (uint8_t)((x * 3 + y * 7 + (x * y) / 31) % 254 + 1); }

std::string make_pcx()
{
    return test_pcx(W, H, pattern);
}

// 640x480 (from the configuration): File at (30, 20), its items and the
// Open and Save submenus' at (40, 54 + 16 i); the picker's first file at
// (324, 55); CONTINUE of the information window at (271, 295). A right
// click on the picture closes one level of menus.
const char config[] = "4 0 2 0 0";
const std::string right = "click 5 300 right\n";
const std::string open_pcx_in_picker = "click 30 20\nclick 40 70\nclick 40 70\nclick 324 55\n";
// A dump step comes once the program waits for input again (a wait would
// end on time, in the middle of a load). The pointer is put in the same
// place before each picture is compared.
const std::string info = "dump info.pgm\n";
const std::string continue_then_bar = "click 271 295\ndump bar.pgm\n";
const std::string plain = "move 600 400\nwait 100\ndump plain.pgm\npalette plain.pal\n";

RunResult run(const std::vector<std::string> &args, const NameValues &files, const std::string &script)
{
    RunOptions options;
    options.args = args;
    options.files = files;
    options.files.push_back({"VESPERIX.CFG", config});
    return run_script_with(script, options);
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

std::string file_of(const RunResult &r, const std::string &name)
{
    std::string content;
    EXPECT_TRUE(read_file(r.dir + "/" + name, &content)) << name << "\n" << r.out << r.err;
    return content;
}

bool all_zero(const PgmImage &a)
{
    for (uint8_t p : a.pixels)
        if (p != 0)
            return false;
    return !a.pixels.empty();
}

// The message window's title bar: a row of white across its width.
bool message_up(const PgmImage &a)
{
    for (int x = 160; x < 480; x++)
        if (a.at(x, 120) != 255)
            return false;
    return true;
}

// The menu bar's lower edge: a white line across the 640 x 400 layout.
bool bar_up(const PgmImage &a)
{
    for (int x = 0; x < 638; x++)
        if (a.at(x, 34) != 255)
            return false;
    return true;
}

// The reference: the same file chosen in the picker, continued, and the
// menus closed down to the plain picture.
RunResult picker_run(const std::string &name, const std::string &content)
{
    return run({}, {{name, content}}, open_pcx_in_picker + info + "click 271 295\n" + right + right + right + plain);
}

}  // namespace

TEST(PictureArgument, OpensAsTheFilePickerWouldThenTheMenuBar)
{
    // The kind comes from the extension in any letter case.
    for (const char *name : {"pic.pcx", "PIC.PCX"}) {
        SCOPED_TRACE(name);
        RunResult reference = picker_run(name, make_pcx());
        ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
        RunResult r = run({name}, {{name, make_pcx()}}, info + continue_then_bar + right + plain);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(same_pgm(dump_of(r, "info.pgm"), dump_of(reference, "info.pgm"), reference.dir + "/info.pgm"));
        PgmImage bar = dump_of(r, "bar.pgm");
        EXPECT_TRUE(bar_up(bar)) << "the menu bar comes up over the picture";
        EXPECT_EQ(bar.at(100, 100), pattern(100, 100));
        EXPECT_TRUE(same_pgm(dump_of(r, "plain.pgm"), dump_of(reference, "plain.pgm"), reference.dir + "/plain.pgm"));
        EXPECT_EQ(file_of(r, "plain.pal"), file_of(reference, "plain.pal"));
    }
}

TEST(PictureArgument, PathInAnotherDirectoryReadsItsSideFileThereAndKeepsTheDirectory)
{
    RunResult reference = picker_run("pic.pcx", make_pcx());
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;

    // Saved afterwards under a bare name: the file lands in the directory the
    // program started in, with the cycle range the side file beside the
    // picture gave.
    std::string save_pcx = "click 30 20\nclick 40 54\nclick 40 70\ntype out\nkey ENTER\n" + right + right + right;
    std::string elsewhere = make_temp_dir("vesperix-elsewhere") + "/dir.x";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_TRUE(write_file(elsewhere + "/pic.pcx", make_pcx()));
    ASSERT_TRUE(write_file(elsewhere + "/pic.ccl", "200 10"));
    RunResult r = run({elsewhere + "/pic.pcx"}, {}, info + continue_then_bar + right + plain + right + save_pcx);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(same_pgm(dump_of(r, "info.pgm"), dump_of(reference, "info.pgm"), reference.dir + "/info.pgm"));
    EXPECT_TRUE(same_pgm(dump_of(r, "plain.pgm"), dump_of(reference, "plain.pgm"), reference.dir + "/plain.pgm"));
    EXPECT_EQ(file_of(r, "out.ccl"), "200 10");
    std::string saved;
    EXPECT_TRUE(read_file(r.dir + "/out.pcx", &saved));
    EXPECT_FALSE(read_file(elsewhere + "/out.pcx", &saved));
}

TEST(PictureArgument, MissingFileAndOtherKindAreReportedThenTheEmptyScreen)
{
    // A GIF that cannot be opened: the reader's own message, the same the
    // picker path gives for a file the library cannot open.
    RunResult reference = run({}, {{"bad.gif", "not a picture"}},
                              "click 30 20\nclick 40 70\nclick 40 54\nclick 324 55\n" + info);
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;

    struct {
        const char *argument;
        bool like_the_picker;
    } cases[] = {{"bad.gif", true}, {"missing.gif", true}, {"notes.txt", false}, {"noextension", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        RunResult r = run({c.argument}, {{"bad.gif", "not a picture"}, {"notes.txt", "text"}, {"noextension", "x"}},
                          info + "key ENTER\nwait 100\ndump bar.pgm\n" + right + plain);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        PgmImage message = dump_of(r, "info.pgm");
        ASSERT_TRUE(message_up(message));
        bool same = same_pgm(message, dump_of(reference, "info.pgm"), reference.dir + "/info.pgm");
        EXPECT_EQ(same, c.like_the_picker);
        EXPECT_TRUE(bar_up(dump_of(r, "bar.pgm"))) << "the menu bar follows";
        EXPECT_TRUE(all_zero(dump_of(r, "plain.pgm"))) << "the empty screen";
    }
}

TEST(PictureArgument, DroppedFileOpensAtThePlainPictureAndTheMenuBarOnly)
{
    RunResult reference = picker_run("pic.pcx", make_pcx());
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    PgmImage want = dump_of(reference, "plain.pgm");
    std::string want_palette = file_of(reference, "plain.pal");

    const std::string drop = "drop pic.pcx\n";
    struct {
        const char *where;
        std::string to_drop;   // from the start to the drop
        std::string after;     // from CONTINUE to the plain picture
    } cases[] = {
        {"plain picture", right + drop, "click 271 295\n"},
        {"menu bar", drop, "click 271 295\n" + right},
        // A pull-down keeps the drop, untouched, until it closes and the bar
        // waits again.
        {"pull-down", "click 30 20\nwait 100\ndump menu.pgm\n" + drop + "wait 100\ndump kept.pgm\n" + right,
         "click 271 295\n" + right},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        RunResult r = run({}, {{"pic.pcx", make_pcx()}}, c.to_drop + info + c.after + plain);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        if (std::string(c.where) == "pull-down") {
            EXPECT_TRUE(same_pgm(dump_of(r, "kept.pgm"), dump_of(r, "menu.pgm"), r.dir + "/menu.pgm"));
        }
        EXPECT_TRUE(same_pgm(dump_of(r, "info.pgm"), dump_of(reference, "info.pgm"), reference.dir + "/info.pgm"));
        EXPECT_TRUE(same_pgm(dump_of(r, "plain.pgm"), want, reference.dir + "/plain.pgm"));
        EXPECT_EQ(file_of(r, "plain.pal"), want_palette);
    }
}

TEST(PictureArgument, VersionIsPrintedAndNothingStarts)
{
    RunResult r = run({"--version"}, {}, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "vesperix " VESPERIX_VERSION "\n");
}

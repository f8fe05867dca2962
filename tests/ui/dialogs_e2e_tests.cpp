// The information window and the file-name band, run from the binary
// through the File menu (320x200 layout: File title at (20, 10), its items
// eight pixels apart from y = 27: Save... 27, Memory 51; Save GIF at 27).
#include <string>
#include <sys/stat.h>

#include "support/e2e.h"

static bool exists(const std::string &path)
{
    // Any file that stat can see counts, whatever its kind.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(DialogsEndToEnd, InformationWindowIgnoresEscapeAndRightClicks)
{
    RunResult r = run_script("click 20 10\n"
                             "dump menu.pgm\n"
                             "click 20 51\n"   // Memory
                             "dump info.pgm\n"
                             "key ESC\n"
                             "click 150 90 right\n"
                             "dump still.pgm\n"
                             "key ENTER\n"
                             "dump after.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage menu, info, still, after;
    ASSERT_TRUE(read_pgm(r.dir + "/menu.pgm", &menu));
    ASSERT_TRUE(read_pgm(r.dir + "/info.pgm", &info));
    ASSERT_TRUE(read_pgm(r.dir + "/still.pgm", &still));
    ASSERT_TRUE(read_pgm(r.dir + "/after.pgm", &after));
    // The Memory window changes the screen, so its dump must differ from the open menu's.
    EXPECT_FALSE(info.pixels == menu.pixels) << "the window is up";
    // ESC and a right click at (150, 90) must leave the dump identical to the window as first
    // drawn.
    EXPECT_TRUE(same_pgm(still, info, r.dir + "/info.pgm")) << "ESC and a right click leave it up";
    EXPECT_TRUE(same_pgm(after, menu, r.dir + "/menu.pgm")) << "Enter closes it and gives back the screen";
}

TEST(DialogsEndToEnd, SaveNameKeepsThirtyFourCharactersAndGetsItsExtension)
{
    RunResult r = run_script("click 20 10\n"
                             "click 20 27\n"   // Save...
                             "click 20 27\n"   // Save GIF
                             "type abcdefghijklmnopqrstuvwxyz0123456789ABCD\n"
                             "key ENTER\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(exists(r.dir + "/abcdefghijklmnopqrstuvwxyz01234567.gif"));
}

TEST(DialogsEndToEnd, ExtensionReplacedFromTheFirstDot)
{
    RunResult r = run_script("click 20 10\n"
                             "click 20 27\n"
                             "click 20 27\n"
                             "type sky.x.pcx\n"
                             "key ENTER\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(exists(r.dir + "/sky.gif"));
    EXPECT_FALSE(exists(r.dir + "/sky.x.pcx"));
}

TEST(DialogsEndToEnd, EmptyOrAbandonedLineSavesNothing)
{
    // The three endings are: Enter on an empty line, ESC after typing, and a right click after
    // typing. In each case neither the name nor a bare ".gif" may be created.
    const char *endings[] = {"key BACKSPACE\nkey ENTER\n", "type sky\nkey ESC\n",
                             "type sky\nclick 100 100 right\n"};
    for (const char *ending : endings) {
        SCOPED_TRACE(ending);
        // The trailing dump gives the run one more step after the ending.
        RunResult r = run_script(std::string("click 20 10\nclick 20 27\nclick 20 27\n") + ending +
                                 "dump after.pgm\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(exists(r.dir + "/sky.gif"));
        EXPECT_FALSE(exists(r.dir + "/.gif"));
    }
}

TEST(DialogsEndToEnd, ExistingFileIsKeptWhenOverwriteIsRefused)
{
    RunOptions options;
    // The existing file causes the overwrite question, which ESC answers with NO.
    options.files = {{"sky.gif", "not a picture"}};
    RunResult r = run_script_with("click 20 10\n"
                                  "click 20 27\n"
                                  "click 20 27\n"
                                  "type sky\n"
                                  "key ENTER\n"
                                  "dump question.pgm\n"
                                  "key ESC\n",   // NO
                                  options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string content;
    ASSERT_TRUE(read_file(r.dir + "/sky.gif", &content));
    // The original bytes must be untouched.
    EXPECT_EQ(content, "not a picture");
}

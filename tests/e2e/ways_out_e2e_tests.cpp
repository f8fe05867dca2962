// Every way out of the program leaves the temporary directory and the
// current directory exactly as they were: the script's end (the close
// button's path) while a dialog holds a screen region on disk, Scale's disk
// error window over its scratch file, the stall stop and Quit with a clip
// held, Ctrl-Break. The far heap is kept small and EMS and XMS are off, so
// that each of these regions really is a file while the program waits.
//
// Also a file-size limit: a write past it fails as on a full disk and is
// reported so; the program goes on.
#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

const std::vector<std::string> spill_to_disk = {"--farheap-kb", "200", "--ems-kb", "0", "--xms-kb", "0"};

// At 640x480: the titles of the bar and the items of the pull-downs.
const std::string file_open_gif = "click 40 20\nclick 12 70\nclick 40 54\n";
const std::string set_color = "click 280 20\nclick 252 54\n";
const std::string oil = "click 400 20\nclick 348 182\nclick 348 134\n";
const std::string paint = "click 200 20\nclick 172 54\n";
// Clip -> Cut of the whole screen, back to the bar.
const std::string cut_all = "click 120 20\nclick 92 54\nclick 0 0\nclick 639 479\nclick 600 400 right\n";
// Tool -> Scale, a 200x100 source onto a 400x300 result: more than one
// image block holds, so it goes through the scratch file.
const std::string scale_large = "click 200 20\nclick 172 70\nclick 0 40\nclick 199 139\nclick 100 100\nclick 499 399\n";
// Color -> Cycle over the whole strip: it runs until a key, which never
// comes while the palette keeps changing.
const std::string cycle_for_ever = "click 280 20\nclick 300 86\nwait 100\nclick 300 20\nkey ESC\n";

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &n : names)
        out += n + " ";
    return out;
}

}  // namespace

TEST(WaysOut, EveryWayOutLeavesTempAndTheCurrentDirectoryAsTheyWere)
{
    struct Case {
        const char *name;
        const char *config;   // VESPERIX.CFG: UNDO BEFORE PAINT is the second number
        std::string script;
        long file_size_limit;
        int exit_code;
    } cases[] = {
        {"script end in the file picker", "4 0 2 0 0", file_open_gif, -1, 0},
        {"script end in the colour editor", "4 0 2 0 0", set_color, -1, 0},
        {"close at Oil's question", "4 0 2 0 0", oil + "close\n", -1, 0},
        {"script end in paint mode with UNDO BEFORE PAINT", "4 1 2 0 0", paint, -1, 0},
        {"script end at Scale's disk error window", "4 0 2 1 1", scale_large, 50000, 0},
        {"stall with a clip held", "4 0 2 0 0", cut_all + cycle_for_ever, -1, 3},
        {"Quit -> Yes with a clip held", "4 0 2 0 0", cut_all + "click 580 20\nclick 556 54\n", -1, 0},
        {"Ctrl-Break in the file picker", "4 0 2 0 0", file_open_gif + "break\n", -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string temp = make_temp_dir("vesperix-temp");
        ASSERT_FALSE(temp.empty());
        RunOptions options;
        options.args = spill_to_disk;
        options.files = {{"VESPERIX.CFG", c.config}};
        options.env = {{"TMP", temp}};
        options.file_size_limit = c.file_size_limit;
        RunResult r = run_script_with(c.script, options);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_EQ(joined(names_in(temp)), "");
        EXPECT_EQ(joined(names_in(r.dir)), "VESPERIX.CFG script.txt stderr.txt stdout.txt ");
    }
}

// Clip -> Cut of the whole screen into a spill file the limit cuts short:
// the write fails, Cut's own disk-error window says so (and no hardware
// window), and the program goes on to the Clip menu and a normal end.
TEST(WaysOut, AFileSizeLimitIsReportedAsAFullDisk)
{
    RunOptions options;
    options.args = spill_to_disk;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}};
    options.file_size_limit = 50000;   // the screen shots fit, the 307,200-byte clip does not
    RunResult r = run_script_with("click 120 20\nshot menu.png\nclick 92 54\nclick 0 0\nclick 639 479\n"
                                  "shot first.png\nkey ENTER\nshot after.png\n",
                                  options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Version"), std::string::npos) << "the closing box: a normal end\n" << r.out;
    RgbImage menu, first, after;
    ASSERT_TRUE(read_png_rgb(r.dir + "/menu.png", &menu));
    ASSERT_TRUE(read_png_rgb(r.dir + "/first.png", &first));
    ASSERT_TRUE(read_png_rgb(r.dir + "/after.png", &after));
    // Cut's own disk-error message over the middle of the screen, and no
    // other (a size limit is no hardware error): one ENTER and it is gone.
    long differing = 0;
    for (int y = 100; y < 380; y++)
        for (int x = 100; x < 540; x++)
            differing += memcmp(first.at(x, y), menu.at(x, y), 3) != 0;
    EXPECT_GT(differing, 1000) << "no message for the failed write";
    EXPECT_EQ(after.pixels, menu.pixels) << "back at the Clip menu";
    EXPECT_EQ(joined(names_in(r.dir)),
              "VESPERIX.CFG after.png first.png menu.png script.txt stderr.txt stdout.txt ")
        << "no clip file left";
}

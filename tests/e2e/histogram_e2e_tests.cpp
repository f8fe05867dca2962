// Area Histo and Point Histo through the binary's menus on a 640 x 480
// picture: the chart, the BINS file it saves, the readout window, and the
// picture given back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

const int W = 640, H = 480;
uint8_t pattern(int x, int y) { return (uint8_t)((x / 3 + y * 5 + (x * y) / 97) & 255); }

std::string make_pcx()
{
    return test_pcx(W, H, pattern);
}

// Opens the picture, closes the menus, then opens the bar and Enhance.
const std::string open_then_enhance =
    "click 30 20\nclick 40 70\nclick 40 70\nclick 324 55\nclick 271 295\n"
    "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n"
    "wait 100\ndump loaded.pgm\n"
    "click 5 300 right\nclick 400 20\n";
std::string enhance_item(int i) { return "click 360 " + std::to_string(54 + 16 * i) + "\n"; }
const std::string close_menus = "click 5 300 right\nclick 5 300 right\nwait 100\ndump after.pgm\n";

RunResult run(const std::string &script)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"picture.pcx", make_pcx()}};
    return run_script_with(script, options);
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

}  // namespace

TEST(HistogramMenus, AreaHistoDrawsSavesAndGivesBackThePicture)
{
    RunResult r = run(open_then_enhance + enhance_item(1) + "wait 100\ndump chart.pgm\n" +
                      "click 100 300\nkey S\ntype counts.txt\nkey ENTER\nwait 100\n" +
                      "click 5 300 right\n" + close_menus);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage loaded = dump_of(r, "loaded.pgm"), chart = dump_of(r, "chart.pgm"),
             after = dump_of(r, "after.pgm");
    ASSERT_EQ(loaded.width, W);
    EXPECT_TRUE(same_pgm(after, loaded, r.dir + "/loaded.pgm"));

    long bins[256] = {};
    for (int y = 0; y <= 165; y++)
        for (int x = 0; x <= 196; x++)
            bins[pattern(x, y)]++;
    std::string want = "VESPERIX\nHISTOGRAM BINS FOR DIMENSIONS:\nSTART X = 0\nSTART Y = 0\n"
                       "END X = 196\nEND Y = 165\nBINS FOLLOW:\n";
    char entry[32];
    for (int v = 0; v < 256; v++) {
        snprintf(entry, sizeof entry, "%-3d = %-5ld", v, bins[v]);
        want += entry;
        if (v % 4 == 3)
            want += "\n";
    }
    std::string content;
    ASSERT_TRUE(read_file(r.dir + "/counts.txt", &content));
    EXPECT_EQ(content, want);

    // On a 480-line screen the baseline is row 360 and the colour strip
    // lies 26..36 rows under it; the chart covers the upper left 640 x 400.
    for (int x = 0; x < 256; x++) {
        ASSERT_EQ(chart.at(x, 360), 255) << x;
        ASSERT_EQ(chart.at(x, 390), x) << x;
    }
    EXPECT_EQ(chart.at(400, 200), 0);
    EXPECT_EQ(chart.at(400, 450), loaded.at(400, 450)) << "below the chart area";
}

TEST(HistogramMenus, PointHistoShowsAWindowPerClickAndLeavesThePicture)
{
    RunResult r = run(open_then_enhance + enhance_item(2) + "click 300 300\nwait 100\ndump shown.pgm\n" +
                      "key ENTER\nclick 500 400 right\n" + close_menus);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage loaded = dump_of(r, "loaded.pgm"), shown = dump_of(r, "shown.pgm"),
             after = dump_of(r, "after.pgm");
    EXPECT_TRUE(same_pgm(after, loaded, r.dir + "/loaded.pgm"));
    // The information window's title band, white across (75..250, 59..69) x 2.
    long white = 0;
    for (int x = 160; x < 480; x++)
        white += shown.at(x, 120) == 255;
    EXPECT_GT(white, 200);
}

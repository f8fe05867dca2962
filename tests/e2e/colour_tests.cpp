// The Color menu's palette operations through the real binary at 640 x 480:
// a PCX made here is opened, then Re-Align, Make 16, Reduce and Cycle run
// from the menus, and the screen and palette dumps are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

const int W = 640, H = 480;

// An 8-bit PCX whose column x holds values[x % n], each byte coded alone.
// Palette entry i is (i & 63, (255 - i) / 4, (3i) & 63) in DAC terms.
std::string make_pcx(const std::vector<int> &values)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            pixels.push_back((uint8_t)values[(size_t)x % values.size()]);
    return test_pcx(W, H, pixels);
}

std::vector<uint8_t> file_entry(int i)
{
    return {(uint8_t)(i & 63), (uint8_t)((255 - i) / 4), (uint8_t)((i * 3) & 63)};
}

// Open PCX, CONTINUE, the menus closed, the bar opened again and Color.
const std::string open_then_color =
    "click 30 20\n"
    "click 40 70\n"
    "click 40 70\n"
    "click 324 55\n"
    "click 271 295\n"
    "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n"
    "palette loaded.pal\n"
    "dump loaded.pgm\n"
    "click 5 300 right\n"
    "click 280 20\n";
// Color menu items and the Reduce... submenu's, at x 300.
std::string item(int i) { return "click 300 " + std::to_string(54 + 16 * i) + "\n"; }
// The "Reduce Value" dialog's up arrow and DONE.
const std::string reduce_up = "click 342 165\n";
const std::string reduce_done = "click 230 215\n";
// Right clicks that leave the Color menu (2) or its Reduce... submenu (3)
// and the bar, so the image shows in its own colours.
std::string close_menus(int levels)
{
    std::string s;
    for (int i = 0; i < levels; i++)
        s += "click 5 300 right\n";
    return s;
}

RunResult run_on(const std::vector<int> &values, const std::string &script)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"picture.pcx", make_pcx(values)}};
    return run_script_with(open_then_color + script, options);
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

std::vector<uint8_t> palette_of(const RunResult &r, const std::string &name)
{
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(read_palette(r.dir + "/" + name, &rgb)) << name << "\n" << r.out << r.err;
    rgb.resize(768);
    return rgb;
}

std::vector<uint8_t> entry(const std::vector<uint8_t> &rgb, int i)
{
    return {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
}

}  // namespace

TEST(ColourMenus, RealignMovesTheUsedColoursToTheTop)
{
    RunResult r = run_on({0, 5, 9}, item(3) + "wait 100\nkey ENTER\nwait 100\n" + close_menus(2) +
                                        "dump after.pgm\npalette after.pal\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage after = dump_of(r, "after.pgm");
    ASSERT_EQ(after.width, W);
    EXPECT_EQ(after.at(0, 200), 0);
    EXPECT_EQ(after.at(1, 200), 254);
    EXPECT_EQ(after.at(2, 200), 255);
    EXPECT_EQ(after.at(637, 470), 254);
    std::vector<uint8_t> pal = palette_of(r, "after.pal");
    EXPECT_EQ(entry(pal, 254), file_entry(5));
    EXPECT_EQ(entry(pal, 255), file_entry(9));
    EXPECT_EQ(entry(pal, 1), file_entry(1));
    EXPECT_EQ(entry(pal, 5), file_entry(6)) << "unused entries close up in order";
    EXPECT_EQ(entry(pal, 8), file_entry(10));
}

TEST(ColourMenus, MakeSixteenAcceptedPacksGroupsIntoTheFirstEntries)
{
    RunResult r = run_on({0, 17, 40, 200, 255}, item(4) + item(1) + "wait 100\nkey ENTER\nwait 100\n" +
                                                    close_menus(3) + "dump after.pgm\npalette after.pal\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage after = dump_of(r, "after.pgm");
    ASSERT_EQ(after.width, W);
    const int want[5] = {0, 1, 2, 12, 15};
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(after.at(x, 300), want[x % 5]) << x;
    std::vector<uint8_t> pal = palette_of(r, "after.pal");
    // Group 1 (entries 16..31): red 16..31 averages to 23.
    EXPECT_EQ(pal[3 * 1], 23);
}

TEST(ColourMenus, ReduceRefusedGivesBackPictureAndPalette)
{
    RunResult r = run_on({0, 5, 6, 9, 130}, item(4) + item(0) + "wait 100\n" + reduce_done +
                                                "wait 100\nkey ESC\nwait 100\n" +
                                                close_menus(3) + "dump after.pgm\npalette after.pal\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage before = dump_of(r, "loaded.pgm"), after = dump_of(r, "after.pgm");
    EXPECT_TRUE(same_pgm(after, before, r.dir + "/loaded.pgm"));
    EXPECT_EQ(palette_of(r, "after.pal"), palette_of(r, "loaded.pal"));
}

TEST(ColourMenus, ReduceAcceptedMergesNeighbours)
{
    // Neighbouring entries differ by (+1, 0 or -1, +3): apart at the value 1,
    // near at 3, where each entry gives its pixels to the one above it.
    RunResult r = run_on({0, 5, 6, 9, 130}, item(4) + item(0) + "wait 100\n" + reduce_up +
                                                "wait 300\n" + reduce_up + "wait 300\n" +
                                                "shot dialog.png\n" + reduce_done +
                                                "wait 100\nkey ENTER\nwait 100\n" +
                                                close_menus(3) + "dump after.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage after = dump_of(r, "after.pgm");
    ASSERT_EQ(after.width, W);
    const int want[5] = {1, 6, 7, 10, 131};
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(after.at(x, 100), want[x % 5]) << x;
}

TEST(ColourMenus, CycleAnimatesAndStopsOnAKeyAfterAWait)
{
    RunResult r = run_on({0, 5, 9}, item(2) + "wait 100\nshot picker.png\nclick 300 20\n"
                                        "wait 300\npalette cycling.pal\nwait 10\nkey ESC\n"
                                        "wait 100\n" + close_menus(2) + "palette after.pal\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::vector<uint8_t> loaded = palette_of(r, "loaded.pal");
    std::vector<uint8_t> cycling = palette_of(r, "cycling.pal");
    EXPECT_NE(cycling, loaded);
    EXPECT_EQ(palette_of(r, "after.pal"), loaded);
}

TEST(ColourMenus, SetColorNudgesOneEntryAndBlockShiftsThemAll)
{
    // Set Color: swatch 21, red up twice, DONE; then Block: blue down, DONE.
    RunResult r = run_on({0, 21}, item(0) + "wait 100\nclick 28 28\nclick 284 39\nwait 100\n"
                                  "click 284 39\nwait 100\nshot editor.png\nclick 60 230\nwait 100\n" +
                                  item(1) + "wait 100\nclick 378 187\nwait 100\nclick 60 230\n"
                                  "wait 100\n" + close_menus(2) +
                                  "dump after.pgm\npalette after.pal\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::vector<uint8_t> pal = palette_of(r, "after.pal");
    std::vector<uint8_t> want = file_entry(21);
    want[0] += 2;
    want[2] -= 1;
    EXPECT_EQ(entry(pal, 21), want);
    for (int i : {1, 100, 254}) {
        std::vector<uint8_t> shifted = file_entry(i);
        if (shifted[2] > 0)
            shifted[2] -= 1;
        EXPECT_EQ(entry(pal, i), shifted) << i;
    }
    PgmImage before = dump_of(r, "loaded.pgm"), after = dump_of(r, "after.pgm");
    EXPECT_TRUE(same_pgm(after, before, r.dir + "/loaded.pgm")) << "the editor gives the picture back";
}

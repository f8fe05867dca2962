// Color -> Palette... -> Open... and Save... through the real binary: a
// ".pal" file is picked and installed, written back as ".pal" and ".map"
// under forced extensions, a short ".map" fills the rest with grey, and
// abandoning the picker closes the Open submenu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

// 640x480: Color at (280, 20); item i of a pull-down at column 15 at
// (246, 54 + 16 i); the picker's first file (after "." and "..") at
// (324, 55). Four right clicks close Open/Save, Palette, Color and the bar.
std::string item(int i) { return "click 246 " + std::to_string(54 + 16 * i) + "\n"; }
const std::string palette_menu = "click 280 20\n" + item(5);
const std::string close_all = "click 5 300 right\nclick 5 300 right\nclick 5 300 right\nclick 5 300 right\n";
const std::string config = "4 0 2 0 0";

std::string test_palette()
{
    std::string p;
    for (int i = 0; i < 256; i++) {
        p += (char)((i * 5 + 7) % 64);
        p += (char)((i * 11 + 30) % 64);
        p += (char)((i * 3 + 40) % 64);
    }
    return p;
}

}  // namespace

TEST(PaletteFilesEndToEnd, OpenPalThenSavePalAndMap)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", config}, {"colours.pal", test_palette()}};
    std::string script = palette_menu + item(9) + item(0) +   // Open... -> Open PAL
                         "click 324 55\n" + close_all + "palette loaded.pal\n" +
                         "click 5 300 right\n" + palette_menu + item(8) +   // Save...
                         item(0) + "type copy.gif\nkey ENTER\n" +           // Save PAL
                         item(1) + "type copy\nkey ENTER\n" +               // Save MAP
                         close_all + "palette after.pal\n";
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    std::string loaded, after, pal, map;
    ASSERT_TRUE(read_file(r.dir + "/loaded.pal", &loaded));
    ASSERT_TRUE(read_file(r.dir + "/after.pal", &after));
    EXPECT_EQ(loaded, test_palette()) << "entries 0 and 255 included once the menus are gone";
    EXPECT_EQ(after, test_palette());
    ASSERT_TRUE(read_file(r.dir + "/copy.pal", &pal));
    EXPECT_EQ(pal, test_palette()) << "saved with the image's 0 and 255, not black and white";
    ASSERT_TRUE(read_file(r.dir + "/copy.map", &map));
    std::string expected;
    std::string p = test_palette();
    for (int i = 0; i < 256; i++)
        expected += std::to_string(p[i * 3] * 4) + " " + std::to_string(p[i * 3 + 1] * 4) + " " +
                    std::to_string(p[i * 3 + 2] * 4) + "\n";
    EXPECT_EQ(map, expected);
    std::string gif;
    EXPECT_FALSE(read_file(r.dir + "/copy.gif", &gif));
}

TEST(PaletteFilesEndToEnd, OpenShortMapFillsTheRestWithGrey)
{
    std::string map;
    for (int i = 0; i < 16; i++)
        map += std::to_string(i * 16) + " 255 " + std::to_string(i) + " extra\n";
    RunOptions options;
    options.files = {{"VESPERIX.CFG", config}, {"short.map", map}};
    RunResult r = run_script_with(palette_menu + item(9) + item(1) + "click 324 55\n" + close_all +
                                      "palette loaded.pal\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<uint8_t> p;
    ASSERT_TRUE(read_palette(r.dir + "/loaded.pal", &p));
    ASSERT_EQ(p.size(), 768u);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(p[i * 3], i * 4) << i;
        EXPECT_EQ(p[i * 3 + 1], 63) << i;
        EXPECT_EQ(p[i * 3 + 2], i / 4) << i;
    }
    for (int i = 16; i < 256; i++)
        for (int c = 0; c < 3; c++)
            ASSERT_EQ(p[i * 3 + c], 40) << i;
}

TEST(PaletteFilesEndToEnd, AbandonedPickerClosesTheOpenSubmenu)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", config}, {"colours.pal", test_palette()}};
    RunResult r = run_script_with(palette_menu + "dump palette.pgm\n" + item(9) + item(0) +
                                      "click 600 450 right\n" + "dump after.pgm\n" + close_all +
                                      "palette unchanged.pal\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage palette, after;
    ASSERT_TRUE(read_pgm(r.dir + "/palette.pgm", &palette));
    ASSERT_TRUE(read_pgm(r.dir + "/after.pgm", &after));
    EXPECT_TRUE(same_pgm(after, palette, r.dir + "/palette.pgm"));
    std::string unchanged;
    ASSERT_TRUE(read_file(r.dir + "/unchanged.pal", &unchanged));
    EXPECT_NE(unchanged, test_palette());
}

// The flood fill through the binary: space bar in the menu bar -> paint
// mode -> "FLD FIL" -> FLOOD INFORMATION -> a click on the black start-up
// picture, at 320 x 200. The fill runs for a while on the program's clock,
// so each one is given time before the tool is ended.
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
const std::string right = "click 300 190 right\n";

// Option button centres of the dialog at 320 x 200.
std::string option(int row, int col) { return click_at((col - 2) * 8 + 2, (row - 1) * 8 + 3); }
const std::string fld_fil = click_at(74, 115);
const std::string continue_button = click_at(140, 115);

// From start-up: the menu bar, paint mode, the tool with the dialog choices,
// one fill at (200, 150), the tool and paint mode ended, the bar closed.
std::string fill_script(const std::string &choices)
{
    return right + right + "key SPACE\nwait 100\n" + fld_fil + "wait 100\n" + choices +
           continue_button + "wait 100\n" + click_at(200, 150) + "wait 5000\n" + right +
           "wait 100\n" + right + "wait 100\n" + right + "wait 100\ndump filled.pgm\n";
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

}  // namespace

TEST(FloodFillTool, RegularFillPaintsTheWholeBlackPictureWhite)
{
    RunResult r = run_script(fill_script(""));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage a = dump_of(r, "filled.pgm");
    ASSERT_EQ(a.width, 320);
    long not_white = 0;
    for (uint8_t p : a.pixels)
        not_white += p != 255;
    EXPECT_EQ(not_white, 0);
}

TEST(FloodFillTool, HorizontalGradientFromLowRunsAcrossTheScreen)
{
    // Gradient, Low, Shaggy off.
    RunResult r = run_script(fill_script(option(6, 18) + option(12, 17) + option(13, 17)));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage a = dump_of(r, "filled.pgm");
    ASSERT_EQ(a.width, 320);
    long wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            wrong += a.at(x, y) != (int)(x / 319.0 * 254 + 1);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(a.at(0, 0), 1);
    EXPECT_EQ(a.at(319, 199), 255);
}

// The flood fill through the binary: space bar in the menu bar -> paint
// mode -> "FLD FIL" -> FLOOD INFORMATION -> a click on the black start-up
// picture, at 320 x 200. The fill runs for a while on the program's clock,
// so each one is given time before the tool is ended. The gradient it
// paints is then the picture that "CPY" copies, as region copy and, with
// "PBR" on, as the picture brush.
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
// one fill at (200, 150) and the tool ended; still in paint mode.
std::string fill_in_paint_mode(const std::string &choices)
{
    return right + right + "key SPACE\nwait 100\n" + fld_fil + "wait 100\n" + choices +
           continue_button + "wait 100\n" + click_at(200, 150) + "wait 5000\n" + right +
           "wait 100\n";
}
// Paint mode left, the bar closed, the screen dumped.
const std::string leave_and_dump = right + "wait 100\n" + right + "wait 100\ndump filled.pgm\n";

std::string fill_script(const std::string &choices) { return fill_in_paint_mode(choices) + leave_and_dump; }

// Gradient, Low, Shaggy off: column x holds x / 319 * 254 + 1.
const std::string plain_gradient = option(6, 18) + option(12, 17) + option(13, 17);
int gradient_at(int x) { return (int)(x / 319.0 * 254 + 1); }

const std::string cpy = click_at(63, 93);
const std::string pbr = click_at(85, 93);

// Choosing the rectangle (x1, y1)-(x2, y2): one corner, then the other.
std::string choose(int x1, int y1, int x2, int y2)
{
    return click_at(x1, y1) + "move " + std::to_string(x2) + " " + std::to_string(y2) + "\n" +
           click_at(x2, y2) + "wait 100\n";
}
std::string move_to(int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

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
    RunResult r = run_script(fill_script(plain_gradient));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage a = dump_of(r, "filled.pgm");
    ASSERT_EQ(a.width, 320);
    long wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            wrong += a.at(x, y) != gradient_at(x);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(a.at(0, 0), 1);
    EXPECT_EQ(a.at(319, 199), 255);
}

// Region copy of (200, 50)-(249, 99) left at (100, 120), then the picture
// brush of (250, 10)-(259, 19) put down at (20, 150), moved to (40, 150)
// and lifted: two stamps.
TEST(CopyTool, RegionCopyAndPictureBrushOverTheGradient)
{
    RunResult r = run_script(fill_in_paint_mode(plain_gradient) + cpy + "wait 100\n" +
                             choose(200, 50, 249, 99) + move_to(100, 120) + click_at(100, 120) +
                             "wait 100\n" + right + "wait 100\n" + right + "wait 100\n" + pbr +
                             "wait 100\n" + cpy + "wait 100\n" + choose(250, 10, 259, 19) +
                             move_to(20, 150) + click_at(20, 150) + move_to(40, 150) +
                             "wait 100\nclick 40 150 right\nwait 100\n" + right + "wait 100\n" +
                             right + "wait 100\n" + leave_and_dump);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage a = dump_of(r, "filled.pgm");
    ASSERT_EQ(a.width, 320);
    long wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            int want = gradient_at(x);
            if (x >= 100 && x <= 149 && y >= 120 && y <= 169)
                want = gradient_at(x + 100);
            if (y >= 150 && y <= 159 && ((x >= 20 && x <= 29) || (x >= 40 && x <= 49)))
                want = gradient_at(x >= 40 ? x + 210 : x + 230);
            wrong += a.at(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}

// Script lines land only when the program waits for input, never inside a
// long operation that polls the mouse while it reads pixels and paints
// nothing: a flood fill of a comb whose spans far outnumber the fill's
// span stack, and Melt on a picture of random values (most drops move
// nothing). Each is followed directly by `dump` and a right click; the
// dump must show the finished picture and the click must do what it does
// after the operation, exactly as in a run that gives the operation a
// virtual hour first.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

const int W = 640, H = 480;
const std::string right = "click 5 300 right\n";

// Open PCX (the picker's first file), CONTINUE, the menus and the bar closed.
const std::string open_picture = "click 30 20\nclick 40 70\nclick 40 70\n"
                                 "click 324 55\nclick 271 295\n" +
                                 right + right + right;

// A comb of colour 0 in a wall of colour 1, clear of the paint tool box:
// a spine along the top and 196 teeth, one pixel wide, down to y 460.
bool in_comb(int x, int y)
{
    if (x < 240 || x > 630 || y < 20 || y > 460)
        return false;
    return y <= 23 || (x - 240) % 2 == 0;
}

std::string comb_pcx()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            pixels.push_back(in_comb(x, y) ? 0 : 1);
    return test_pcx(W, H, pixels);
}

std::string random_pcx()
{
    std::vector<uint8_t> pixels;
    uint32_t state = 12345;
    for (int i = 0; i < W * H; i++) {
        state = state * 1103515245u + 12345u;
        pixels.push_back((uint8_t)(state >> 16));
    }
    return test_pcx(W, H, pixels);
}

struct Case {
    const char *name;
    std::string picture;
    std::string start;   // from the plain picture to the operation running
    std::string after;   // what the right click is followed by
};

RunResult run_case(const Case &c, const std::string &between)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"picture.pcx", c.picture}};
    return run_script_with(open_picture + c.start + between + "dump busy.pgm\n" + right +
                               "wait 100\n" + c.after + "dump after.pgm\n",
                           options);
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

}  // namespace

TEST(QuietDelivery, LinesWaitForTheEndOfOperationsThatPaintNothingForAWhile)
{
    // Paint mode, "FLD FIL", CONTINUE with the regular fill, a click into
    // the comb's spine; the right click ends the tool, the next one paint mode.
    Case fill = {"comb fill", comb_pcx(),
                 right + "key SPACE\nclick 148 230\nclick 280 230\n"
                         "click 400 21\n",
                 right};
    // Enhance -> "Effects..." -> Melt; the right click answers its question.
    Case melt = {"melt", random_pcx(), right + "click 410 20\nclick 348 182\nclick 348 102\n", ""};
    for (const Case &c : {fill, melt}) {
        SCOPED_TRACE(c.name);
        RunResult direct = run_case(c, "");
        ASSERT_EQ(direct.exit_code, 0) << direct.out << direct.err;
        RunResult given_time = run_case(c, "wait 3600000\n");
        ASSERT_EQ(given_time.exit_code, 0) << given_time.out << given_time.err;
        PgmImage busy = dump_of(direct, "busy.pgm"), done = dump_of(given_time, "busy.pgm");
        EXPECT_TRUE(same_pgm(busy, done, given_time.dir + "/busy.pgm"));
        PgmImage after = dump_of(direct, "after.pgm"), after_done = dump_of(given_time, "after.pgm");
        EXPECT_TRUE(same_pgm(after, after_done, given_time.dir + "/after.pgm"));
        if (c.name == fill.name) {
            // Every pixel of the comb is painted, in one colour.
            long left = 0;
            uint8_t colour = done.at(400, 21);
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    left += in_comb(x, y) && done.at(x, y) != colour;
            EXPECT_NE(colour, 0);
            EXPECT_EQ(left, 0);
        } else {
            // The question after the effect is up: its box is mostly black.
            long black = 0, all = 0;
            for (int y = 125; y <= 245; y++)
                for (int x = 160; x <= 490; x++, all++)
                    black += done.at(x, y) == 0;
            EXPECT_GT(black, all / 2);
        }
    }
}

// File -> Open PRF and File -> Save PRF through the real binary: a PRF
// with the header is drawn at the lower left corner without questions, a
// marked rectangle is saved back to the same bytes, and a file without the
// header is drawn after the size dialog and the variant menu.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

namespace {

const int W = 100, H = 50;

uint8_t pattern(int x, int y) { return (uint8_t)((x / 10 * 17 + y / 7 * 29) & 255); }

std::string make_prf()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            pixels.push_back(pattern(x, y));
    return test_prf(W, H, pixels);
}

// 640x480: File at (30, 20), column 0 items at (40, 54 + 16 i); the
// picker's files from (324, 55) down by 16; the size dialog's DONE at
// (190, 215).
const std::string close_three = "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n";
const std::string open_prf = "click 30 20\nclick 40 70\nclick 40 86\n";
const std::string config = "4 0 2 0 0";

}  // namespace

TEST(PrfEndToEnd, OpenDrawsAtTheLowerLeftAndSaveWritesTheSameFile)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", config}, {"pic.prf", make_prf()}};
    std::string script = open_prf + "click 324 55\n" + close_three + "dump loaded.pgm\n" +
                         "click 5 300 right\n" +
                         "click 30 20\nclick 40 54\nclick 40 86\n" +   // Save... -> Save PRF
                         "type out.gif\nkey ENTER\n" +
                         "click 0 430\nclick 99 479\n" +              // the rectangle
                         "click 190 215\n" +                          // DONE
                         "dump saved.pgm\n" + close_three;
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    PgmImage loaded;
    ASSERT_TRUE(read_pgm(r.dir + "/loaded.pgm", &loaded));
    ASSERT_EQ(loaded.width, 640);
    ASSERT_EQ(loaded.height, 480);
    long wrong = 0, outside = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            if (x < W && y >= 480 - H)
                wrong += loaded.at(x, y) != pattern(x, y - (480 - H));
            else
                outside += loaded.at(x, y) != 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0);

    std::string out;
    ASSERT_TRUE(read_file(r.dir + "/out.prf", &out));
    EXPECT_EQ(out, make_prf());

    // The save gave the screen back: the picture, and the bar with the
    // Save submenu again above it.
    PgmImage saved;
    ASSERT_TRUE(read_pgm(r.dir + "/saved.pgm", &saved));
    for (int y = 480 - H; y < 480; y++)
        for (int x = 0; x < W; x++)
            ASSERT_EQ(saved.at(x, y), loaded.at(x, y)) << x << "," << y;
}

TEST(PrfEndToEnd, FileWithoutHeaderAsksForSizeAndVariant)
{
    // Loaded first: pic.prf sets the remembered size to 100 x 50; bare.prf
    // (listed first) then offers 100 x 50 and is read as plain runs.
    std::string bare = {(char)200, (char)30, (char)201, (char)255};
    RunOptions options;
    options.files = {{"VESPERIX.CFG", config}, {"pic.prf", make_prf()}, {"bare.prf", bare}};
    std::string script = open_prf + "click 324 71\n" + close_three +   // pic.prf
                         "click 5 300 right\n" + open_prf + "click 324 55\n" +  // bare.prf
                         "click 190 215\n" +     // DONE at 100 x 50
                         "click 40 54\n" +       // "Pixel Run Format"
                         close_three + "dump bare.pgm\n";
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage a;
    ASSERT_TRUE(read_pgm(r.dir + "/bare.pgm", &a));
    // 30 of 200, then 70 of 201 finish the bottom row and 185 more fill row
    // 478 and 85 pixels of row 477; the rest of pic.prf's picture is left.
    for (int x = 0; x < W; x++) {
        EXPECT_EQ(a.at(x, 479), x < 30 ? 200 : 201) << x;
        EXPECT_EQ(a.at(x, 478), 201) << x;
        EXPECT_EQ(a.at(x, 477), x < 85 ? 201 : pattern(x, 47)) << x;
    }
    EXPECT_EQ(a.at(5, 476), pattern(5, 46));
}

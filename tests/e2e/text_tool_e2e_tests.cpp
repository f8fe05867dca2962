// Fat bits and the lettering buttons through the binary: space bar in the
// menu bar -> paint mode at 320 x 200 on the black start-up picture ->
// "FAT BIT", "Add", "PCK" or "SZE" -> the tool -> right clicks back to the
// plain view, where the picture is dumped.
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
const std::string right = "click 300 190 right\nwait 100\n";
const std::string enter_paint = right + right + "key SPACE\nwait 100\n";
const std::string leave_paint = right + right + "wait 100\ndump out.pgm\n";

// Tool box buttons at 320 x 200.
const std::string add_button = click_at(63, 50) + "wait 100\n";
const std::string pck_button = click_at(63, 60) + "wait 100\n";
const std::string sze_button = click_at(63, 72) + "wait 100\n";
const std::string fat_button = click_at(74, 82) + "wait 100\n";

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

// Pixels that are not black, and their bounding box.
struct Lit {
    long count = 0;
    int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
};

Lit lit_pixels(const PgmImage &a)
{
    Lit l;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (a.at(x, y) != 0) {
                l.count++;
                l.x1 = std::min(l.x1, x);
                l.y1 = std::min(l.y1, y);
                l.x2 = std::max(l.x2, x);
                l.y2 = std::max(l.y2, y);
            }
    return l;
}

}  // namespace

TEST(FatBitsTool, DonePaintsOneFatPixelAndCancelNone)
{
    // Box at (200, 120); fat pixel (2, 3) is screen pixel (202, 123).
    const std::string edit = click_at(200, 120) + "wait 100\n" + click_at(9, 14) + "wait 100\n";
    RunResult done = run_script(enter_paint + fat_button + edit + click_at(30, 153) + "wait 100\n" +
                                right + leave_paint);
    ASSERT_EQ(done.exit_code, 0) << done.out << done.err;
    PgmImage a = dump_of(done, "out.pgm");
    ASSERT_EQ(a.width, 320);
    Lit l = lit_pixels(a);
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(a.at(202, 123), 255);

    RunResult cancel = run_script(enter_paint + fat_button + edit + click_at(80, 153) +
                                  "wait 100\n" + right + leave_paint);
    ASSERT_EQ(cancel.exit_code, 0) << cancel.out << cancel.err;
    EXPECT_EQ(lit_pixels(dump_of(cancel, "out.pgm")).count, 0);
}

TEST(TextTool, TypedLineStaysAndBackspaceTakesBackItsCharacter)
{
    // Default font, size 1: "Hi" then "x" rubbed out covers at most 16 x 8
    // pixels from (150, 100).
    std::string typing = click_at(150, 100) + "wait 100\n" + "key H\nwait 100\nkey i\nwait 100\n" +
                         "key x\nwait 100\nkey BACKSPACE\nwait 100\nkey ESC\nwait 100\n";
    RunResult r = run_script(enter_paint + add_button + typing + right + leave_paint);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    Lit l = lit_pixels(dump_of(r, "out.pgm"));
    EXPECT_GT(l.count, 10);
    EXPECT_GE(l.x1, 150);
    EXPECT_LE(l.x2, 150 + 15);
    EXPECT_GE(l.y1, 100);
    EXPECT_LE(l.y2, 107);
}

TEST(TextTool, PickedFontAndSizeMakeBiggerLetters)
{
    // "SZE" -> size 3 (box (5, 96)-(27, 124)); "PCK" -> triplex (second box);
    // then one "H" at (100, 60): far taller than the 8-pixel default.
    std::string pick = sze_button + click_at(15, 100) + "wait 100\n" + right + pck_button +
                       click_at(15, 75) + "wait 100\n" + right;
    std::string typing = add_button + click_at(100, 60) + "wait 100\nkey H\nwait 100\nkey ESC\n" +
                         "wait 100\n" + right;
    RunResult r = run_script(enter_paint + pick + typing + leave_paint);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    Lit l = lit_pixels(dump_of(r, "out.pgm"));
    EXPECT_GT(l.count, 0);
    EXPECT_GE(l.x1, 100);
    EXPECT_GE(l.y1, 60);
    EXPECT_GT(l.y2 - l.y1, 15);
}

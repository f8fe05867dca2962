// Tool -> "Twirls...", "Scale", "Zoom X 2" through the binary's menus, on
// the white dots that a HalfTone of the black start-up screen leaves.
#include <string>

#include <gtest/gtest.h>

#include "machine/dos.h"
#include "support/e2e.h"

namespace {

std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string title(int x) { return click_at(x, 10); }
// Text cell to pixel: column 10, item 5 gives a click at (86, 67), inside that item's row.
std::string item(int column, int i) { return click_at(column * 8 + 6, (3 + i) * 8 + 3); }
std::string dump(const std::string &name) { return "wait 100\ndump " + name + "\n"; }
// Right click away from the menus at the bottom right; each one closes one level of menu or view.
const std::string right = "click 300 190 right\n";
// Two clicks that give an operation the opposite corners of a rectangle.
std::string mark(int x1, int y1, int x2, int y2) { return click_at(x1, y1) + click_at(x2, y2); }

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

// Color -> Palette... -> HalfTone, accepted, then the plain view.
const std::string halftone_dots = title(140) + item(15, 5) + item(15, 1) + "key ENTER\n" + right +
                                  right + right;
// From the plain view, a right click brings the bar back before the Tool title is clicked.
const std::string tool = right + title(110);
// From the plain view: Tool -> "Twirls..." -> item i; `work` is what the
// operation is given; back to the plain view.
std::string twirl(int i, const std::string &work)
{
    // The three right clicks unwind the Twirls submenu, the Tool menu and the bar, in that order.
    return tool + item(10, 5) + item(10, i) + work + right + right + right;
}

// Compares only over the shorter of the two pixel vectors, so images of unequal size are matched
// on their common prefix.
long count_differences(const PgmImage &a, const PgmImage &b)
{
    long n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); i++)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

}  // namespace

TEST(TwirlsMenu, SpinMirrorAndFlipMoveTheDots)
{
    RunResult r = run_script(halftone_dots + dump("dots.pgm") +
                             twirl(1, mark(0, 30, 100, 80) + right) + dump("spun.pgm") +
                             twirl(0, mark(0, 30, 100, 80) + item(18, 1) + right) +
                             dump("mirrored.pgm") +
                             twirl(2, mark(150, 20, 300, 150) + mark(150, 20, 300, 150) + right) +
                             dump("flipped.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage dots = dump_of(r, "dots.pgm"), spun = dump_of(r, "spun.pgm"),
             mirrored = dump_of(r, "mirrored.pgm"), flipped = dump_of(r, "flipped.pgm");
    ASSERT_EQ(spun.width, 320);
    long wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            // Spin reflects columns 0..100 in place: pixel x takes the dot at 100 - x, so x 0
            // takes column 100.
            bool inside = x <= 100 && y >= 30 && y <= 80;
            wrong += spun.at(x, y) != (inside ? dots.at(100 - x, y) : dots.at(x, y));
            // The mirror lands right of the source: x 101 takes spun column 100 and x 201 takes
            // column 0.
            bool image = x >= 101 && x <= 201 && y >= 30 && y <= 80;
            wrong += mirrored.at(x, y) != (image ? spun.at(201 - x, y) : spun.at(x, y));
        }
    EXPECT_EQ(wrong, 0);
    // Makes sure the spin moved some dot, so the exact checks above cannot pass on an unchanged
    // picture.
    EXPECT_GT(count_differences(spun, dots), 0);
    EXPECT_EQ(count_differences(flipped, mirrored), 0);
}

TEST(ToolMenu, ScaleRotateAndZoomFromTheMenus)
{
    // Tool -> "Scale", "Zoom X 2" close the Tool menu's rounds with two
    // right clicks; Twirls -> "Rotate" with three.
    RunResult r = run_script(
        halftone_dots + dump("dots.pgm") +
        tool + item(10, 1) + mark(0, 0, 79, 49) + mark(160, 100, 319, 199) + right + right +
        dump("scaled.pgm") +
        twirl(3, mark(20, 20, 69, 39) + right) + dump("turned.pgm") +
        tool + item(10, 2) + "move 60 50\n" + click_at(60, 50) + click_at(60, 50) +
        "move 90 70\n" + "click 90 70 right\n" + right + right + dump("zoomed.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage dots = dump_of(r, "dots.pgm"), scaled = dump_of(r, "scaled.pgm"),
             turned = dump_of(r, "turned.pgm"), zoomed = dump_of(r, "zoomed.pgm");
    ASSERT_EQ(zoomed.width, 320);

    long outside = 0, whites = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            // The lower right quadrant is the scale's destination, (160, 100)-(319, 199); only its
            // white dots are counted, and everything else must match the dots.
            if (x >= 160 && y >= 100)
                whites += scaled.at(x, y) == 255;
            else
                outside += scaled.at(x, y) != dots.at(x, y);
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(scaled.at(160, 100), 255) << "the source's corner dot";
    EXPECT_GE(whites, 20) << "20 dots in the source, each seen at least once";
    EXPECT_LE(whites, 80);

    long wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            uint8_t want = scaled.at(x, y);
            // Rotate turns the 50 x 20 source (20, 20)-(69, 39) into a 20 x 50 area: turned (20,
            // 20) takes scaled (69, 20), and turned (39, 20) takes scaled (69, 39).
            if (x >= 20 && x <= 39 && y >= 20 && y <= 69)
                want = scaled.at(69 - (y - 20), 20 + (x - 20));
            wrong += turned.at(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);

    wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            wrong += zoomed.at(x, y) != turned.at(60 + x / 2, 50 + y / 2);
    EXPECT_EQ(wrong, 0) << "the kept enlargement fills the screen";
}

// Tool -> Terrain and Tool -> Plasma through the binary's menus, on the
// black start-up screen at 320x200.
//
// The Tool title lies at x 83-123 of the bar and its items in column 10;
// DONE of the colour range picker at (268, 4)-(306, 18). The headless
// clock is virtual, so a script repeats exactly, and its calendar seconds
// move on only as virtual time passes.
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string tool_item(int i) { return click_at(100, 10) + click_at(10 * 8 + 6, (3 + i) * 8 + 3); }
// The pointer is parked above the rows the tests compare.
std::string dump(const std::string &name) { return "move 250 30\nwait 100\ndump " + name + "\n"; }
const std::string done = click_at(285, 10);
const std::string terrain_item = tool_item(6);
const std::string plasma_item = tool_item(7);

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

// Pixels that differ in rows y1..y2, inside and outside columns x1..x2.
void differences(const PgmImage &a, const PgmImage &b, int x1, int y1, int x2, int y2, long *inside,
                 long *outside)
{
    *inside = *outside = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = 0; x < a.width; x++)
            if (a.at(x, y) != b.at(x, y))
                (x >= x1 && x <= x2 ? *inside : *outside) += 1;
}

// The terrain on the area (10, 60)-(200, 90) after `before` ms of waiting.
// Its whole projection stays on the screen: the script runner hands over
// its next step once the program polls ten times without drawing, which a
// landscape running off the screen would do before it is finished.
std::string terrain_script(int before)
{
    return "wait " + std::to_string(before) + "\n" + dump("before.pgm") + terrain_item +
           click_at(10, 60) + click_at(200, 90) + done + dump("after.pgm") + "move 250 40\n" +
           dump("later.pgm");
}

}  // namespace

TEST(GeneratorMenus, TerrainDrawsOnlyInItsTwoColours)
{
    RunResult r = run_script(terrain_script(0));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage before = dump_of(r, "before.pgm"), after = dump_of(r, "after.pgm"),
             later = dump_of(r, "later.pgm");
    EXPECT_TRUE(same_pgm(later, after, r.dir + "/after.pgm")) << "drawn to its end before the dump";
    long strokes = 0, other = 0;
    // Below the Tool menu, where only the terrain can have drawn.
    for (int y = 100; y < after.height; y++)
        for (int x = 0; x < after.width; x++) {
            if (after.at(x, y) == before.at(x, y))
                continue;
            int v = after.at(x, y);
            strokes += v == 255;
            other += v != 255 && v != 1;
        }
    EXPECT_GT(strokes, 1000);
    EXPECT_EQ(other, 0) << "strokes in 255, sea pixels in 1, nothing else";
}

TEST(GeneratorMenus, TerrainChangesWithTheClockAndRepeatsWithoutIt)
{
    RunResult a = run_script(terrain_script(0)), b = run_script(terrain_script(0)),
              c = run_script(terrain_script(5000));
    ASSERT_EQ(a.exit_code, 0) << a.out << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.out << b.err;
    ASSERT_EQ(c.exit_code, 0) << c.out << c.err;
    PgmImage pa = dump_of(a, "after.pgm"), pb = dump_of(b, "after.pgm"), pc = dump_of(c, "after.pgm");
    EXPECT_TRUE(same_pgm(pb, pa, a.dir + "/after.pgm"));
    long inside, outside;
    differences(pc, pa, 0, 100, pa.width - 1, pa.height - 1, &inside, &outside);
    EXPECT_GT(inside, 100) << "five seconds later the landscape is another";
}

TEST(GeneratorMenus, PlasmaFillsOnlyItsArea)
{
    // Clear of the Tool menu, which is drawn again over the picture.
    RunResult r = run_script(dump("before.pgm") + plasma_item + click_at(140, 110) +
                             click_at(310, 190) + done + dump("after.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage before = dump_of(r, "before.pgm"), after = dump_of(r, "after.pgm");
    long inside, outside;
    differences(after, before, 140, 110, 310, 190, &inside, &outside);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside, 171L * 81L) << "every pixel of the black area computed";
    for (int y = 110; y <= 190; y++)
        for (int x = 140; x <= 310; x++)
            ASSERT_TRUE(after.at(x, y) >= 1 && after.at(x, y) <= 254) << x << " " << y;
    differences(after, before, 0, 191, after.width - 1, after.height - 1, &inside, &outside);
    EXPECT_EQ(inside + outside, 0);
}

TEST(GeneratorMenus, CancelledGeneratorsLeaveThePictureAlone)
{
    struct Case {
        const char *name;
        std::string steps;
    } cases[] = {
        {"terrain, right click for the corner", terrain_item + "click 200 150 right\n"},
        {"terrain, right click in the picker",
         terrain_item + click_at(10, 60) + click_at(200, 90) + "click 200 150 right\n"},
        {"plasma, right click for the corner", plasma_item + "click 200 150 right\n"},
        {"plasma, right click in the picker",
         plasma_item + click_at(140, 110) + click_at(310, 190) + "click 200 150 right\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_script(dump("before.pgm") + c.steps + dump("after.pgm"));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        PgmImage before = dump_of(r, "before.pgm"), after = dump_of(r, "after.pgm");
        long inside, outside;
        differences(after, before, 0, 100, after.width - 1, after.height - 1, &inside, &outside);
        EXPECT_EQ(inside + outside, 0);
    }
}

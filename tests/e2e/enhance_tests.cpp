// Filters, colour maps and the File menu's Set Pref, Memory and About
// through the binary's menus. A HalfTone of the black start-up screen gives
// a sparse pattern of white dots to filter.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "machine/display.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"

namespace {

std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string title(int x) { return click_at(x, 10); }
std::string item(int column, int i) { return click_at(column * 8 + 6, (3 + i) * 8 + 3); }
std::string dump(const std::string &name) { return "wait 100\ndump " + name + "\n"; }
const std::string right = "click 300 190 right\n";

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

// Color -> Palette... -> HalfTone, accepted, then back to the plain view.
const std::string halftone_dots = title(140) + item(15, 5) + item(15, 1) + "key ENTER\n" + right +
                                  right + right;
// Enhance -> Filters... -> item i.
std::string filter(int i) { return "click 300 190 right\n" + title(200) + item(21, 7) + item(21, i); }

// Pixels that differ inside and outside the Work Area (0, 0)-(196, 165).
void differences(const PgmImage &a, const PgmImage &b, long *inside, long *outside)
{
    *inside = *outside = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (a.at(x, y) != b.at(x, y))
                (x <= 196 && y <= 165 ? *inside : *outside) += 1;
}

}  // namespace

TEST(EnhanceMenus, HalftoneOfBlackLeavesOneDotPerBlock)
{
    RunResult r = run_script(halftone_dots + dump("dots.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage dots = dump_of(r, "dots.pgm");
    long whites = 0;
    for (uint8_t v : dots.pixels)
        whites += v == 255;
    EXPECT_EQ(whites, 320 / 16 * (200 / 16) + 320 / 16 * 1) << "threshold 0 sits at (0, 0) of each block";
    EXPECT_EQ(dots.at(0, 0), 255);
    EXPECT_EQ(dots.at(16, 16), 255);
}

TEST(EnhanceMenus, RefusedFilterRestoresAndAcceptedFilterChangesOnlyTheWorkArea)
{
    for (int i : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(i);
        RunResult r = run_script(halftone_dots + dump("dots.pgm") + filter(i) + "key ESC\n" + right +
                                 right + right + dump("refused.pgm") + filter(i) + "key ENTER\n" +
                                 right + right + right + dump("accepted.pgm"));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        PgmImage dots = dump_of(r, "dots.pgm"), refused = dump_of(r, "refused.pgm"),
                 accepted = dump_of(r, "accepted.pgm");
        EXPECT_TRUE(same_pgm(refused, dots, r.dir + "/dots.pgm"));
        long inside, outside;
        differences(accepted, dots, &inside, &outside);
        EXPECT_EQ(outside, 0);
        // Sharpen and Lplcian keep isolated dots as they are; the others move them.
        if (i >= 3) {
            EXPECT_GT(inside, 0);
        }
    }
}

TEST(EnhanceMenus, BoostDialogChangesTheMenuText)
{
    // The up arrow of "Adjust Boost Level" at row 11, column 21, then DONE.
    RunResult r = run_script(title(200) + item(21, 7) + dump("before.pgm") + item(21, 8) +
                             click_at(19 * 8 + 4, 10 * 8 + 3) + click_at(12 * 8 + 10, 13 * 8 + 2) +
                             dump("after.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage before = dump_of(r, "before.pgm"), after = dump_of(r, "after.pgm");
    long changed = 0;
    for (int y = (3 + 8) * 8; y < (3 + 9) * 8; y++)
        for (int x = 168; x < 260; x++)
            changed += before.at(x, y) != after.at(x, y);
    EXPECT_GT(changed, 0) << "\"Boost=1.0\" became \"Boost=1.1\"";
}

// Holding an arrow of the two Filters dialogs repeats its step until the
// bound; the figure is compared with the same text drawn here.
class HeldArrows : public UiTest {};

TEST_F(HeldArrows, RepeatUntilTheirBounds)
{
    struct Case {
        const char *name;
        int dialog_item;        // in the Filters submenu
        int arrow_x, arrow_y;   // screen pixel on the arrow
        int hold_ms;
        int row, col, cells;    // where the figure is written
        const char *want;
    } cases[] = {
        {"boost up", 8, 154, 81, 30000, 10, 21, 5, "9.1"},
        {"boost down", 8, 154, 89, 30000, 10, 21, 5, "-9.2"},
        {"kernel corner up", 7, 74, 57, 30000, 7, 10, 3, "99 "},
        {"kernel centre down", 7, 106, 89, 40000, 10, 14, 3, "-99"},
    };
    start_mode(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_script(title(200) + item(21, 7) + item(21, c.dialog_item) + "move " +
                                 std::to_string(c.arrow_x) + " " + std::to_string(c.arrow_y) +
                                 "\npress\nwait " + std::to_string(c.hold_ms) +
                                 "\nrelease\n" + dump("held.pgm"));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        PgmImage held = dump_of(r, "held.pgm");
        memset(display.pixels, 0, 320 * 200);
        text_at(c.row, c.col, c.want);
        long differ = 0;
        for (int y = c.row * 8; y < c.row * 8 + 8; y++)
            for (int x = c.col * 8; x < (c.col + c.cells) * 8 - 1; x++)
                differ += held.at(x, y) != display.pixels[y * 320 + x];
        EXPECT_EQ(differ, 0) << "the figure is not \"" << c.want << "\"";
    }
}

TEST(FileMenu, SetPrefSaveWritesTheConfiguration)
{
    // File -> Set Pref, then SAVE (row 19, column 15 at 320x200).
    RunResult r = run_script(title(20) + dump("bar.pgm") + item(0, 5) + click_at(118, 147) +
                             dump("after.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string content;
    ASSERT_TRUE(read_file(r.dir + "/VESPERIX.CFG", &content));
    EXPECT_EQ(content, "4 0 0 1 1");
}

TEST(FileMenu, MemoryAndAboutGiveBackTheScreen)
{
    RunResult r = run_script(title(20) + dump("menu.pgm") + item(0, 3) + dump("memory.pgm") +
                             "key ENTER\n" + item(0, 4) + dump("about.pgm") + "click 5 190\n" +
                             dump("after.pgm"),
                             {"--ems-kb", "0", "--xms-kb", "0"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage menu = dump_of(r, "menu.pgm"), memory = dump_of(r, "memory.pgm"),
             about = dump_of(r, "about.pgm"), after = dump_of(r, "after.pgm");
    EXPECT_FALSE(same_pgm(memory, menu, r.dir + "/menu.pgm"));
    EXPECT_EQ(about.at(80, 10), 255) << "the About frame";
    EXPECT_EQ(about.at(250, 160), 255);
    EXPECT_TRUE(same_pgm(after, menu, r.dir + "/menu.pgm"));
}

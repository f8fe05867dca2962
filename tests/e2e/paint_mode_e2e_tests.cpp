// Paint mode through the binary: Tool -> "Paint..." lays the tool box over
// the picture, its buttons and the picture answer clicks, and a right click
// gives the screen back (asking first when "UNDO BEFORE PAINT" is on).
#include <string>

#include "support/e2e.h"

namespace {

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage image;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &image)) << name;
    return image;
}

RunResult run_640(const std::string &script, const char *config)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", config}};
    return run_script_with(script, options);
}

TEST(PaintModeE2e, ToolBoxAnswersClicksAndLeavingGivesTheScreenBack)
{
    // Tool title, then its first item "Paint...", in 640x480 pixels.
    RunResult r = run_640(std::string("click 200 20\ndump menu.pgm\nclick 172 54\n") +
                              "move 600 450\ndump box.pgm\n"
                              "click 126 33\n"      // RNB
                              "click 49 303\n"      // palette bar: colour 200
                              "move 600 450\ndump picked.pgm\n"
                              "click 400 300\n"     // the picture, black there
                              "move 600 450\ndump black.pgm\n"
                              "click 600 450 right\ndump back.pgm\n",
                          "4 0 2 0 0");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage menu = dump_of(r, "menu.pgm"), box = dump_of(r, "box.pgm"),
             picked = dump_of(r, "picked.pgm"), black = dump_of(r, "black.pgm"), back = dump_of(r, "back.pgm");
    ASSERT_EQ(box.width, 640);
    // Button 0's frame, the right framing line, and palette entries.
    for (int x = 1; x <= 52; x++)
        EXPECT_EQ(box.at(x, 1), 255) << x;
    for (int y = 0; y <= 265; y++)
        EXPECT_EQ(box.at(193, y), 255) << y;
    for (int c : {0, 17, 128, 254}) {
        int x = 3 * (c % 32), y = 139 + 2 * (c / 32);
        EXPECT_EQ(box.at(2 * x + 1, 2 * y + 1), c) << c;
    }
    // REG lit at first, then RNB instead; the swatch shows the colour taken.
    EXPECT_EQ(box.at(140, 4), 255);
    EXPECT_EQ(box.at(140, 26), 0);
    EXPECT_EQ(picked.at(140, 4), 0);
    EXPECT_EQ(picked.at(140, 26), 255);
    EXPECT_EQ(picked.at(150, 270), 200);
    EXPECT_EQ(box.at(150, 270), 255);
    EXPECT_EQ(black.at(150, 270), 0);
    EXPECT_EQ(black.at(140, 26), 255);
    EXPECT_TRUE(same_pgm(back, menu, r.dir + "/menu.pgm"));
}

TEST(PaintModeE2e, UndoBeforePaintAsksBeforeLeaving)
{
    RunResult r = run_640(std::string("move 600 450\ndump start.pgm\nkey SPACE\n") +
                              "click 600 450 right\nmove 600 450\ndump asked.pgm\n"
                              "key ESC\nmove 600 450\ndump back.pgm\n",
                          "4 1 2 0 0");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage start = dump_of(r, "start.pgm"), asked = dump_of(r, "asked.pgm"),
             back = dump_of(r, "back.pgm");
    // The question's window (75, 60)-(250, 125), doubled, framed in white.
    for (int x = 150; x <= 500; x++)
        EXPECT_EQ(asked.at(x, 120), 255) << x;
    EXPECT_TRUE(same_pgm(back, start, r.dir + "/start.pgm"));
}

}  // namespace

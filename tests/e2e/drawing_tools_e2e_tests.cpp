// The drawing tools through the binary at 320 x 200: the menu bar, the space
// bar into paint mode, then the tool box buttons for the pencil, a filled
// box, a line chain, a circle and the 8 x 8 brush with AIR off, each ended
// with the right button, on the black start-up picture in colour 255.
// Also "Line Mes" and "Calbrate" of the Tool menu, whose windows are told
// apart by the pixels of their text rows.
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string right_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + " right\n"; }
std::string move_to(int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
const std::string right = "click 300 190 right\n";
const std::string settle = "wait 100\n";

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

RunResult run_320(const std::string &script)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 0 0 0"}};   // UNDO BEFORE PAINT off
    return run_script_with(script, options);
}

long lit_in(const PgmImage &a, int x1, int y1, int x2, int y2)
{
    long n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            n += a.at(x, y) != 0;
    return n;
}

// Item i of the Tool menu.
std::string item(int i) { return click_at(10 * 8 + 6, (3 + i) * 8 + 3); }

// A line picked from (x1, y1) to (x2, y2), the window dumped and closed.
std::string line_then_dump(int x1, int y1, int x2, int y2, const std::string &name)
{
    return click_at(x1, y1) + move_to((x1 + x2) / 2, y1 + 1) + settle + click_at(x2, y2) + settle +
           "dump " + name + "\nkey ENTER\n" + settle;
}

// Text row `row` (8 pixels high) alike in both dumps.
bool same_row(const PgmImage &a, const PgmImage &b, int row)
{
    for (int y = row * 8; y < row * 8 + 8; y++)
        for (int x = 0; x < 320; x++)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

}  // namespace

TEST(DrawingToolsE2e, ToolBoxButtonsDrawOnThePicture)
{
    std::string script = right + right + "key SPACE\n" + settle;
    // Pencil: three pen positions, pen up, tool ended.
    script += click_at(39, 126) + settle + click_at(200, 20) + move_to(210, 20) + settle +
              move_to(220, 20) + settle + right_at(220, 20) + right_at(220, 20) + settle;
    // Filled box.
    script += click_at(39, 34) + settle + click_at(150, 60) + click_at(180, 90) + right + settle;
    // Line chain of two segments, closed, tool ended.
    script += click_at(13, 126) + settle + click_at(120, 150) + move_to(200, 160) + settle +
              click_at(300, 150) + move_to(300, 195) + settle + click_at(300, 195) +
              move_to(250, 199) + settle + right + right + settle;
    // Outline circle of radius 20 around (250, 120).
    script += click_at(13, 57) + settle + click_at(250, 120) + move_to(270, 120) + settle +
              click_at(270, 120) + right + settle;
    // AIR off, then the 8 x 8 square brush stamped once.
    script += click_at(85, 71) + settle + click_at(90, 38) + settle + click_at(110, 170) + settle +
              right_at(110, 170) + right_at(110, 170) + settle;
    script += right + settle + right + settle + "dump drawn.pgm\n";
    RunResult r = run_320(script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage a = dump_of(r, "drawn.pgm");
    ASSERT_EQ(a.width, 320);
    for (int x : {200, 210, 220})
        EXPECT_EQ(a.at(x, 20), 255) << "pencil at " << x;
    EXPECT_EQ(lit_in(a, 100, 15, 319, 25), 3) << "the pencil drew more than its three points";
    EXPECT_EQ(lit_in(a, 150, 60, 180, 90), 31 * 31) << "filled box";
    EXPECT_EQ(lit_in(a, 120, 150, 300, 150), 181) << "first segment";
    EXPECT_EQ(lit_in(a, 300, 151, 300, 195), 45) << "second segment";
    EXPECT_EQ(lit_in(a, 100, 196, 319, 199), 0) << "the last preview stayed";
    for (int p : {0, 1, 2, 3}) {
        int x = p == 0 ? 270 : p == 1 ? 230 : 250, y = p == 2 ? 100 : p == 3 ? 140 : 120;
        EXPECT_EQ(a.at(x, y), 255) << "circle at " << x << "," << y;
    }
    EXPECT_EQ(a.at(250, 120), 0) << "an outline circle";
    EXPECT_EQ(lit_in(a, 110, 170, 117, 177), 64) << "brush";
    EXPECT_EQ(lit_in(a, 0, 0, 99, 199), 0) << "the tool box was not given back";
}

TEST(LineMeasureE2e, CalibrationChangesTheReportedLength)
{
    const std::string tool = click_at(110, 10);   // the bar is up at start-up
    std::string script = tool + item(3) + settle;                 // Line Mes
    script += line_then_dump(5, 150, 6, 150, "one.pgm");          // is 2.000000
    script += line_then_dump(20, 150, 22, 150, "two.pgm");        // is 3.000000
    script += right + settle + item(4) + settle;                    // Calbrate
    script += line_then_dump(10, 150, 60, 150, "unit.pgm");       // is 1
    script += item(3) + settle;                                    // Line Mes
    script += line_then_dump(10, 150, 60, 150, "again.pgm");      // is 2.000000
    script += line_then_dump(10, 160, 110, 160, "double.pgm");    // is 3.000000
    script += right + settle + right + right + right + settle + "dump end.pgm\n";
    RunResult r = run_320(script);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage one = dump_of(r, "one.pgm"), two = dump_of(r, "two.pgm"), unit = dump_of(r, "unit.pgm"),
             again = dump_of(r, "again.pgm"), twice = dump_of(r, "double.pgm");
    ASSERT_EQ(one.width, 320);
    // The window's text rows: 9 the title line, 10 the ends, 11 the length.
    EXPECT_TRUE(same_row(one, two, 9));
    EXPECT_GT(lit_in(one, 80, 88, 240, 95), 0) << "no window";
    EXPECT_TRUE(same_row(one, again, 11)) << "the reference line measures 2";
    EXPECT_TRUE(same_row(two, twice, 11)) << "twice the reference measures 3";
    EXPECT_FALSE(same_row(one, two, 11));
    EXPECT_FALSE(same_row(unit, one, 11));
    EXPECT_TRUE(same_row(unit, again, 10)) << "the same ends";
    EXPECT_FALSE(same_row(one, two, 10));
}

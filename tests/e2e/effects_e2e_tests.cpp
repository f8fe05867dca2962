// Enhance -> "Effects..." and "Rplcate..." through the binary's menus: the
// question after an effect keeps or refuses the whole screen, and the
// replicates tile the picture and leave no scratch file behind.
#include <string>

#include <gtest/gtest.h>

#include "machine/dos.h"
#include "support/e2e.h"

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

// From the plain view: Enhance -> "Effects..." (8) or "Rplcate..." (9) ->
// item i; the answer to the question, if any; back to the plain view.
std::string enhance(int submenu, int i, const std::string &answer)
{
    return right + title(200) + item(21, submenu) + item(21, i) + answer + right + right + right;
}

// Color -> Palette... -> HalfTone of the black start-up screen, accepted:
// white dots on black, then the plain view.
const std::string halftone_dots = title(140) + item(15, 5) + item(15, 1) + "key ENTER\n" + right +
                                  right + right;

long count_not(const PgmImage &a, uint8_t v)
{
    long n = 0;
    for (uint8_t p : a.pixels)
        n += p != v;
    return n;
}

}  // namespace

TEST(EffectsMenu, YesKeepsTheWholeScreenAndNoGivesItBack)
{
    // The start-up screen is black: Reverse makes it white, a refused
    // Solarize leaves it white, an accepted one makes it black again.
    RunResult r = run_script(right + enhance(8, 1, "key ENTER\n") + dump("reversed.pgm") +
                             enhance(8, 2, "key ESC\n") + dump("refused.pgm") +
                             enhance(8, 2, "key ENTER\n") + dump("solarized.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage reversed = dump_of(r, "reversed.pgm"), refused = dump_of(r, "refused.pgm"),
             solarized = dump_of(r, "solarized.pgm");
    EXPECT_EQ(count_not(reversed, 255), 0);
    EXPECT_EQ(count_not(refused, 255), 0);
    EXPECT_EQ(count_not(solarized, 0), 0);
}

TEST(EffectsMenu, ReliefOfTheBlackScreenIsGreyButForTheLastRowsAndColumns)
{
    RunResult r = run_script(right + enhance(8, 0, "key ENTER\n") + dump("relief.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage relief = dump_of(r, "relief.pgm");
    ASSERT_EQ(relief.width, 320);
    EXPECT_EQ(relief.at(0, 0), 128);
    EXPECT_EQ(relief.at(317, 197), 128);
    EXPECT_EQ(relief.at(5, 198), 0);
    EXPECT_EQ(relief.at(319, 5), 0);
}

TEST(ReplicateMenu, FourTilesOfTheDots)
{
    RunResult r = run_script(halftone_dots + dump("dots.pgm") + enhance(9, 1, "") +
                             dump("x4.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage dots = dump_of(r, "dots.pgm"), x4 = dump_of(r, "x4.pgm");
    ASSERT_EQ(x4.width, 320);
    long differ = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            differ += x4.at(x, y) != dots.at(x % 160 * 2, y % 100 * 2);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(count_not(x4, 0), 0);
    EXPECT_FALSE(dos_file_exists((r.dir + "/TEMPFIL$.$$$").c_str()));
}

// The whole-screen effects against references worked out from the picture
// before them, their stop and refuse paths, and the x2 / x4 replicates with
// their scratch file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/settings.h"
#include "enhance/effects.h"
#include "machine/clock.h"
#include "machine/display.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "storage/region_store.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// The question comes once the pass has polled its way through; a key given
// earlier would be taken as a stop request or thrown away.
enum { AFTER_PASS = 300000 };

// Fixture that starts every test in mode 0 inside a fresh temporary directory, so scratch files
// the effects create land there. Later tests index 320 x 200 directly, so they rely on this mode
// having that size.
class EffectsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        dir = make_temp_dir("effects");
        // Points the program's temp_directory at the same fresh directory; snprintf cuts off a
        // path that is too long instead of overrunning the buffer.
        snprintf(temp_directory, sizeof temp_directory, "%s", dir.c_str());
        char here[1024];
        // If getcwd fails, "." is kept, so TearDown's chdir still has a path to go back to.
        old_cwd = getcwd(here, sizeof here) ? here : ".";
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so UiTest::TearDown still runs when the chdir fails.
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
        UiTest::TearDown();
    }
    // Row-major index into the live screen with no bounds check; callers keep x and y inside
    // display.width by display.height.
    uint8_t &px(int x, int y) { return display.pixels[y * display.width + x]; }
    // Uses the current display.width, so a snapshot must be taken after any start_mode that
    // changes the size.
    uint8_t at(const std::vector<uint8_t> &s, int x, int y) { return s[y * display.width + x]; }
    // Runs an effect and answers its question with `key`.
    void run(int (*effect)(), int key = KEY_ENTER, int polls = AFTER_PASS)
    {
        // The key is queued to arrive after `polls` polls; the default of AFTER_PASS lets the
        // whole pass finish before the answer comes.
        script_key(key, polls);
        // The effect returns 1 even when the answer is Esc, as the refusal tests rely on.
        EXPECT_EQ(effect(), 1);
        EXPECT_TRUE(script_done()) << "the question was never asked";
        pointer_hide();
        // Each run must free the snapshot slot it took for the undo, or slots would pile up across
        // runs.
        EXPECT_EQ(general_store_state().slot_count, 0) << "the snapshot is released";
    }
    void noise(int seed)
    {
        // A multiplicative hash of position and seed, keeping 8 bits from bit 13 upward. The same
        // seed always repaints the same picture.
        for (int y = 0; y < display.height; y++)
            for (int x = 0; x < display.width; x++)
                px(x, y) = (uint8_t)((x * 31 + y * 17 + seed) * 2654435761u >> 13);
    }
    std::string dir, old_cwd;
};

TEST_F(EffectsTest, ReverseAndSolarizeMapEveryValue)
{
    // Row 7 holds every value 0..255 once, one per column, so each input value of the mapping is
    // checked.
    for (int v = 0; v < 256; v++)
        px(v, 7) = (uint8_t)v;
    std::vector<uint8_t> before = screen_pixels();
    run(effect_solarize);
    EXPECT_EQ(px(128, 7), 128);
    // Only values above 128 are folded: 129 becomes 255 - 129 = 126, while 128 itself stays 128.
    EXPECT_EQ(px(129, 7), 126);
    EXPECT_EQ(px(255, 7), 0);
    EXPECT_EQ(px(0, 7), 0);
    for (int v = 0; v < 256; v++)
        ASSERT_EQ(px(v, 7), v > 128 ? 255 - v : v) << v;

    paint_test_pattern();
    before = screen_pixels();
    run(effect_reverse);
    EXPECT_EQ(px(5, 5), 255 - at(before, 5, 5));
    EXPECT_EQ(px(319, 199), 255 - at(before, 319, 199));
    run(effect_reverse);
    // Reverse is its own inverse, so two runs compare equal to the snapshot.
    EXPECT_TRUE(screen_pixels() == before) << "reverse twice gives the picture back";
}

TEST_F(EffectsTest, ReliefIsADiagonalDifferenceOfUnchangedValues)
{
    noise(3);
    for (int y = 50; y < 120; y++)
        for (int x = 40; x < 200; x++)
            px(x, y) = 77;
    std::vector<uint8_t> before = screen_pixels();
    run(effect_relief);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            uint8_t want = at(before, x, y);
            // The last two rows and columns have no pixel two down and two right, so they keep
            // their old value.
            if (y <= 197 && x <= 317) {
                // Pixel plus 128 minus its lower-right neighbour, clamped to 0..255. In the area
                // filled with 77 this gives 77 + 128 - 77 = 128.
                int v = at(before, x, y) + 128 - at(before, x + 2, y + 2);
                want = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
            }
            ASSERT_EQ(px(x, y), want) << "at " << x << "," << y;
        }
    EXPECT_EQ(px(100, 80), 128) << "a uniform area becomes 128";
}

TEST_F(EffectsTest, BentleyLiftsEachPixelByAQuarterOfItsValue)
{
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            px(x, y) = 0;
    // Each pixel moves up by value / 4 rows: 255 / 4 = 63, and 100 - 63 = 37.
    px(10, 100) = 255;   // lands at row 37
    px(20, 150) = 40;    // lands at row 140, above the next one
    px(20, 145) = 8;     // lands at row 143
    // 104 - 16 / 4 = 100 and 108 - 32 / 4 = 100; the later one wins, so row 100 ends up 32.
    px(60, 104) = 16;    // both land at row 100: the lower one is plotted last
    px(60, 108) = 32;
    // 5 - 200 / 4 = -45 is above row 0, so the pixel is not plotted.
    px(30, 5) = 200;     // above the top edge: dropped
    run(effect_bentley);
    EXPECT_EQ(px(10, 37), 255);
    EXPECT_EQ(px(10, 100), 0);
    EXPECT_EQ(px(20, 140), 40);
    EXPECT_EQ(px(20, 143), 8);
    EXPECT_EQ(px(20, 150), 0);
    EXPECT_EQ(px(60, 100), 32);
    long lit = 0;
    for (int i = 0; i < 320 * 200; i++)
        lit += display.pixels[i] != 0;
    // Rows 37, 140, 143 and 100 are lit. The source pixels are cleared and the pixel at row 5 is
    // clipped.
    EXPECT_EQ(lit, 4) << "columns of 0 stay 0, the top one is clipped";
    // The effect must leave the drawing colour as it was.
    EXPECT_EQ(getcolor(), draw_colour);
}

TEST_F(EffectsTest, MeltSinksThroughHigherValuesOnly)
{
    // Strictly decreasing downwards: nothing can sink.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            px(x, y) = (uint8_t)(250 - y);
    std::vector<uint8_t> before = screen_pixels();
    // Melt runs longer than the other effects, so its answer is queued after 400000 polls.
    run(effect_melt, KEY_ENTER, 400000);
    EXPECT_TRUE(screen_pixels() == before);

    // Uniform: every drop runs to the bottom and the picture looks the same.
    for (int i = 0; i < 320 * 200; i++)
        display.pixels[i] = 9;
    before = screen_pixels();
    run(effect_melt, KEY_ENTER, 400000);
    EXPECT_TRUE(screen_pixels() == before);

    // Anything else: pixels only move within their column.
    noise(11);
    before = screen_pixels();
    run(effect_melt, KEY_ENTER, 400000);
    long moved = 0;
    for (int x = 0; x < 320; x++) {
        // Per-column histograms of old and new values. Equal histograms mean that pixels only
        // moved within their own column.
        std::vector<int> was(256), is(256);
        for (int y = 0; y < 200; y++) {
            was[at(before, x, y)]++;
            is[px(x, y)]++;
            moved += at(before, x, y) != px(x, y);
        }
        ASSERT_TRUE(was == is) << "column " << x;
    }
    EXPECT_GT(moved, 0);
}

// The most frequent value of the 7 x 7 neighbourhood, lowest on ties.
static uint8_t reference_oil(const std::vector<uint8_t> &s, int x, int y)
{
    // Reads with a fixed stride of 320 and no bounds check, so x and y must be at least 3 away
    // from every edge.
    int counts[256] = {0};
    for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++)
            counts[s[(y + dy) * 320 + x + dx]]++;
    int best = 0;
    // Strict > keeps the first value reached, so ties go to the lowest value.
    for (int v = 1; v < 256; v++)
        if (counts[v] > counts[best])
            best = v;
    return (uint8_t)best;
}

TEST_F(EffectsTest, OilPaintsTheNeighbourhoodsModeThreePixelsUpAndLeft)
{
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            px(x, y) = (uint8_t)((x / 5 + y / 4) % 6 * 40 + ((x * y) % 7 == 0));
    std::vector<uint8_t> before = screen_pixels();
    run(effect_oil);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            uint8_t want = at(before, x, y);
            // The result at (x, y) is the mode of the window centred at (x + 3, y + 3). The last
            // six rows and columns are left as they were, so x = 313 is the rightmost one written.
            if (y <= 199 - 6 && x <= 319 - 6)
                want = reference_oil(before, x + 3, y + 3);
            ASSERT_EQ(px(x, y), want) << "at " << x << "," << y;
        }
}

TEST_F(EffectsTest, OilOfAUniformScreenChangesNothingAndRefusingRestoresIt)
{
    for (int i = 0; i < 320 * 200; i++)
        display.pixels[i] = 200;
    run(effect_oil);
    for (int i = 0; i < 320 * 200; i++)
        ASSERT_EQ(display.pixels[i], 200);

    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // Esc refuses the result, and the screen comes back from the snapshot.
    run(effect_oil, KEY_ESC);
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(EffectsTest, EveryEffectRefusedGivesBackTheWholeScreen)
{
    int (*effects[])() = {effect_relief, effect_reverse, effect_solarize,
                          effect_melt, effect_bentley, effect_oil};
    for (auto effect : effects) {
        noise(5);
        std::vector<uint8_t> before = screen_pixels();
        // 400000 polls covers melt, the slowest effect in the list.
        run(effect, KEY_ESC, 400000);
        ASSERT_TRUE(screen_pixels() == before);
    }
}

TEST_F(EffectsTest, ARightClickStopsBetweenRowsAndTheQuestionFollows)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // The click is scripted long before AFTER_PASS, so reverse stops partway. The Enter key that
    // follows still has to answer the question.
    script_click(5, 5, 1, 40);
    run(effect_reverse);
    EXPECT_EQ(px(3, 0), 255 - at(before, 3, 0)) << "the first rows were done";
    EXPECT_EQ(px(3, 199), at(before, 3, 199)) << "the last rows were not";
}

// Same fixture as EffectsTest, named separately so the replicate tests are grouped on their own.
class ReplicateTest : public EffectsTest {};

TEST_F(ReplicateTest, TilesShowThePictureSampledAtEverySecondPixel)
{
    struct Case {
        int mode, factor;
    } cases[] = {{0, 2}, {0, 4}, {2, 2}, {2, 4}, {4, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " x" + std::to_string(c.factor));
        start_mode(c.mode);
        noise(c.mode + c.factor);
        std::vector<uint8_t> before = screen_pixels();
        EXPECT_EQ(replicate(c.factor), 1);
        pointer_hide();
        int w = display.width, h = display.height;
        // x2 makes two tiles side by side at full height. x4 also halves the height, giving a 2 x
        // 2 grid.
        int tile_w = w / 2, tile_h = c.factor == 4 ? h / 2 : h;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int sx = (x % tile_w) * 2, sy = c.factor == 4 ? (y % tile_h) * 2 : y;
                ASSERT_EQ(px(x, y), at(before, sx, sy)) << "at " << x << "," << y;
            }
        // The scratch file must be deleted once replicate returns.
        EXPECT_FALSE(dos_file_exists("TEMPFIL$.$$$"));
    }
}

TEST_F(ReplicateTest, AScratchFileThatCannotBeMadeChangesNothing)
{
    // A current directory that has gone: nothing can be created in it.
    std::string gone = dir + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    // The directory is removed while it is still the current one, so any file created by a
    // relative name fails.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // Enter dismisses the error message; 20 polls are enough because no pass runs first.
    script_key(KEY_ENTER, 20);
    // 0 means failure, and the screen must stay untouched.
    EXPECT_EQ(replicate(2), 0);
    EXPECT_TRUE(script_done()) << "\"Coudn't open a\" was shown";
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
    // Moves out of the removed directory before the remaining checks and TearDown.
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

// A file at the scratch name, or a link there (even one pointing nowhere),
// is somebody else's: the next free name is used, the file keeps its
// content and the link's target is never made.
TEST_F(ReplicateTest, AnExistingFileOrLinkOfTheScratchNameIsLeftAlone)
{
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "dangling link" : "file");
        if (link) {
            ASSERT_EQ(symlink("nowhere/target", "TEMPFIL$.$$$"), 0);
        } else {
            FILE *theirs = fopen("TEMPFIL$.$$$", "wb");
            ASSERT_TRUE(theirs);
            fputs("not ours", theirs);
            fclose(theirs);
        }
        noise(7);
        std::vector<uint8_t> before = screen_pixels();
        EXPECT_EQ(replicate(2), 1);
        pointer_hide();
        EXPECT_EQ(px(display.width / 2 + 3, 5), at(before, 6, 5)) << "replicated all the same";
        std::string content;
        if (link) {
            // readlink does not add a terminator, so the buffer starts zeroed and at most size - 1
            // bytes are read.
            char target[64] = {0};
            EXPECT_GT(readlink("TEMPFIL$.$$$", target, sizeof target - 1), 0);
            EXPECT_STREQ(target, "nowhere/target");
            EXPECT_FALSE(dos_file_exists("nowhere"));
        } else {
            ASSERT_TRUE(read_file(dir + "/TEMPFIL$.$$$", &content));
            EXPECT_EQ(content, "not ours");
        }
        // The next free name, TEMPFIL$_1.$$$, was used and then removed.
        EXPECT_FALSE(dos_file_exists("TEMPFIL$_1.$$$")) << "our own scratch file is gone";
        // unlink removes the file or the link itself, not a target, so the next pass starts with
        // an empty directory.
        ASSERT_EQ(unlink("TEMPFIL$.$$$"), 0);
    }
}

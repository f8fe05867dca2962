// Scale, the quarter turn and the zoom driven by scripted clicks. Scaling a
// picture whose pixels hold their own x (or y) shows the sample table
// straight on the screen, so the tables are checked without working them
// out the same way the program does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/settings.h"
#include "geometry/scale_zoom.h"
#include "machine/display.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "storage/swap_files.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// Each test starts in mode 0 with its own temporary directory set as temp_directory, which is
// where scale puts its scratch file (TEMPFIL$.$$$ in LargeResultsGoThroughTheScratchFile).
class ScaleTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        dir = make_temp_dir("scale");
        // snprintf copies the path into the fixed buffer without running past its end.
        snprintf(temp_directory, sizeof temp_directory, "%s", dir.c_str());
    }
    // Returns a reference, so coordinate_picture can write through it.
    uint8_t &px(int x, int y) { return display.pixels[y * display.width + x]; }
    uint8_t old(int x, int y) { return before[y * display.width + x]; }
    void mark(int x1, int y1, int x2, int y2)
    {
        // Two left clicks, one per corner, make one rectangle; scale takes the first as the source
        // and the second as the destination.
        script_click(x1, y1, 0, 20);
        script_click(x2, y2, 0, 20);
    }
    // Every pixel holds its own x (by_rows false) or y, modulo 256.
    void coordinate_picture(bool by_rows)
    {
        for (int y = 0; y < display.height; y++)
            for (int x = 0; x < display.width; x++)
                px(x, y) = (uint8_t)(by_rows ? y : x);
        before = screen_pixels();
    }
    // Scales and reads back the sample table along the destination's top
    // row (columns) or left column (rows).
    std::vector<int> samples(bool rows, int x1, int y1, int x2, int y2, int dx1, int dy1,
                             int dx2, int dy2)
    {
        // Each destination pixel then holds the source coordinate it was sampled from, mod 256.
        coordinate_picture(rows);
        mark(x1, y1, x2, y2);
        mark(dx1, dy1, dx2, dy2);
        EXPECT_EQ(scale(), 1);
        EXPECT_TRUE(script_done());
        pointer_hide();
        std::vector<int> got;
        // One entry for each column (or row) of the destination.
        int n = rows ? dy2 - dy1 + 1 : dx2 - dx1 + 1;
        for (int k = 0; k < n; k++)
            got.push_back(rows ? px(dx1, dy1 + k) : px(dx1 + k, dy1));
        return got;
    }
    std::string dir;
    std::vector<uint8_t> before;
};

TEST_F(ScaleTest, SampleTablesRoundHalvesDownAndMayLoseTheLastSample)
{
    // 11 source pixels into 21 places: 0, 0, 1, 1, ... 9, 9 and then 10, 21 entries in all.
    std::vector<int> doubled;
    for (int i = 0; i < 10; i++) {
        doubled.push_back(i);
        doubled.push_back(i);
    }
    doubled.push_back(10);
    std::vector<int> evens;
    // 99 source pixels into 50 places: every second one, 0, 2, ... 98.
    for (int i = 0; i <= 98; i += 2)
        evens.push_back(i);
    for (bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        EXPECT_EQ(samples(rows, 0, 0, 10, 10, 100, 100, 120, 120), doubled);
        EXPECT_EQ(samples(rows, 0, 0, 98, 98, 0, 0, 49, 49), evens);

        // 49 samples, the 50th place keeps its old pixel (49 here).
        std::vector<int> lost = samples(rows, 0, 0, 99, 99, 0, 0, 49, 49);
        ASSERT_EQ(lost.size(), 50u);
        EXPECT_EQ(lost[0], 0);
        // 48 * 99 / 49 is about 96.98, which rounds to 97.
        EXPECT_EQ(lost[48], 97);
        EXPECT_EQ(lost[49], 49) << "the last column or row is not written";
        for (int k = 1; k < 49; k++) {
            EXPECT_GT(lost[k], lost[k - 1]);
            EXPECT_NEAR(lost[k], k * 99.0 / 49.0, 0.51);
        }

        // 19 samples, not 20: the 20th place keeps its old pixel (119).
        std::vector<int> nineteen = samples(rows, 0, 0, 9, 9, 100, 100, 119, 119);
        EXPECT_EQ(nineteen[18], 9);
        EXPECT_EQ(nineteen[19], 119);
    }
}

TEST_F(ScaleTest, OneAndThinRectanglesStayInsideTheirTables)
{
    // A destination one pixel wide takes the source's first column; a
    // source one pixel wide fills the whole destination.
    EXPECT_EQ(samples(false, 30, 0, 90, 50, 200, 10, 200, 60), std::vector<int>{30});
    std::vector<int> repeated = samples(false, 17, 0, 17, 20, 100, 10, 180, 30);
    EXPECT_EQ(repeated, std::vector<int>(81, 17));
    // Row 10 held its own x mod 256 before the scale, so any write past x = 180 would show.
    for (int x = 181; x < 320; x++)
        ASSERT_EQ(px(x, 10), (uint8_t)x) << "nothing right of the destination";
}

TEST_F(ScaleTest, AnOverlappingDestinationGetsTheSameResultAsASeparateOne)
{
    // The first pass scales onto a separate area as a reference; the second scales onto an area
    // that overlaps its own source.
    paint_test_pattern();
    mark(10, 10, 60, 40);
    mark(200, 100, 300, 180);
    scale();
    pointer_hide();
    std::vector<uint8_t> separate = screen_pixels();

    paint_test_pattern();
    mark(10, 10, 60, 40);
    mark(30, 20, 130, 100);
    scale();
    pointer_hide();
    for (int y = 0; y <= 80; y++)
        for (int x = 0; x <= 100; x++)
            ASSERT_EQ(px(30 + x, 20 + y), separate[(100 + y) * 320 + 200 + x]) << x << "," << y;
}

TEST_F(ScaleTest, ACancelledChoiceChangesNothing)
{
    paint_test_pattern();
    before = screen_pixels();
    // The first right click cancels before any corner; the second cancels after the source
    // rectangle.
    script_click(5, 5, 1, 20);
    EXPECT_EQ(scale(), 0);
    mark(10, 10, 60, 40);
    script_click(5, 5, 1, 20);
    EXPECT_EQ(scale(), 0);
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(ScaleTest, LargeResultsGoThroughTheScratchFile)
{
    // Mode 2 is 640 x 480, which leaves room for a 400 x 200 destination.
    start_mode(2);
    std::string scratch = dir + "/TEMPFIL$.$$$";
    // 400 x 200 is more than one image block holds.
    std::vector<int> columns = samples(false, 0, 0, 199, 99, 100, 100, 499, 299);
    EXPECT_GT(swap_in_blocks_put, 1) << "drawn back from the file";
    EXPECT_FALSE(dos_file_exists(scratch.c_str()));
    for (int k = 0; k < 399; k++)
        ASSERT_NEAR(columns[k], k * 199.0 / 399.0, 0.51) << k;
    std::vector<int> rows = samples(true, 0, 0, 199, 99, 100, 100, 499, 299);
    for (int k = 0; k < 199; k++)
        ASSERT_NEAR(rows[k], k * 99.0 / 199.0, 0.51) << k;
    // The picture holds y here, and row 300 lies just below the destination, so it still shows 300
    // mod 256 = 44.
    EXPECT_EQ(px(100, 300), 44) << "300 mod 256: below the destination";

    // A file of the scratch name that is not ours stays as it is.
    ASSERT_TRUE(write_file(scratch, "not ours"));
    std::vector<int> again = samples(false, 0, 0, 199, 99, 100, 100, 499, 299);
    EXPECT_TRUE(again == columns);
    std::string content;
    ASSERT_TRUE(read_file(scratch, &content));
    EXPECT_EQ(content, "not ours");
    EXPECT_FALSE(dos_file_exists((dir + "/TEMPFIL$_1.$$$").c_str()));

    // So is a link there, even one that points nowhere: its target is
    // never made.
    ASSERT_EQ(unlink(scratch.c_str()), 0);
    // A dangling link named like the scratch file: scale must use another name and must not create
    // the link's target.
    ASSERT_EQ(symlink("target", scratch.c_str()), 0);
    again = samples(false, 0, 0, 199, 99, 100, 100, 499, 299);
    EXPECT_TRUE(again == columns) << "scaled through the next free name";
    EXPECT_FALSE(dos_file_exists((dir + "/target").c_str()));
    EXPECT_FALSE(dos_file_exists((dir + "/TEMPFIL$_1.$$$").c_str()));
    ASSERT_EQ(unlink(scratch.c_str()), 0);

    // A scratch file that cannot be made: the message, and nothing drawn.
    snprintf(temp_directory, sizeof temp_directory, "%s/missing", dir.c_str());
    paint_test_pattern();
    before = screen_pixels();
    mark(0, 0, 199, 99);
    mark(100, 100, 499, 299);
    // Enter dismisses the message that scale shows.
    script_key(KEY_ENTER, 40);
    EXPECT_EQ(scale(), 0);
    EXPECT_TRUE(script_done()) << "\"Coudn't open a\" was shown";
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
    // The real directory is put back for the fixture's later use.
    snprintf(temp_directory, sizeof temp_directory, "%s", dir.c_str());
}

TEST_F(ScaleTest, QuarterTurnPutsTheRightEdgeOnTop)
{
    struct Case {
        int mode, x1, y1, x2, y2;
    } cases[] = {{0, 10, 10, 19, 14}, {0, 100, 20, 140, 90}, {2, 0, 0, 399, 299}};
    for (const Case &c : cases) {
        // The trace shows width x height, for example 10 x 5 for the first case.
        SCOPED_TRACE(std::to_string(c.x2 - c.x1 + 1) + " x " + std::to_string(c.y2 - c.y1 + 1));
        start_mode(c.mode);
        paint_test_pattern();
        for (int y = 0; y < display.height; y++)
            for (int x = 0; x < display.width; x++)
                px(x, y) = (uint8_t)(x * 3 + y * 7 + (x * y) % 5);
        before = screen_pixels();
        mark(c.x1, c.y1, c.x2, c.y2);
        // One rectangle, then a right click ends quarter_turn.
        script_click(5, 5, 1, 20);
        EXPECT_EQ(quarter_turn(), 1);
        EXPECT_TRUE(script_done());
        EXPECT_FALSE(dos_file_exists((dir + "/TEMPFIL$.$$$").c_str()));
        pointer_hide();
        // w and h are one less than the width and height: the 10 x 5 case gives w 9, h 4, so the
        // turned area spans x 10..14 and y 10..19.
        int w = c.x2 - c.x1, h = c.y2 - c.y1;
        EXPECT_EQ(px(c.x1, c.y1), old(c.x2, c.y1)) << "the top right pixel ends at the corner";
        for (int y = 0; y < display.height; y++)
            for (int x = 0; x < display.width; x++) {
                uint8_t want = old(x, y);
                if (x >= c.x1 && x <= c.x1 + h && y >= c.y1 && y <= c.y1 + w)
                    want = old(c.x2 - (y - c.y1), c.y1 + (x - c.x1));
                ASSERT_EQ(px(x, y), want) << "at " << x << "," << y;
            }
    }
}

TEST_F(ScaleTest, FourQuarterTurnsOfASquareGiveItBack)
{
    paint_test_pattern();
    before = screen_pixels();
    for (int i = 0; i < 4; i++)
        mark(50, 60, 90, 100);
    script_click(5, 5, 1, 20);
    quarter_turn();
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
}

// Zoom tests run in mode 2 on a patterned screen whose snapshot is kept in before.
class ZoomTest : public ScaleTest {
protected:
    void SetUp() override
    {
        ScaleTest::SetUp();
        start_mode(2);
        paint_test_pattern();
        before = screen_pixels();
    }
};

TEST_F(ZoomTest, ARefusedEnlargementGivesTheCornerBackAndTheFrameGoes)
{
    script_move(300, 250, 20);
    script_move(350, 260, 20);
    // Left click enlarges, the first right click takes it away again, the second right click ends
    // the zoom.
    script_click(350, 260, 0, 20);   // enlarge
    script_click(350, 260, 1, 20);   // take it away again
    script_click(350, 260, 1, 20);   // end
    EXPECT_EQ(zoom_x2(), 1);
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before);
    // The drawing colour is handed back as draw_colour.
    EXPECT_EQ(getcolor(), draw_colour);
}

TEST_F(ZoomTest, AKeptEnlargementBecomesPartOfThePicture)
{
    script_move(300, 250, 20);
    script_click(300, 250, 0, 20);
    script_click(300, 250, 0, 20);   // keep
    script_move(400, 300, 20);
    script_click(400, 300, 1, 20);
    EXPECT_EQ(zoom_x2(), 1);
    EXPECT_TRUE(script_done());
    pointer_hide();
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            // The kept area is 161 x 101 source pixels from (300, 250), each doubled to fill 322 x
            // 202 at the top left.
            uint8_t want = x < 322 && y < 202 ? old(300 + x / 2, 250 + y / 2) : old(x, y);
            ASSERT_EQ(px(x, y), want) << "at " << x << "," << y;
        }
}

TEST_F(ZoomTest, TheFrameStaysOnTheScreen)
{
    script_move(639, 479, 20);
    script_click(639, 479, 0, 20);
    script_click(639, 479, 0, 20);
    script_click(639, 479, 1, 20);
    zoom_x2();
    pointer_hide();
    // The mouse could go no further than (479, 379): that is the part shown.
    EXPECT_EQ(px(0, 0), old(479, 379));
    // 479 + 321 / 2 = 639 and 379 + 201 / 2 = 479, so the corner of the shown part is the screen's
    // corner.
    EXPECT_EQ(px(321, 201), old(639, 479));
}

// Area Histo and Point Histo over the machine: the scale, the chart's bars
// and figures, the screen given back, the BINS file and its refusals, and
// the point readout compared with the information window drawn directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "enhance/histogram.h"
#include "enhance/work_area.h"
#include "machine/display.h"
#include "machine/keyboard.h"
#include "palette/dac.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// Filled by capture() when a scripted probe fires, so a test can see the screen while a chart or
// window is still up.
static std::vector<uint8_t> captured;
static bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }
static void capture() { captured = screen_pixels(); }

// Each test runs in a fresh temporary directory, so BINS files land there. TearDown returns to the
// starting directory and resets the Work Area corners.
class HistogramTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        char here[512];
        ASSERT_TRUE(getcwd(here, sizeof here));
        home = here;
        dir = make_temp_dir("histogram");
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(home.c_str()), 0);
        work_x1 = 0, work_y1 = 0, work_x2 = 196, work_y2 = 165;
        UiTest::TearDown();
    }
    uint8_t &px(int x, int y) { return display.pixels[y * display.width + x]; }
    void fill(int x1, int y1, int x2, int y2, uint8_t v)
    {
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                px(x, y) = v;
    }
    std::string home, dir;
};

TEST_F(HistogramTest, Scale)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, uint32_t>> counts;
        int base;
        int32_t max, scale;
        int max_index;
    } cases[] = {
        {"one pixel of 7", {{7, 1}}, 180, 1, 2, 7},
        {"nothing counted", {}, 180, 0, 2, 0},
        {"197 x 166 of one value", {{9, 197 * 166}}, 180, 32702, 182, 9},
        {"a tie goes to the smaller value", {{200, 50}, {40, 50}, {41, 49}}, 180, 50, 2, 40},
        {"tall screen", {{3, 1000}}, 360, 1000, 3, 3},
    };
    // In each expected scale, max / scale stays below the baseline: 32,702 / 182 = 179 under 180,
    // and 1,000 / 3 = 333 under 360.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t bins[256] = {};
        for (auto &p : c.counts)
            bins[p.first] = p.second;
        // The outputs start at -1, which shows the function writes both, even when nothing is
        // counted.
        int32_t max = -1;
        int index = -1;
        EXPECT_EQ(histogram_scale(bins, c.base, &max, &index), c.scale);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(index, c.max_index);
    }
}

TEST_F(HistogramTest, CountsOnlyTheWorkArea)
{
    paint_test_pattern();
    fill(10, 20, 19, 24, 77);
    uint32_t bins[256] = {};
    // The rectangle is 10 columns by 5 rows, or 50 pixels. A total of exactly 50 shows nothing
    // outside it was counted.
    count_pixel_values(10, 20, 19, 24, bins);
    EXPECT_EQ(bins[77], 50u);
    uint32_t total = 0;
    for (uint32_t b : bins)
        total += b;
    EXPECT_EQ(total, 50u);
}

TEST_F(HistogramTest, TallestBarStaysBelowTheBaselineAndTheScreenComesBack)
{
    paint_test_pattern();
    // The 197 x 166 Work Area holds one value, 32,702 times, which is the largest case in the
    // Scale test.
    fill(0, 0, 196, 165, 9);
    std::vector<uint8_t> before = screen_pixels();
    script_probe(capture, 20);
    // The right click at the bottom of the screen closes the chart after the probe has captured
    // it.
    script_click(300, 190, 1);
    area_histogram();
    ASSERT_EQ(captured.size(), before.size());
    auto at = [](int x, int y) { return captured[y * 320 + x]; };
    // 32,702 / 182 = 179 pixels: from the baseline at 180 up to row 1.
    EXPECT_EQ(at(9, 180), 255);
    EXPECT_EQ(at(9, 1), 255);
    // A bar height of 179 rows from baseline 180 reaches row 1 and leaves row 0 clear.
    EXPECT_EQ(at(9, 0), 0);
    EXPECT_EQ(at(10, 1), 0) << "other values have no bar";
    EXPECT_EQ(at(10, 180), 255) << "baseline";
    EXPECT_EQ(at(10, 160), 255) << "grid line every 20";
    EXPECT_EQ(at(10, 170), 0);
    // The colour strip under the chart.
    for (int v = 0; v < 256; v += 51)
        EXPECT_EQ(at(v, 195), v);
    EXPECT_EQ(at(300, 100), 0) << "the chart area is cleared";
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(HistogramTest, ClickOnAColumnShowsItsCountAndBeyondIsIgnored)
{
    fill(0, 0, 319, 199, 0);
    // This one-pixel Work Area gives a single bar, at value 7.
    work_x1 = 5, work_y1 = 5, work_x2 = 5, work_y2 = 5;
    px(5, 5) = 7;
    // Row 23, columns 20..38 hold the clicked figures.
    auto figures_blank = []() {
        for (int y = 23 * 8; y < 24 * 8; y++)
            for (int x = 20 * 8; x < 38 * 8; x++)
                if (captured[y * 320 + x] != 0)
                    return false;
        return true;
    };
    // x = 290 lies right of the 256 value columns, so the click must leave the figures row blank.
    script_click(290, 100, 0, 20);
    script_probe(capture, 20);
    script_click(300, 190, 1);
    area_histogram();
    EXPECT_TRUE(figures_blank()) << "a click right of the columns";

    script_click(7, 100, 0, 20);
    script_probe(capture, 20);
    script_click(300, 190, 1);
    area_histogram();
    EXPECT_FALSE(figures_blank());
}

static std::string expected_bins(const uint32_t bins[256], int x1, int y1, int x2, int y2)
{
    char line[128];
    std::string s = "VESPERIX\nHISTOGRAM BINS FOR DIMENSIONS:\n";
    snprintf(line, sizeof line, "START X = %d\nSTART Y = %d\nEND X = %d\nEND Y = %d\nBINS FOLLOW:\n",
             x1, y1, x2, y2);
    s += line;
    for (int k = 0; k < 64; k++) {
        for (int i = 0; i < 4; i++) {
            // %-5ld pads to five characters, but a larger count widens its entry instead of being
            // cut.
            snprintf(line, sizeof line, "%-3d = %-5ld", 4 * k + i, (long)bins[4 * k + i]);
            s += line;
        }
        s += "\n";
    }
    return s;
}

TEST_F(HistogramTest, SaveWritesEveryBin)
{
    start_mode(2);
    paint_test_pattern();
    work_x1 = 3, work_y1 = 4, work_x2 = 630, work_y2 = 470;
    // This fills 628 x 297 = 186,516 pixels with 200, which needs six digits.
    fill(3, 4, 630, 300, 200);   // a count of more than five digits widens its entry
    uint32_t bins[256] = {};
    count_pixel_values(3, 4, 630, 470, bins);
    ASSERT_GT(bins[200], 99999u);

    script_key('s', 20);
    script_text("bins.txt", 20);
    script_key(KEY_ENTER);
    script_click(300, 190, 1, 20);
    area_histogram();
    std::string content;
    ASSERT_TRUE(read_file(dir + "/bins.txt", &content));
    EXPECT_EQ(content, expected_bins(bins, 3, 4, 630, 470));
    // That is 2 header lines, 5 coordinate lines, and 64 lines of four bins each.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 71);
}

TEST_F(HistogramTest, SaveRefusals)
{
    paint_test_pattern();
    // Esc at the prompt: nothing written.
    script_key('S', 20);
    script_text("none.txt", 20);
    script_key(KEY_ESC);
    script_click(300, 190, 1, 20);
    area_histogram();
    EXPECT_FALSE(exists(dir + "/none.txt"));

    // An existing file kept: the error window, and the file untouched.
    ASSERT_TRUE(write_file(dir + "/old.txt", "mine"));
    script_key('S', 20);
    script_text("old.txt", 20);
    script_key(KEY_ENTER);
    script_key(KEY_ESC, 20);     // "Overwrite it?" NO
    script_key(KEY_ENTER, 20);   // "Error saving" / "BINS to disk" / "file"
    script_click(300, 190, 1, 20);
    area_histogram();
    std::string content;
    ASSERT_TRUE(read_file(dir + "/old.txt", &content));
    EXPECT_EQ(content, "mine");

    // Overwrite confirmed: written.
    script_key('S', 20);
    script_text("old.txt", 20);
    script_key(KEY_ENTER);
    script_key(KEY_ENTER, 20);   // YES
    script_click(300, 190, 1, 20);
    area_histogram();
    ASSERT_TRUE(read_file(dir + "/old.txt", &content));
    EXPECT_EQ(content.compare(0, 9, "VESPERIX\n"), 0);

    // A name that cannot be opened: nothing said, nothing written.
    script_key('S', 20);
    // The directory does not exist, so opening fails. No keypress is scripted, because no message
    // is expected.
    script_text("nodir/x.txt", 20);
    script_key(KEY_ENTER);
    script_click(300, 190, 1, 20);
    area_histogram();
    EXPECT_FALSE(exists(dir + "/nodir/x.txt"));
    // Every scripted event was used, so no dialog was left waiting.
    EXPECT_TRUE(script_done());
}

// The readout is compared with info_window drawn here with the lines wanted.
TEST_F(HistogramTest, PointReadout)
{
    // Each readout is checked against info_window drawn with the expected three lines over the
    // same screen.
    struct Case {
        int x, y;
        uint8_t value;
        const char *colour;
    } cases[] = {
        {40, 50, 100, "R=10,G=20,B=30"},
        {300, 190, 0, "R=0,G=0,B=0"},
        {0, 0, 255, "R=63,G=63,B=63"},
    };
    write_dac_entry(100, 10, 20, 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        fill(0, 0, 319, 199, 33);
        px(c.x, c.y) = c.value;
        script_click(c.x, c.y, 0, 20);
        script_probe(capture, 20);
        script_key(KEY_ENTER);
        // The right click at (10, 10) ends the readout mode after the window has been dismissed
        // with Enter.
        script_click(10, 10, 1, 20);
        point_histogram();
        EXPECT_TRUE(script_done());
        // This is a copy, because the next probe overwrites captured.
        std::vector<uint8_t> shown = captured;

        // The screen is repainted as it was, so both windows are drawn over identical backgrounds.
        fill(0, 0, 319, 199, 33);
        px(c.x, c.y) = c.value;
        char where[32], pixel[32];
        snprintf(where, sizeof where, "X = %d, Y = %d", c.x, c.y);
        snprintf(pixel, sizeof pixel, "Pixel = %d", c.value);
        script_probe(capture, 20);
        script_key(KEY_ENTER);
        info_window(where, pixel, c.colour);
        // Only the window's inside is compared; the pointer sits elsewhere.
        long differ = 0;
        for (int y = 70; y < 110; y++)
            for (int x = 80; x < 245; x++)
                differ += shown[y * 320 + x] != captured[y * 320 + x];
        EXPECT_EQ(differ, 0);
    }
}

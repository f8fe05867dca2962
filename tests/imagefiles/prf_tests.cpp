// PRF: the file the writer makes (header, runs of at most 255), where a
// loaded picture lands, files with and without the header, the packed
// variant, the size dialog and its limits, and the failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "imagefiles/prf.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/menu_bar.h"
#include "ui/pointer.h"
#include "ui/windows.h"

// Builds the 26-byte header that the tests expect: a 16-byte signature with a zero after each
// letter, then five values, each followed by a zero byte. Width and height are stored minus one
// and split into low and high bytes. For example, header(640, 300, 0) gives 127, 2, 43, 1, 0.
static std::vector<uint8_t> header(int width, int height, int variant)
{
    std::vector<uint8_t> h = {'F', 0, 'A', 0, 'S', 0, 'T', 0, 'G', 0, 'R', 0, 'A', 0, 'F', 0};
    for (int v : {(width - 1) & 255, (width - 1) >> 8, (height - 1) & 255, (height - 1) >> 8, variant}) {
        h.push_back((uint8_t)v);
        h.push_back(0);
    }
    return h;
}

static std::vector<uint8_t> join(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives neighbouring pixels different colours, so a pixel that lands in the wrong place shows up
// in the comparison. For example, pattern(5, 3) = 35 + 39 + 1 * 1 = 75.
static uint8_t pattern(int x, int y) { return (uint8_t)((x * 7 + y * 13 + (x / 5) * (y / 3)) & 255); }

class PrfTest : public UiTest {
protected:
    std::string dir;
    void SetUp() override
    {
        UiTest::SetUp();
        dir = make_temp_dir("prf");
        start_mode(2);   // 640 x 480
        // The remembered size is a global that loads and the dialog both update, so it is zeroed
        // here to stop one test's size reaching the next.
        prf_width = 0;
        prf_length = 0;
    }
    std::string path(const char *name) { return dir + "/" + name; }
    void clear_screen()
    {
        setfillstyle(SOLID_FILL, 0);
        bar(0, 0, max_x, max_y);
    }
    // Pixels that are not 0 outside the rectangle.
    long lit_outside(int x1, int y1, int x2, int y2)
    {
        long n = 0;
        for (int y = 0; y <= max_y; y++)
            for (int x = 0; x <= max_x; x++)
                if ((x < x1 || x > x2 || y < y1 || y > y2) && getpixel(x, y) != 0)
                    n++;
        return n;
    }
    void click_button(int row, int col, const char *label, int kind, int polls = 20)
    {
        int x, y;
        // Finds the centre of the dialog button at this text row and column. Kind 5 is used for
        // the row-11 arrows and kind 6 for the row-12 arrows. The click is queued and runs only
        // once the call under test starts polling.
        button_centre(row, col, label, kind, &x, &y);
        script_click(x, y, 0, polls);
    }
    void click_done(int polls = 20) { click_button(14, 11, " DONE ", 3, polls); }
    void click_cancel(int polls = 20) { click_button(14, 23, " CANCEL ", 3, polls); }
    // The variant menu's item i (pull-down at column 0).
    void choose_variant(int i) { script_click(40, 54 + 16 * i, 0, 20); }
};

TEST_F(PrfTest, OneColourRectangleIsOneRecord)
{
    clear_screen();
    setfillstyle(SOLID_FILL, 77);
    bar(10, 20, 19, 29);
    std::string name = path("one.prf");
    ASSERT_EQ(save_prf(name.c_str(), 10, 19, 20, 29), 1);
    // The 10 x 10 block is 100 pixels of colour 77 spread over ten rows, so a single (colour,
    // count) record covers all of it.
    EXPECT_EQ(file_bytes(name), join(header(10, 10, 0), {77, 100}));
}

TEST_F(PrfTest, RunsStopAt255AndCrossRows)
{
    clear_screen();
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 299, 0);
    putpixel(300, 0, 5);
    std::string name = path("row.prf");
    ASSERT_EQ(save_prf(name.c_str(), 0, 300, 0, 0), 1);
    // 300 pixels of colour 9 cannot fit in one count, so they split into 255 + 45, followed by one
    // pixel of colour 5.
    EXPECT_EQ(file_bytes(name), join(header(301, 1, 0), {9, 255, 9, 45, 5, 1}));

    // Bottom row first; a run carries on into the row above.
    setfillstyle(SOLID_FILL, 3);
    bar(0, 10, 3, 11);
    putpixel(0, 10, 8);
    name = path("rows.prf");
    ASSERT_EQ(save_prf(name.c_str(), 0, 3, 10, 11), 1);
    // Row 11 is written first as four pixels of 3. Row 10 then gives one pixel of 8 and three of
    // 3.
    EXPECT_EQ(file_bytes(name), join(header(4, 2, 0), {3, 4, 8, 1, 3, 3}));
}

TEST_F(PrfTest, HeaderHoldsSizesAboveOneByte)
{
    clear_screen();
    std::string name = path("wide.prf");
    ASSERT_EQ(save_prf(name.c_str(), 0, 639, 0, 299), 1);
    std::vector<uint8_t> f = file_bytes(name);
    ASSERT_GE(f.size(), 26u);
    // 639 splits into 127 and 2, and 299 splits into 43 and 1, so both sizes need the high byte.
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 26), header(640, 300, 0));
    int w = 0, h = 0, v = -1;
    EXPECT_EQ(read_prf_header(name.c_str(), &w, &h, &v), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(v, 0);
    // 640 * 300 zeros: 752 full runs and one of 240.
    EXPECT_EQ(f.size(), 26u + 2 * 753);
    // 752 * 255 = 191760, which leaves 240 for the last count.
    EXPECT_EQ(f[f.size() - 1], 192000 % 255);
}

TEST_F(PrfTest, ReadHeaderCases)
{
    write_bytes(path("good.prf"), join(header(300, 2, 1), {1, 2, 3}));
    std::vector<uint8_t> short_header = header(3, 3, 0);
    // With one byte dropped, the header is 25 bytes and is too short to read.
    short_header.pop_back();
    write_bytes(path("short.prf"), short_header);
    std::vector<uint8_t> bad = header(3, 3, 0);
    // Changes one letter of the signature, so the file must be rejected.
    bad[14] = 'G';
    write_bytes(path("bad.prf"), bad);
    struct Case {
        const char *file;
        int result, width, height, variant;
    };
    const Case cases[] = {
        {"good.prf", 1, 300, 2, 1},
        {"short.prf", 0, 7, 8, 9},
        {"bad.prf", 0, 7, 8, 9},
        {"absent.prf", -1, 0, 0, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The sentinel values show which outputs each result writes. Header failures leave all
        // three alone. A missing file sets width and height to 0 but keeps the variant.
        int w = 7, h = 8, v = 9;
        EXPECT_EQ(read_prf_header(path(c.file).c_str(), &w, &h, &v), c.result);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(v, c.variant);
    }
}

TEST_F(PrfTest, SavedRectangleLoadsAtTheLowerLeftCorner)
{
    for (int y = 0; y <= max_y; y++)
        for (int x = 0; x <= max_x; x++)
            putpixel(x, y, pattern(x, y));
    std::string name = path("part.prf");
    // Saves the 100 x 50 block at x 200..299, y 100..149. Loading it should place it at x 0..99
    // with its bottom row on max_y.
    ASSERT_EQ(save_prf(name.c_str(), 200, 299, 100, 149), 1);
    clear_screen();
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_EQ(window_count, 0);   // no dialog for a file with the header
    long wrong = 0;
    for (int y = 0; y < 50; y++)
        for (int x = 0; x < 100; x++)
            wrong += getpixel(x, max_y - 49 + y) != pattern(200 + x, 100 + y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lit_outside(0, max_y - 49, 99, max_y), 0);
    EXPECT_EQ(prf_width, 100);
    EXPECT_EQ(prf_length, 50);
}

TEST_F(PrfTest, PackedRecordsDrawTwoRunsOfFourBitColours)
{
    clear_screen();
    std::string name = path("packed.prf");
    // In the packed variant each record is three bytes: a byte holding two four-bit colours (high
    // nibble first), then a count for each. 0x4F,2,3 gives 4 twice and 15 three times. 0x71,0,3
    // gives no 7 and 1 three times.
    write_bytes(name, join(header(4, 2, 1), {0x4F, 2, 3, 0x71, 0, 3}));
    EXPECT_EQ(load_prf(name.c_str()), 1);
    const int bottom[] = {4, 4, 15, 15}, above[] = {15, 1, 1, 1};
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ((int)getpixel(x, max_y), bottom[x]) << x;
        EXPECT_EQ((int)getpixel(x, max_y - 1), above[x]) << x;
    }
    EXPECT_EQ(lit_outside(0, max_y - 1, 3, max_y), 0);
}

TEST_F(PrfTest, FileEndingInsideARecordDrawsNothingOfIt)
{
    clear_screen();
    std::string name = path("cut.prf");
    // The record 6,2 is drawn. The lone 7 has no count, so it draws nothing.
    write_bytes(name, join(header(5, 1, 0), {6, 2, 7}));
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_EQ(getpixel(0, max_y), 6u);
    EXPECT_EQ(getpixel(1, max_y), 6u);
    EXPECT_EQ(lit_outside(0, max_y, 1, max_y), 0);

    clear_screen();
    // 0x12,1,1 draws one pixel of 1 and one of 2. 0x33,4 lacks its second count, so neither of its
    // colours is drawn.
    write_bytes(name, join(header(5, 1, 1), {0x12, 1, 1, 0x33, 4}));
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_EQ(getpixel(0, max_y), 1u);
    EXPECT_EQ(getpixel(1, max_y), 2u);
    EXPECT_EQ(lit_outside(0, max_y, 1, max_y), 0);
}

TEST_F(PrfTest, PixelsAboveTheTopAreDropped)
{
    clear_screen();
    // A 2-wide picture claiming 2 rows but holding max_y + 11 rows of data.
    std::vector<uint8_t> body;
    for (int i = 0; i < max_y + 11; i++) {
        // Each record fills one 2-wide row with a colour made from its index. An index whose low
        // byte is 0 uses 1, so every row is lit.
        body.push_back((uint8_t)(i & 255 ? i & 255 : 1));
        body.push_back(2);
    }
    std::string name = path("tall.prf");
    write_bytes(name, join(header(2, 2, 0), body));
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_EQ(getpixel(1, max_y), 1u);
    // Record i lands on row max_y - i, so the top row gets record max_y. The ten records past it
    // fall above the screen, and the load still reports success.
    EXPECT_EQ(getpixel(0, 0), (unsigned)(max_y & 255));
    EXPECT_EQ(lit_outside(0, 0, 1, max_y), 0);
}

TEST_F(PrfTest, TooWideOrTooLongIsReportedAndDrawsNothing)
{
    struct Case {
        int width, height;
    };
    const Case cases[] = {{1024, 10}, {641, 10}, {10, 481}, {65536, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        clear_screen();
        std::string name = path("big.prf");
        // Each case has a width over 640 or a height over 480. 65536 is stored as 255, 255 after
        // the minus one.
        write_bytes(name, join(header(c.width, c.height, 0), {5, 200}));
        // The key is queued before the load, because load_prf waits in the information window
        // until it is dismissed.
        script_key(KEY_ENTER, 20);   // OK of the information window
        EXPECT_EQ(load_prf(name.c_str()), 0);
        EXPECT_TRUE(script_done());
        pointer_hide();
        // An empty rectangle makes lit_outside count every lit pixel on the screen. The pointer is
        // hidden first so that its own pixels are not counted.
        EXPECT_EQ(lit_outside(0, 0, -1, -1), 0);
        EXPECT_EQ(window_count, 0);
    }
    // The largest sizes that fit are drawn.
    clear_screen();
    write_bytes(path("fits.prf"), join(header(640, 480, 0), {5, 200}));
    EXPECT_EQ(load_prf(path("fits.prf").c_str()), 1);
    // The single record 5,200 fills x 0..199 of the bottom row.
    EXPECT_EQ(getpixel(199, max_y), 5u);
}

TEST_F(PrfTest, FileWithoutHeaderAsksForSizeAndVariant)
{
    clear_screen();
    std::string name = path("bare.prf");
    // Records 2×3, 1×0, 4×1 and 5×1 fill the bottom row as 2,2,2,4. The next row up gets one pixel
    // of 5.
    write_bytes(name, {0x21, 3, 0, 0x45, 1, 1});
    // The dialog starts at 1 x 1 before any load; width up three times,
    // length up once: 4 x 2. Then "Packed Pixel Run Format".
    click_button(11, 12, "", 5, 30);
    click_button(11, 12, "", 5);
    click_button(11, 12, "", 5);
    click_button(11, 21, "", 5);
    click_done();
    choose_variant(1);
    // All the clicks above are queued ahead of this call, which plays them through the size dialog
    // and then the variant menu.
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(window_count, 0);
    EXPECT_EQ(prf_width, 4);
    EXPECT_EQ(prf_length, 2);
    const int bottom[] = {2, 2, 2, 4}, above[] = {5, 0, 0, 0};
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ((int)getpixel(x, max_y), bottom[x]) << x;
        EXPECT_EQ((int)getpixel(x, max_y - 1), above[x]) << x;
    }

    // The next load offers 4 x 2 again; as plain PRF, width 2.
    clear_screen();
    write_bytes(name, {7, 3});
    // Two clicks on the width's down arrow take the offered width from 4 to 2.
    click_button(12, 12, "", 6, 30);
    click_button(12, 12, "", 6);
    click_done();
    choose_variant(0);
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(getpixel(1, max_y), 7u);
    // Three pixels of 7 at width 2 fill the bottom row and spill one pixel into the row above.
    EXPECT_EQ(getpixel(0, max_y - 1), 7u);
    EXPECT_EQ(lit_outside(0, max_y - 1, 1, max_y), 0);
}

TEST_F(PrfTest, RememberedSizeIsLimitedToTheScreen)
{
    clear_screen();
    prf_width = 1000;
    prf_length = 900;
    std::string name = path("bare.prf");
    // 765 pixels of 7 fill the 640-wide bottom row, and the remaining 125 fill x 0..124 of the
    // next row.
    write_bytes(name, {7, 255, 7, 255, 7, 255});
    click_done(30);
    choose_variant(0);
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(prf_width, 640);
    EXPECT_EQ(prf_length, 480);
    EXPECT_EQ(getpixel(639, max_y), 7u);
    // Pixel 124 is the last of the 125 that spill over, so pixel 125 just after it stays 0.
    EXPECT_EQ(getpixel(124, max_y - 1), 7u);
    EXPECT_EQ(getpixel(125, max_y - 1), 0u);
}

TEST_F(PrfTest, CancellingTheDialogOrTheVariantDrawsNothing)
{
    std::string name = path("bare.prf");
    write_bytes(name, {7, 20});
    prf_width = 10;
    prf_length = 10;
    clear_screen();
    click_cancel(30);
    // Load still returns 1 when the dialog is cancelled. Only the unlit screen shows that nothing
    // was drawn.
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_TRUE(script_done());
    click_done(30);
    script_click(300, 300, 1, 30);   // right click leaves the variant menu
    EXPECT_EQ(load_prf(name.c_str()), 1);
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_EQ(lit_outside(0, 0, -1, -1), 0);
    EXPECT_EQ(window_count, 0);
    // After either way out, the menu bar switch is back at 1 and the remembered size is unchanged.
    EXPECT_EQ(bar_switch_enabled, 1);
    EXPECT_EQ(prf_width, 10);
}

TEST_F(PrfTest, AdjustDialogStepsWithinItsLimits)
{
    struct Case {
        const char *what;
        int start_w, start_l, largest_w, largest_l;
        std::vector<std::pair<int, int>> arrows;   // (row, col) of each click
        int w, l;
    };
    // Columns 12 and 21 step width and length by one, and columns 14 and 23 step them by ten. A
    // step of ten is taken only while the result stays within the limits, so 95 goes to 105 and
    // then stops. Going down, 25 becomes 15 and then 5, 11 becomes 1, and 10 does not move.
    const Case cases[] = {
        {"up stops at the largest", 5, 5, 7, 7, {{11, 12}, {11, 12}, {11, 12}, {11, 21}, {11, 21}, {11, 21}}, 7, 7},
        {"up ten only while ten fit", 95, 30, 105, 40, {{11, 14}, {11, 14}, {11, 23}, {11, 23}}, 105, 40},
        {"up ten refused near the top", 97, 31, 105, 40, {{11, 14}, {11, 23}}, 97, 31},
        {"down stops at 1", 2, 2, 9, 9, {{12, 12}, {12, 12}, {12, 21}, {12, 21}}, 1, 1},
        {"down ten stops above 10", 25, 11, 99, 99, {{12, 14}, {12, 14}, {12, 14}, {12, 23}}, 5, 1},
        {"down ten refused at 10", 10, 10, 99, 99, {{12, 14}, {12, 23}}, 10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first click waits longer so the dialog has time to open, and the later clicks use
        // the default.
        int polls = 30;
        for (const auto &a : c.arrows) {
            click_button(a.first, a.second, "", a.first == 11 ? 5 : 6, polls);
            polls = 20;
        }
        click_done();
        int16_t w = (int16_t)c.start_w, l = (int16_t)c.start_l;
        // DONE returns 1 and writes the stepped values back through the pointers.
        EXPECT_EQ(adjust_prf_values(&w, &l, c.largest_w, c.largest_l), 1);
        EXPECT_TRUE(script_done());
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(window_count, 0);
    }
    // CANCEL leaves the values alone.
    click_button(11, 12, "", 5, 30);
    click_cancel();
    int16_t w = 3, l = 4;
    // CANCEL returns 0, and the width stays at 3 even though an up click came before it.
    EXPECT_EQ(adjust_prf_values(&w, &l, 100, 100), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(l, 4);
}

TEST_F(PrfTest, AdjustDialogGivesBackTheScreen)
{
    paint_test_pattern();
    // The snapshot is taken before the dialog opens, so any pixel the dialog fails to restore
    // causes a mismatch.
    std::vector<uint8_t> before = screen_pixels();
    click_cancel(30);
    int16_t w = 3, l = 4;
    adjust_prf_values(&w, &l, 100, 100);
    pointer_hide();
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(PrfTest, FailuresAreReported)
{
    clear_screen();
    script_key(KEY_ENTER, 20);
    // The directory does not exist, so the save fails, shows a message and returns 0. The queued
    // ENTER closes that message.
    EXPECT_EQ(save_prf(path("nowhere/x.prf").c_str(), 0, 9, 0, 9), 0);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(window_count, 0);

    // A file that cannot be opened: it has no header, so the size and the
    // variant are asked first, then the error is shown.
    prf_width = 5;
    prf_length = 5;
    click_done(30);
    choose_variant(0);
    script_key(KEY_ENTER, 20);
    // Even when the file cannot be opened, load returns 1 after its message, and the screen is
    // left unlit.
    EXPECT_EQ(load_prf(path("absent.prf").c_str()), 1);
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_EQ(lit_outside(0, 0, -1, -1), 0);
    EXPECT_EQ(window_count, 0);
}

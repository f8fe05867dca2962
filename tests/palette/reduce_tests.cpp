// Reduce, Make N and Re-Align on the 320 x 200 screen: which pixels move to
// which entries, what the palette becomes, and that refusing gives back the
// picture and the palette.
#include <cstring>
#include <vector>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "palette/dac.h"
#include "palette/reduce.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

namespace {

// Entries far apart under any tolerance of 1: red even, green a multiple of 8.
Palette spread_palette()
{
    Palette p;
    for (int i = 0; i < 256; i++) {
        // Entry i is ((i % 32) * 2, (i / 32) * 8, 0); entry 33, for example, is (2, 8, 0).
        // Neighbouring entries differ by 2 in red or by 8 in green.
        p.rgb[i][0] = (uint8_t)(i % 32 * 2);
        p.rgb[i][1] = (uint8_t)(i / 32 * 8);
        p.rgb[i][2] = 0;
    }
    return p;
}

Palette image_palette()
{
    Palette p;
    // The image's own entries 0 and 255 are read, then the UI colours are forced again.
    restore_image_colours();
    read_dac_palette(p);
    force_ui_colours();
    return p;
}

void set_rgb(Palette &p, int i, int r, int g, int b)
{
    p.rgb[i][0] = (uint8_t)r;
    p.rgb[i][1] = (uint8_t)g;
    p.rgb[i][2] = (uint8_t)b;
}

// Columns of the values given, repeated across the screen.
void paint_columns(const std::vector<int> &values)
{
    for (int x = 0; x <= max_x; x++) {
        // Column x takes values[x % size], so {3, 7, 40, 3, 100} repeats every five columns.
        setcolor(values[(size_t)x % values.size()]);
        line(x, 0, x, max_y);
    }
    // The drawing colour is set back to draw_colour so later drawing is not left in the last
    // column's colour.
    setcolor(draw_colour);
}

// The picture without the pointer, which the operations leave shown.
std::vector<uint8_t> picture()
{
    // The pointer is hidden first so its pixels are not part of the comparison.
    pointer_hide();
    return screen_pixels();
}

bool same_palette(const Palette &a, const Palette &b) { return memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Fixture in mode 0 with reduce_value reset to 1; the tests read and change this global value.
class ReduceTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        reduce_value = 1;
    }
    // Clicks a dialog button laid out from its template cell.
    void click_button(int row, int col, const char *label, int kind, int polls = 10)
    {
        int x, y;
        // button_centre turns a template cell, label and kind into the screen point that the
        // scripted click uses.
        button_centre(row, col, label, kind, &x, &y);
        script_click(x, y, 0, polls);
    }
    void reduce_done() { click_button(14, 13, " DONE ", 3); }
    // Enter answers yes to the confirmation and Escape answers no.
    void answer(bool yes) { script_key(yes ? KEY_ENTER : KEY_ESC, 40); }
};

TEST_F(ReduceTest, EqualEntriesMergeUpwardsAndKeepTheirColours)
{
    Palette p = spread_palette();
    set_rgb(p, 3, 10, 20, 30);
    // Entries 3 and 7 are identical, so merging them changes no colour.
    set_rgb(p, 7, 10, 20, 30);
    apply_palette(p);
    paint_columns({3, 7, 40, 3, 100});
    reduce_done();
    answer(true);
    reduce_colours();
    EXPECT_TRUE(script_done());
    pointer_hide();
    // Pixels of entry 3 move up to entry 7; entries 40 and 100 are untouched.
    const unsigned want[5] = {7, 7, 40, 7, 100};
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(getpixel(x, 50), want[x % 5]) << x;
    EXPECT_TRUE(same_palette(image_palette(), p));
    EXPECT_EQ(reduce_value, 1);
}

TEST_F(ReduceTest, NearTestIsLopsided)
{
    // With tolerance 1 a component one below its partner passes, one above
    // does not; a merge moves the lower entry half way (truncated).
    struct Case { const char *what; int low_rgb[3], high_rgb[3]; bool merges; } cases[] = {
        {"lower entry one below", {10, 20, 30}, {11, 21, 31}, true},
        {"lower entry one above", {11, 21, 31}, {10, 20, 30}, false},
        {"one component two below", {10, 19, 30}, {11, 21, 31}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_clear();
        Palette p = spread_palette();
        set_rgb(p, 3, c.low_rgb[0], c.low_rgb[1], c.low_rgb[2]);
        set_rgb(p, 7, c.high_rgb[0], c.high_rgb[1], c.high_rgb[2]);
        apply_palette(p);
        paint_columns({3});
        reduce_done();
        answer(true);
        reduce_colours();
        pointer_hide();
        EXPECT_EQ(getpixel(5, 5), c.merges ? 7u : 3u);
        Palette after = image_palette();
        EXPECT_EQ(after.rgb[3][0], c.low_rgb[0]) << "(11 - 10) / 2 is 0";
        EXPECT_TRUE(same_palette(after, p));
    }
}

TEST_F(ReduceTest, LargerValueMergesWiderAndRefusingRestores)
{
    Palette p = spread_palette();
    apply_palette(p);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();

    // R = 3: red steps of 2 fall within the tolerance of the first pass.
    reduce_value = 3;
    // With R = 3, red steps of 2 fall within the tolerance of the first pass, so the pattern must
    // change.
    reduce_done();
    answer(true);
    reduce_colours();
    EXPECT_EQ(reduce_value, 3);
    EXPECT_NE(picture(), before);

    // The same again, refused.
    script_clear();
    // The first run changed both the palette and the picture, so both are set up again before the
    // refusal.
    apply_palette(p);
    paint_test_pattern();
    reduce_done();
    answer(false);
    reduce_colours();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(same_palette(image_palette(), p));
}

TEST_F(ReduceTest, ValueDialogLimitsAndCancel)
{
    // Held up arrow stops at 32; CANCEL keeps the old value.
    int x, y;
    // The up-arrow button (kind 5) at cell (11, 23) is held for 3000 polls; the value climbs but
    // stops at 32.
    button_centre(11, 23, "", 5, &x, &y);
    script_move(x, y, 10);
    script_press(0);
    script_release(0, 3000);
    click_button(14, 23, " CANCEL ", 3, 20);
    // CANCEL returns 0 and keeps reduce_value at 1.
    EXPECT_EQ(ask_reduce_value(), 0);
    EXPECT_EQ(reduce_value, 1);

    script_clear();
    script_move(x, y, 10);
    script_press(0);
    script_release(0, 3000);
    click_button(14, 13, " DONE ", 3, 20);
    EXPECT_EQ(ask_reduce_value(), 1);
    EXPECT_EQ(reduce_value, 32);

    script_clear();
    // The down-arrow button (kind 6) at cell (12, 23), held the same way, brings the value back to
    // 1.
    button_centre(12, 23, "", 6, &x, &y);
    script_move(x, y, 10);
    script_press(0);
    script_release(0, 3000);
    click_button(14, 13, " DONE ", 3, 20);
    EXPECT_EQ(ask_reduce_value(), 1);
    EXPECT_EQ(reduce_value, 1);
    EXPECT_TRUE(script_done());
}

TEST_F(ReduceTest, MakeNAveragesGroupsAndMovesPixelsToThem)
{
    for (int n : {16, 32, 64, 128}) {
        SCOPED_TRACE(n);
        script_clear();
        Palette grey;
        for (int i = 0; i < 256; i++)
            set_rgb(grey, i, i / 4, i / 4, i / 4);
        apply_palette(grey);
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        answer(true);
        make_colours(n);
        EXPECT_TRUE(script_done());
        std::vector<uint8_t> after = picture();
        // Groups are g = 256 / n consecutive entries; pixel v becomes v / g, and entry k becomes
        // the truncated average of its group. With n = 16, g is 16 and pixel 200 becomes 12.
        int g = 256 / n;
        for (size_t i = 0; i < before.size(); i++)
            ASSERT_EQ(after[i], before[i] / g) << i;
        Palette p = image_palette();
        for (int k = 0; k < n; k++) {
            int sum = 0;
            for (int e = k * g; e < k * g + g; e++)
                sum += e / 4;
            EXPECT_EQ(p.rgb[k][0], sum / g) << k;
            EXPECT_EQ(p.rgb[k][2], sum / g) << k;
        }
    }
}

TEST_F(ReduceTest, MakeSixteenOnGreyScale)
{
    Palette grey;
    for (int i = 0; i < 256; i++)
        set_rgb(grey, i, i / 4, i / 4, i / 4);
    apply_palette(grey);
    paint_columns({0, 15, 16, 200, 255});
    answer(true);
    make_colours(16);
    Palette p = image_palette();
    for (int k = 0; k < 16; k++)
        EXPECT_EQ(p.rgb[k][1], 4 * k + 1) << k;   // (4 * (16k + 6)) / 16
    EXPECT_EQ(p.rgb[255][0], 61) << "entries above 15 keep their averages";
    pointer_hide();
    // With groups of 16, the columns 0, 15, 16, 200 and 255 become 0, 0, 1, 12 and 15.
    EXPECT_EQ(getpixel(0, 0), 0u);
    EXPECT_EQ(getpixel(1, 0), 0u);
    EXPECT_EQ(getpixel(2, 0), 1u);
    EXPECT_EQ(getpixel(3, 0), 12u);
    EXPECT_EQ(getpixel(4, 0), 15u);
}

TEST_F(ReduceTest, MakeNRefusedChangesNothing)
{
    Palette p = spread_palette();
    apply_palette(p);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    answer(false);
    make_colours(32);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(same_palette(image_palette(), p));
}

TEST_F(ReduceTest, RealignMovesUsedEntriesToTheTop)
{
    Palette p = spread_palette();
    set_rgb(p, 0, 1, 2, 3);
    set_rgb(p, 255, 4, 5, 6);
    apply_palette(p);
    // Besides entry 0, only entries 5 and 9 are used; they go to 254 and 255 in that order, and
    // entry 0 stays where it is.
    paint_columns({0, 5, 9});
    answer(true);
    realign_colours();
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_EQ(getpixel(0, 0), 0u);
    EXPECT_EQ(getpixel(1, 0), 254u);
    EXPECT_EQ(getpixel(2, 0), 255u);
    Palette q = image_palette();
    EXPECT_EQ(memcmp(q.rgb[0], p.rgb[0], 3), 0);
    EXPECT_EQ(memcmp(q.rgb[254], p.rgb[5], 3), 0);
    EXPECT_EQ(memcmp(q.rgb[255], p.rgb[9], 3), 0);
    // The unused entries keep their order from entry 1 up.
    std::vector<int> unused;
    for (int i = 1; i < 256; i++)
        if (i != 5 && i != 9)
            unused.push_back(i);
    for (size_t k = 0; k < unused.size(); k++)
        EXPECT_EQ(memcmp(q.rgb[1 + k], p.rgb[unused[k]], 3), 0) << k;
}

TEST_F(ReduceTest, RealignRefusedChangesNothing)
{
    Palette p = spread_palette();
    apply_palette(p);
    paint_columns({0, 5, 9, 77});
    std::vector<uint8_t> before = screen_pixels();
    answer(false);
    realign_colours();
    // Answering no must leave both the picture and the palette exactly as they were.
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(same_palette(image_palette(), p));
}

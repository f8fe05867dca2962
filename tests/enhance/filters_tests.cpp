// The 3 x 3 filters: results against a straightforward reference computed
// from the unfiltered picture, the untouched frame, the weight tables under
// boost, 16-bit wrap-around, stopping, and the accept-or-refuse question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "enhance/filters.h"
#include "enhance/work_area.h"
#include "machine/display.h"
#include "machine/keyboard.h"
#include "storage/region_store.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

class FiltersTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        boost_factor = 1.0f;
    }
    void TearDown() override
    {
        boost_factor = 1.0f;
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
    // Runs one pass with the tables of `kernel` at `boost`.
    int convolve(const int16_t kernel[9], float boost, int x1, int y1, int x2, int y2)
    {
        int16_t tables[9][256];
        build_weight_tables(kernel, boost, tables);
        return filter_pass(FILTER_CONVOLVE, tables, x1, y1, x2, y2);
    }
};

static const int16_t sharpen[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
static const int16_t laplacian[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
static const int16_t horizontal[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
static const int16_t vertical[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};

// The value a convolution gives at (x, y) of `src` (width w), worked out
// directly: float weights, truncated products kept to 16 bits, 16-bit sum.
static uint8_t reference_convolution(const std::vector<uint8_t> &src, int w, int x, int y,
                                     const int16_t kernel[9], float boost)
{
    // The sum is kept in a 16-bit signed value so it wraps past 32,767 the same way the filter's
    // own sum is expected to, before any clamping.
    int16_t s = 0;
    for (int k = 0; k < 9; k++) {
        // Boost scales the kernel's difference from the identity and then adds the identity back.
        // At boost 1 the kernel is unchanged, and at boost 0 only a centre weight of 1 is left.
        // For sharpen at boost 2, the centre is 2 * 8 + 1 = 17 and the rest are -2.
        float weight = k == 4 ? boost * (float)(kernel[k] - 1) + 1.0f : boost * (float)kernel[k];
        // Entry k sits in row k / 3 and column k % 3 of the 3 x 3 block whose top-left corner is
        // (x - 1, y - 1).
        int v = src[(y - 1 + k / 3) * w + x - 1 + k % 3];
        // Each product is truncated toward zero, cut to 16 bits, and added with a 16-bit wrap, in
        // that order.
        s = (int16_t)(s + (int16_t)(int32_t)(weight * (float)v));
    }
    // Only the final sum is clamped to 0..255, so a wrapped sum can land on either end.
    return s < 0 ? 0 : s > 255 ? 255 : (uint8_t)s;
}

static uint8_t reference_rank(const std::vector<uint8_t> &src, int w, int x, int y, int kind)
{
    int v[9], sum = 0;
    for (int k = 0; k < 9; k++) {
        v[k] = src[(y - 1 + k / 3) * w + x - 1 + k % 3];
        sum += v[k];
    }
    std::sort(v, v + 9);
    // The median is the fifth of the nine sorted values. Any kind other than FILTER_MEDIAN is
    // treated as the average, truncated by integer division.
    return kind == FILTER_MEDIAN ? (uint8_t)v[4] : (uint8_t)(sum / 9);
}

TEST_F(FiltersTest, EveryFilterWorksOnUnfilteredPixelsAndKeepsTheFrame)
{
    struct Case {
        const char *name;
        int kind;
        const int16_t *kernel;
        float boost;
    } cases[] = {
        {"sharpen", FILTER_CONVOLVE, sharpen, 1.0f},
        {"laplacian", FILTER_CONVOLVE, laplacian, 1.0f},
        {"horizontal", FILTER_CONVOLVE, horizontal, 1.0f},
        {"vertical", FILTER_CONVOLVE, vertical, 1.0f},
        {"sharpen boost 2.5", FILTER_CONVOLVE, sharpen, 2.5f},
        {"vertical boost -1.3", FILTER_CONVOLVE, vertical, -1.3f},
        {"average", FILTER_AVERAGE, nullptr, 1.0f},
        {"median", FILTER_MEDIAN, nullptr, 1.0f},
    };
    // The rectangle keeps clear of the screen edges, so every neighbourhood the reference reads
    // lies on the screen.
    const int x1 = 17, y1 = 9, x2 = 150, y2 = 120;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        paint_test_pattern();
        // Some noise so that median and average differ from the ramps.
        for (int i = 0; i < 400; i++)
            px((i * 37) % 320, (i * 53) % 200) = (uint8_t)(i * 91);
        // The reference reads only this copy. A filter that took already-filtered neighbours as
        // input would fail here.
        std::vector<uint8_t> before = screen_pixels();
        int done;
        if (c.kind == FILTER_CONVOLVE) {
            done = convolve(c.kernel, c.boost, x1, y1, x2, y2);
        } else {
            // The rank filters take no weight tables.
            done = filter_pass(c.kind, nullptr, x1, y1, x2, y2);
        }
        // A return of 1 means the pass ran to the last row. A stopped pass returns 0.
        EXPECT_EQ(done, 1);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                // Strict bounds are used because the rectangle's own edge rows and columns are the
                // frame, which must come out unchanged.
                bool inside = x > x1 && x < x2 && y > y1 && y < y2;
                uint8_t want = before[y * 320 + x];
                if (inside)
                    want = c.kind == FILTER_CONVOLVE
                               ? reference_convolution(before, 320, x, y, c.kernel, c.boost)
                               : reference_rank(before, 320, x, y, c.kind);
                // ASSERT ends the case at the first bad pixel instead of reporting thousands.
                ASSERT_EQ(px(x, y), want) << "at " << x << "," << y;
            }
    }
}

TEST_F(FiltersTest, UniformAreas)
{
    fill(0, 0, 319, 199, 77);
    convolve(sharpen, 1.0f, 10, 10, 100, 100);
    long inside, outside;
    std::vector<uint8_t> uniform(320 * 200, 77);
    // The compared rectangle is the whole screen, so any change anywhere counts as inside.
    count_changes(uniform, 0, 0, 319, 199, &inside, &outside);
    EXPECT_EQ(inside, 0) << "Sharpen's weights sum to 1";

    // The Laplacian weights sum to zero: 8 * 77 - 8 * 77 = 0 at every interior pixel, while the
    // frame keeps 77.
    convolve(laplacian, 1.0f, 10, 10, 100, 100);
    for (int y = 10; y <= 100; y++)
        for (int x = 10; x <= 100; x++) {
            bool frame = x == 10 || x == 100 || y == 10 || y == 100;
            ASSERT_EQ(px(x, y), frame ? 77 : 0) << x << "," << y;
        }
}

TEST_F(FiltersTest, BoostScalesTheWeightsAroundTheIdentity)
{
    // Each of the nine tables holds its weight times every pixel value 0..255, so entry [1] is the
    // weight itself.
    int16_t t[9][256];
    build_weight_tables(sharpen, 2.0f, t);
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(t[k][1], k == 4 ? 17 : -2) << k;
    // 17 * 255 = 4,335 fits in 16 bits unchanged.
    EXPECT_EQ(t[4][255], 17 * 255);

    // At boost 0 the centre table is the identity and the other eight are all zero.
    build_weight_tables(sharpen, 0.0f, t);
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(t[k][200], k == 4 ? 200 : 0) << k;

    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // With only the identity weight left, every interior pixel is rewritten with its own value.
    convolve(horizontal, 0.0f, 0, 0, 319, 199);
    EXPECT_TRUE(screen_pixels() == before) << "boost 0 copies the area";
}

TEST_F(FiltersTest, SixteenBitProductsWrapAndTheResultIsStillClamped)
{
    const int16_t all99[9] = {99, 99, 99, 99, 99, 99, 99, 99, 99};
    int16_t t[9][256];
    build_weight_tables(all99, 9.1f, t);
    // 9.1 * 99 is about 900.9, so the product with 255 is near 229,700, far above 32,767.
    float w = 9.1f * 99.0f;
    EXPECT_EQ(t[0][255], (int16_t)(int32_t)(w * 255.0f)) << "kept to 16 bits";
    // Proves the stored entry really wrapped rather than holding the full product.
    EXPECT_NE((int32_t)t[0][255], (int32_t)(w * 255.0f));

    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // The area touches the top-left corner of the screen, so only x 1..59 and y 1..39 are filtered
    // and compared.
    convolve(all99, 9.1f, 0, 0, 60, 40);
    for (int y = 1; y < 40; y++)
        for (int x = 1; x < 60; x++)
            ASSERT_EQ(px(x, y), reference_convolution(before, 320, x, y, all99, 9.1f));
}

TEST_F(FiltersTest, MedianAndAverageOfTheNine)
{
    // Sorted, the nine are 0,0,0,0,9,9,9,9,255. The median is 9, and the sum is 291, so the
    // average is 291 / 9 = 32 once truncated.
    const uint8_t nine[9] = {9, 9, 9, 9, 0, 0, 0, 0, 255};
    struct Case {
        int kind;
        uint8_t want;
    } cases[] = {{FILTER_MEDIAN, 9}, {FILTER_AVERAGE, 32}};
    for (const Case &c : cases) {
        for (int k = 0; k < 9; k++)
            px(50 + k % 3, 60 + k / 3) = nine[k];
        // A 3 x 3 area has exactly one interior pixel, at (51, 61).
        filter_pass(c.kind, nullptr, 50, 60, 52, 62);
        EXPECT_EQ(px(51, 61), c.want);
    }
}

TEST_F(FiltersTest, AreasNarrowerOrLowerThanThreeAreLeftAlone)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // A single pixel, two columns, two rows, and two columns at the screen edge: none of these has
    // an interior pixel.
    int rects[][4] = {{5, 5, 5, 5}, {5, 5, 6, 90}, {5, 5, 90, 6}, {0, 0, 1, 199}};
    for (auto &r : rects) {
        convolve(laplacian, 1.0f, r[0], r[1], r[2], r[3]);
        filter_pass(FILTER_MEDIAN, nullptr, r[0], r[1], r[2], r[3]);
    }
    EXPECT_TRUE(screen_pixels() == before);
}

TEST_F(FiltersTest, RightClickStopsBetweenRows)
{
    fill(0, 0, 319, 199, 100);
    // The right click arrives while the pass is running. The pass notices it between rows and
    // returns 0.
    script_click(5, 5, 1, 20);
    int done = convolve(laplacian, 1.0f, 0, 0, 319, 199);
    EXPECT_EQ(done, 0);
    // Row 1 is the first interior row. A Laplacian over a uniform 100 makes it 0.
    EXPECT_EQ(px(100, 1), 0) << "the first rows were filtered";
    // Row 198 is the last interior row, so it is still the fill value.
    EXPECT_EQ(px(100, 198), 100) << "the last rows were not";
}

TEST_F(FiltersTest, BoostArrowsStopOneStepPastTheirBounds)
{
    float v = 1.0f;
    for (int i = 0; i < 200; i++)
        v = boost_step_up(v);
    char text[16];
    // Printing with one decimal hides the drift from two hundred float additions, leaving only the
    // value where the steps stopped.
    snprintf(text, sizeof text, "%-2.1f", v);
    EXPECT_STREQ(text, "9.1");
    for (int i = 0; i < 400; i++)
        v = boost_step_down(v);
    snprintf(text, sizeof text, "%-2.1f", v);
    EXPECT_STREQ(text, "-9.2");
}

// The whole menu operation: the question comes after the pass; NO gives
// back exactly the Work Area, YES keeps the change.
TEST_F(FiltersTest, RefusingRestoresExactlyAndAcceptingKeeps)
{
    struct Case {
        int key;
        bool kept;
    } cases[] = {{KEY_ESC, false}, {KEY_ENTER, true}};
    for (const Case &c : cases) {
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        // Five rows of 61 pixels make a small Work Area, so the pass ends well before the scripted
        // key.
        work_x1 = 30, work_y1 = 40, work_x2 = 90, work_y2 = 44;
        // The 400 delay makes the key answer the accept question that follows the pass.
        script_key(c.key, 400);
        filter_median();
        EXPECT_TRUE(script_done());
        // The pointer is hidden so that its pixels are not counted as changes.
        pointer_hide();
        long inside, outside;
        count_changes(before, 30, 40, 90, 44, &inside, &outside);
        EXPECT_EQ(outside, 0);
        if (c.kept)
            EXPECT_GT(inside, 0);
        else
            EXPECT_EQ(inside, 0);
        // The saved copy of the Work Area is expected to be released whether the change is kept or
        // refused.
        EXPECT_EQ(general_store_state().slot_count, 0) << "the snapshot is released";
    }
}

// The two dialogs driven by clicks at 320 x 200: one press of an arrow is
// one step; the custom kernel keeps its edits whichever way the dialog
// ends but runs only on DONE; the boost changes only on DONE.
TEST_F(FiltersTest, CustomDialogEditsTheKernelAndRunsItOnDone)
{
    struct Case {
        const char *name;
        int arrow_x, arrow_y;   // one arrow, clicked once
        int end_x, end_y;       // DONE or CANCEL
        int entry, value;       // the edited entry afterwards
        bool runs;
    } cases[] = {
        {"centre down, DONE", 106, 89, 200, 98, 4, 8, true},
        {"corner up, CANCEL", 74, 57, 200, 113, 0, 0, false},
    };
    // This is sharpen. Lowering the centre by one gives 8, which is the Laplacian the DONE case is
    // checked against.
    const int8_t start[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        memcpy(custom_kernel, start, sizeof custom_kernel);
        work_x1 = 200, work_y1 = 130, work_x2 = 260, work_y2 = 180;
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        script_click(c.arrow_x, c.arrow_y, 0, 10);
        script_click(c.end_x, c.end_y, 0, 10);
        // Only a running filter asks the accept question, so the Enter is scripted only then.
        if (c.runs)
            script_key(KEY_ENTER, 400);
        EXPECT_EQ(filter_custom(), c.runs ? 1 : 0);
        EXPECT_TRUE(script_done());
        pointer_hide();
        for (int k = 0; k < 9; k++)
            EXPECT_EQ(custom_kernel[k], k == c.entry ? c.value : start[k]) << k;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                bool inside = x > 200 && x < 260 && y > 130 && y < 180;
                uint8_t want = inside && c.runs
                                   ? reference_convolution(before, 320, x, y, laplacian, 1.0f)
                                   : before[y * 320 + x];
                ASSERT_EQ(px(x, y), want) << "at " << x << "," << y;
            }
    }
    // The custom kernel is shared state, so it is put back for the tests that follow.
    memcpy(custom_kernel, start, sizeof custom_kernel);
}

TEST_F(FiltersTest, BoostDialogKeepsItsFigureOnlyOnDone)
{
    struct Case {
        int arrow_y;          // up or down arrow
        int end_x;            // DONE or CANCEL, row 14
        float want;
        int result;
    } cases[] = {
        {81, 100, (float)(1.0 + 0.1), 1},
        {89, 100, (float)(1.0f - 0.1), 1},
        {81, 190, 1.0f, 0},
    };
    for (const Case &c : cases) {
        boost_factor = 1.0f;
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        script_click(154, c.arrow_y, 0, 10);
        script_click(c.end_x, 106, 0, 10);
        EXPECT_EQ(adjust_boost(), c.result);
        EXPECT_TRUE(script_done());
        EXPECT_EQ(boost_factor, c.want);
        pointer_hide();
        // Every case, including CANCEL, must leave the screen exactly as it found it.
        EXPECT_TRUE(screen_pixels() == before) << "the dialog gives back the screen";
    }
}

// Region copy and the picture brush over a patterned screen: copies left by
// clicks, the dragged copy dropped without a trace, the outline drag of
// large rectangles, the brush's trail, its size limit, the screen edges,
// and the ends of the program when a block cannot be had.
//
// A rectangle is chosen by clicking one corner and then the other; every
// step is given some polls so that each click is read on its own.
#include <cstdint>
#include <unistd.h>
#include <vector>

#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "paint/paint_settings.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

int region_save(int x1, int y1, int x2, int y2);
void region_stamp(int x, int y);
void region_free();

namespace {

enum { P = 10 };   // polls per step

std::vector<uint8_t> pixels_now() { return std::vector<uint8_t>(display.pixels, display.pixels + display.width * display.height); }

uint8_t at(const std::vector<uint8_t> &p, int x, int y) { return p[(size_t)y * display.width + x]; }

void choose(int x1, int y1, int x2, int y2)
{
    script_click(x1, y1, 0, P);
    script_move(x2, y2, P);
    script_click(x2, y2, 0, P);
}

void right() { script_click(5, 5, 1, 3 * P); }

// A copy of `before`'s rectangle (sx, sy, w + 1, h + 1) at each (dx, dy),
// later ones over earlier ones.
struct Copy {
    int dx, dy;
};
std::vector<uint8_t> expected_copies(const std::vector<uint8_t> &before, int sx, int sy, int w, int h,
                                     const std::vector<Copy> &copies)
{
    std::vector<uint8_t> want = before;
    for (const Copy &c : copies)
        for (int y = 0; y <= h; y++)
            for (int x = 0; x <= w; x++)
                want[(size_t)(c.dy + y) * display.width + c.dx + x] = at(before, sx + x, sy + y);
    return want;
}

long differing(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    long n = 0;
    for (size_t i = 0; i < a.size(); i++)
        n += a[i] != b[i];
    return n;
}

}  // namespace

class PictureBrushTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        draw_colour = 255;
    }
    // The test pattern in a mode, before the input is scripted.
    void prepare(int mode)
    {
        script_clear();
        start_mode(mode);
        paint_test_pattern();
        before = pixels_now();
    }
    // Runs a tool; the pointer hidden afterwards so that the screen is only
    // the picture.
    std::vector<uint8_t> run(int (*tool)())
    {
        EXPECT_EQ(tool(), 1);
        EXPECT_TRUE(script_done());
        pointer_hide();
        return pixels_now();
    }
    std::vector<uint8_t> before;
};

TEST_F(PictureBrushTest, CopyLeavesOneCopyPerClickAndDropsTheDraggedOne)
{
    struct Case {
        const char *what;
        int x1, y1, x2, y2;
        std::vector<Copy> clicks;
        Copy last;   // where the carried copy is when it is dropped
    } cases[] = {
        {"small, one copy", 100, 100, 199, 199, {{300, 200}}, {400, 300}},
        {"small, two copies", 100, 100, 199, 199, {{300, 200}, {420, 40}}, {10, 350}},
        {"small, overlapping its source", 100, 100, 199, 199, {{150, 150}}, {500, 300}},
        {"large, outline", 0, 0, 299, 199, {{320, 250}}, {100, 200}},
        {"large, two copies", 0, 0, 299, 199, {{320, 250}, {330, 10}}, {20, 260}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prepare(2);
        choose(c.x1, c.y1, c.x2, c.y2);
        for (const Copy &k : c.clicks) {
            script_move(k.dx, k.dy, P);
            script_click(k.dx, k.dy, 0, P);
        }
        script_move(c.last.dx, c.last.dy, P);
        right();   // drops the carried copy
        right();   // ends the tool
        std::vector<uint8_t> after = run(g_copy);
        std::vector<uint8_t> want =
            expected_copies(before, c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1, c.clicks);
        EXPECT_EQ(differing(after, want), 0);
        EXPECT_EQ(far_core_left(), far_left_at_start) << "blocks given back";
    }
}

TEST_F(PictureBrushTest, SmallCopyIsDraggedAsThePictureLargeAsAnOutline)
{
    struct Case {
        int x2, y2;
        bool picture;
    } cases[] = {{99, 99, true}, {299, 199, false}};
    static bool picture_seen;
    static std::vector<uint8_t> pattern;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x2);
        script_clear();
        start_mode(2);
        paint_test_pattern();
        pattern = pixels_now();
        choose(0, 0, c.x2, c.y2);
        script_move(320, 250, P);
        script_probe([] {
            // Inside the carried rectangle, away from its edges.
            picture_seen = display.pixels[(size_t)(250 + 20) * display.width + 320 + 20] ==
                           pattern[(size_t)20 * display.width + 20];
        }, P);
        right();
        right();
        EXPECT_NE(at(pattern, 340, 270), at(pattern, 20, 20)) << "the pattern tells them apart";
        EXPECT_EQ(g_copy(), 1);
        EXPECT_TRUE(script_done());
        EXPECT_EQ(picture_seen, c.picture);
        pointer_hide();
        EXPECT_EQ(differing(pixels_now(), pattern), 0);
    }
}

TEST_F(PictureBrushTest, CarriedRectangleStaysOnTheScreen)
{
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        prepare(mode);
        choose(0, 0, 99, 49);
        script_move(1000, 1000, P);
        script_click(1000, 1000, 0, P);
        right();
        right();
        std::vector<uint8_t> after = run(g_copy);
        int cx = display.width - 100, cy = display.height - 50;
        EXPECT_EQ(differing(after, expected_copies(before, 0, 0, 99, 49, {{cx, cy}})), 0);
    }
}

TEST_F(PictureBrushTest, BrushPaintsATrailWhileDown)
{
    prepare(2);
    choose(10, 10, 19, 19);
    script_move(100, 100, P);
    script_click(100, 100, 0, P);   // brush down
    script_move(130, 100, P);
    script_move(160, 120, P);
    script_click(160, 120, 1, P);   // lifted
    script_move(300, 300, P);       // carried without painting
    right();                        // dropped
    right();                        // tool ended
    std::vector<uint8_t> after = run(picture_brush);
    EXPECT_EQ(differing(after, expected_copies(before, 10, 10, 9, 9, {{100, 100}, {130, 100}, {160, 120}})), 0);
    EXPECT_EQ(far_core_left(), far_left_at_start);
}

TEST_F(PictureBrushTest, BrushSizeLimit)
{
    struct Case {
        int x2, y2;
        bool accepted;
    } cases[] = {{179, 178, true}, {199, 199, false}, {319, 99, true}, {320, 100, false}};
    static bool message_seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x2);
        prepare(2);
        message_seen = false;
        choose(0, 0, c.x2, c.y2);
        if (c.accepted) {
            script_move(300, 300, P);
            script_click(300, 300, 0, P);
            script_click(300, 300, 1, P);
            right();
        } else {
            script_probe([] { message_seen = true; }, P);
            script_key(KEY_ENTER, P);
        }
        right();
        std::vector<uint8_t> after = run(picture_brush);
        std::vector<uint8_t> want = before;
        if (c.accepted)
            want = expected_copies(before, 0, 0, c.x2, c.y2, {{300, 300}});
        EXPECT_EQ(differing(after, want), 0);
        EXPECT_EQ(message_seen, !c.accepted);
    }
}

TEST_F(PictureBrushTest, RegionSaveAndStamp)
{
    start_mode(2);
    paint_test_pattern();
    before = pixels_now();
    EXPECT_EQ(region_save(5, 6, 24, 15), 1);
    region_stamp(600, 400);
    region_free();
    region_free();   // twice does no harm
    EXPECT_EQ(differing(pixels_now(), expected_copies(before, 5, 6, 19, 9, {{600, 400}})), 0);
}

namespace {
void exhaust_heap(uint32_t leave)
{
    while (far_core_left() > leave + 1024 && far_alloc(1024)) {
    }
    while (far_core_left() > leave + 16 && far_alloc(16)) {
    }
}
}  // namespace

TEST_F(PictureBrushTest, MissingBlocksEndTheProgram)
{
    start_mode(2);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            exhaust_heap(0);
            region_save(0, 0, 99, 99);
        },
        ::testing::ExitedWithCode(0), "Bad alloc in reg save");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            choose(0, 0, 99, 99);
            exhaust_heap(10500);
            g_copy();
        },
        ::testing::ExitedWithCode(0), "Alloc error in g_copy");
}

// Windows with saved backgrounds: exact coverage and restoration, frames,
// the 64 KB rule with its spill file, and deep nesting.
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

class WindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        char here[1024];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        old_directory = here;
        dir = make_temp_dir("windows");
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        EXPECT_EQ(chdir(old_directory.c_str()), 0);
    }
    std::string old_directory, dir;
};

static bool file_there(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST_F(WindowTest, CoversExactlyItsRectangleAndGivesItBack)
{
    struct Case { int mode; int x1, y1, x2, y2; } cases[] = {
        {0, 75, 59, 250, 116},
        {2, 150, 118, 500, 232},
        {4, 150, 118, 500, 232},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        start_mode(c.mode);
        paint_test_pattern();
        std::vector<uint8_t> picture = screen_pixels();
        EXPECT_EQ(wopen(75, 59, 250, 116, 0, 1), 0);
        long inside, outside;
        count_changes(picture, c.x1, c.y1, c.x2, c.y2, &inside, &outside);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(inside, (long)(c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1)) << "every pixel cleared";
        EXPECT_EQ(window_count, 1);
        EXPECT_EQ(wclose(), 1);
        EXPECT_TRUE(screen_pixels() == picture);
        EXPECT_EQ(window_count, 0);
    }
}

TEST_F(WindowTest, RestoresAfterItsContentsWereDrawnOver)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    wopen(10, 10, 100, 80, 2, 1);
    setcolor(77);
    for (int i = 0; i < 60; i += 3)
        line(10 + i, 10, 100 - i, 80);
    setfillstyle(SOLID_FILL, 5);
    bar(0, 0, 120, 90);   // over the frame and beyond it
    wclose();
    long inside, outside;
    count_changes(picture, 0, 0, 120, 90, &inside, &outside);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0) << "what lay outside the window is not the window's to restore";
    for (int y = 10; y <= 80; y++)
        for (int x = 10; x <= 100; x++)
            ASSERT_EQ(getpixel(x, y), picture[y * 320 + x]) << x << "," << y;
}

TEST_F(WindowTest, FrameStyles)
{
    // Column of pixels at the left edge, x1 .. x1 + 3, half way down.
    struct Case { int frame; unsigned p0, p1, p2, p3; } cases[] = {
        {1, 255, 0, 0, 0},
        {2, 255, 255, 0, 0},
        {3, 255, 0, 255, 0},   // a one-pixel gap between the two rectangles
        {0, 0, 0, 0, 0},
        {7, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        start_mode(2);
        wopen(20, 20, 60, 60, c.frame, 1);
        int x = 40, y = 80;   // shifted layout
        EXPECT_EQ(getpixel(x, y), c.p0);
        EXPECT_EQ(getpixel(x + 1, y), c.p1);
        EXPECT_EQ(getpixel(x + 2, y), c.p2);
        EXPECT_EQ(getpixel(x + 3, y), c.p3);
        wclose();
    }
}

TEST_F(WindowTest, FullScreenWindowSpillsToANumberedFileRemovedOnClose)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    uint32_t far_before = far_core_left();
    wopen(0, 0, 319, 239, 1, 1);   // (0, 0)-(638, 478) on this screen
    EXPECT_EQ(far_core_left(), far_before) << "no block is kept for a spilled window";
    std::string content;
    ASSERT_TRUE(read_file(dir + "/1.WND", &content));
    ASSERT_EQ(content.size(), 639u * 479u);
    for (int y = 0; y < 479; y++)
        ASSERT_EQ(0, memcmp(content.data() + y * 639, picture.data() + y * 640, 639)) << "row " << y;
    EXPECT_EQ(getpixel(320, 240), 0u) << "cleared";
    wclose();
    EXPECT_FALSE(file_there(dir + "/1.WND"));
    EXPECT_TRUE(screen_pixels() == picture);
}

TEST_F(WindowTest, ExistingSpillNameIsNeitherOverwrittenNorDeleted)
{
    start_mode(2);
    ASSERT_TRUE(write_file(dir + "/1.WND", "keep me"));
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    wopen(0, 0, 319, 239, 1, 1);
    std::string content;
    ASSERT_TRUE(read_file(dir + "/1.WND", &content));
    EXPECT_EQ(content, "keep me");
    wclose();
    ASSERT_TRUE(read_file(dir + "/1.WND", &content));
    EXPECT_EQ(content, "keep me");
    EXPECT_TRUE(screen_pixels() == picture);
    // Nothing of ours is left behind either.
    EXPECT_FALSE(file_there(dir + "/1_1.WND"));
}

// What the screen showed while the information window waited.
static std::vector<uint8_t> seen_during_report;
static void record_report() { seen_during_report = screen_pixels(); }

// A window whose background cannot be put aside does not open: one
// message (drawn and taken away again), and the picture stays as it was.
TEST_F(WindowTest, SpillFileThatCannotBeMadeKeepsTheWindowShut)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    // A current directory that no longer exists: no spill file can be made.
    std::string gone = dir + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    seen_during_report.clear();
    script_probe(record_report, 5);
    script_key(KEY_ENTER);
    EXPECT_EQ(wopen(0, 0, 319, 239, 1, 1), -1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(window_count, 0);
    // The message was up, framed where the information window goes...
    ASSERT_FALSE(seen_during_report.empty());
    EXPECT_EQ(seen_during_report[118 * 640 + 150], 255);
    EXPECT_EQ(seen_during_report[232 * 640 + 500], 255);
    // ...and nothing of the window was drawn.
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == picture);
    EXPECT_EQ(wclose(), 0);
    EXPECT_EQ(chdir(dir.c_str()), 0);
}

TEST_F(WindowTest, NestedSpilledWindowsUseTheirLevels)
{
    start_mode(4);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    wopen(0, 0, 511, 383, 0, 1);   // 1024 x 768
    wopen(0, 0, 200, 200, 3, 1);   // 402 x 402: still over 64 KB
    EXPECT_TRUE(file_there(dir + "/1.WND"));
    EXPECT_TRUE(file_there(dir + "/2.WND"));
    wclose();
    EXPECT_FALSE(file_there(dir + "/2.WND"));
    EXPECT_TRUE(file_there(dir + "/1.WND"));
    wclose();
    EXPECT_FALSE(file_there(dir + "/1.WND"));
    EXPECT_TRUE(screen_pixels() == picture);
}

TEST_F(WindowTest, MoreThanFifteenNestedWindows)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    // The table grows once and keeps its size; count the far memory after.
    for (int i = 0; i < 25; i++)
        wopen(0, 0, 10, 10, 1, 1);
    while (wclose()) {
    }
    far_left_at_start = far_core_left();
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(wopen(i * 8, i * 5, i * 8 + 100, i * 5 + 60, 1 + i % 3, i % 2), i);
    EXPECT_EQ(window_count, 25);
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(wclose(), 1);
    EXPECT_TRUE(screen_pixels() == picture);
}

TEST_F(WindowTest, NothingOpen)
{
    start_mode(0);
    EXPECT_EQ(wclose(), 0);
    EXPECT_EQ(wrestore(), 0);
    EXPECT_EQ(wreframe(), 0);
}

TEST_F(WindowTest, RestoreShowsTheImageAndReframeTheWindowAgain)
{
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    wopen(30, 30, 90, 90, 1, 1);
    std::vector<uint8_t> opened = screen_pixels();
    EXPECT_EQ(wrestore(), 1);
    EXPECT_TRUE(screen_pixels() == picture);
    EXPECT_EQ(window_count, 1);
    EXPECT_EQ(wreframe(), 1);
    EXPECT_TRUE(screen_pixels() == opened);
    wclose();
    EXPECT_TRUE(screen_pixels() == picture);
}

TEST_F(WindowTest, SetsTheDrawingColourBack)
{
    start_mode(0);
    draw_colour = 42;
    wopen(30, 30, 90, 90, 1, 1);
    EXPECT_EQ(getcolor(), 42);
    draw_colour = 255;
    wclose();
}

// With the far heap used up, a window does not open and says why; the
// message itself opens over a reserve kept for it.
TEST_F(WindowTest, MissingMemoryKeepsTheWindowShutAndStillTells)
{
    start_mode(2);
    paint_test_pattern();
    std::vector<uint8_t> picture = screen_pixels();
    std::vector<void *> taken;
    while (void *p = far_alloc(1024))
        taken.push_back(p);
    while (void *p = far_alloc(16))
        taken.push_back(p);
    seen_during_report.clear();
    script_probe(record_report, 5);
    script_key(KEY_ENTER);
    EXPECT_EQ(wopen(0, 0, 100, 100, 1, 1), -1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(window_count, 0);
    ASSERT_FALSE(seen_during_report.empty());
    EXPECT_EQ(seen_during_report[118 * 640 + 150], 255) << "the message was shown";
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == picture);
    // A question opens too, and NO comes back.
    script_key(KEY_ESC, 5);
    EXPECT_EQ(ask_yes_no("a", "b", "c"), 0);
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == picture);
    for (void *p : taken)
        far_free(p);
}

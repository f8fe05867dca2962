// The text tool and the font and size pickers over the machine. Typed text
// is compared with the same text drawn straight by outtextxy on the same
// background, so the advance, the caret's removal and Backspace's repair
// are all checked to the pixel.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "paint/paint_settings.h"
#include "paint/text_tool.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// Where two screens differ: empty when they are the same.
static std::string differences(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    long count = 0;
    int first = -1;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i]) {
            if (first < 0)
                first = (int)i;
            count++;
        }
    if (count == 0 && a.size() == b.size())
        return "";
    int w = max_x + 1;
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % w) +
           ", " + std::to_string(first / w) + ")";
}

// The screen after a tool, without the pointer it may have left shown.
static std::vector<uint8_t> picture()
{
    pointer_hide();
    return screen_pixels();
}

class TextToolTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(2);
        draw_colour = 12;
        text_font = 0;
        text_size = 1;
    }
    void TearDown() override
    {
        text_font = 0;
        text_size = 1;
        UiTest::TearDown();
    }
    // The picture with `text` drawn at (x, y) in the current colour, font 0
    // size 1, over the test pattern; the screen is left as it was.
    std::vector<uint8_t> expected_with(int x, int y, const char *text)
    {
        std::vector<uint8_t> saved = screen_pixels();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        setcolor(draw_colour);
        outtextxy(x, y, text);
        std::vector<uint8_t> want = screen_pixels();
        paint_test_pattern();
        EXPECT_EQ(screen_pixels(), saved);
        return want;
    }
    // A click that starts a line; keys come a few 60 ms polls apart, as a
    // typist gives them (two keys inside one poll may be flushed at a line end).
    void start_line(int x, int y) { script_click(x, y, 0, 10); }
    void type(const char *text) { script_text(text, 30); }
    void key(int code) { script_key(code, 30); }
};

TEST_F(TextToolTest, TypedTextMatchesTheFontAndAdvancesEightPixels)
{
    paint_test_pattern();
    std::vector<uint8_t> want = expected_with(100, 100, "AB");
    start_line(100, 100);
    type("AB");
    key(KEY_ESC);
    key(KEY_ESC);
    EXPECT_EQ(text_tool(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(differences(picture(), want), "");
}

TEST_F(TextToolTest, BackspaceRestoresThePictureUnderEachCharacter)
{
    paint_test_pattern();
    std::vector<uint8_t> want = expected_with(100, 100, "A");
    start_line(100, 100);
    type("Ag");
    key(KEY_BACKSPACE);
    key(KEY_ESC);
    key(KEY_ESC);
    EXPECT_EQ(text_tool(), 1);
    EXPECT_EQ(differences(picture(), want), "");

    script_clear();
    start_line(200, 200);
    type("xy");
    key(KEY_BACKSPACE);
    key(KEY_BACKSPACE);
    key(KEY_BACKSPACE);   // nothing left: does nothing
    key(KEY_ESC);
    key(KEY_ESC);
    EXPECT_EQ(text_tool(), 1);
    EXPECT_EQ(differences(picture(), want), "");
}

TEST_F(TextToolTest, EnterStartsTheNextLineAndBackspaceStopsThere)
{
    paint_test_pattern();
    // Next line: y + textheight("A") + 5 = 113.
    expected_with(100, 113, "C");
    std::vector<uint8_t> want;
    {
        std::vector<uint8_t> saved = screen_pixels();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        setcolor(draw_colour);
        outtextxy(100, 100, "AB");
        outtextxy(100, 113, "C");
        want = screen_pixels();
        paint_test_pattern();
        ASSERT_EQ(screen_pixels(), saved);
    }
    start_line(100, 100);
    type("AB");
    key(KEY_ENTER);
    key(KEY_BACKSPACE);
    type("C");
    key(KEY_ESC);
    key(KEY_ESC);
    EXPECT_EQ(text_tool(), 1);
    EXPECT_EQ(differences(picture(), want), "");
}

TEST_F(TextToolTest, EdgesOfTheScreenLimitTheLine)
{
    struct Case {
        const char *what;
        int x, y;
        const char *typed;
        const char *drawn;   // "\n" in drawn: the same line continues
    } cases[] = {
        // 619 + 8 < 639 and 627 + 8 < 639, but 635 + 8 passes the edge.
        {"right edge", 619, 100, "ABCD", "AB"},
        // 470 + 8 + 5 >= 479: Enter keeps the caret where it is.
        {"bottom", 100, 470, "A\rB", "AB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_clear();
        paint_test_pattern();
        std::vector<uint8_t> want = expected_with(c.x, c.y, c.drawn);
        start_line(c.x, c.y);
        type(c.typed);
        key(KEY_ESC);
        key(KEY_ESC);
        EXPECT_EQ(text_tool(), 1);
        EXPECT_EQ(differences(picture(), want), "");
    }
}

TEST_F(TextToolTest, EscEndsTheLineButNotTheToolRightClickEndsBoth)
{
    paint_test_pattern();
    std::vector<uint8_t> want;
    {
        std::vector<uint8_t> saved = screen_pixels();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        setcolor(draw_colour);
        outtextxy(50, 50, "one");
        outtextxy(300, 300, "two");
        want = screen_pixels();
        paint_test_pattern();
        ASSERT_EQ(screen_pixels(), saved);
    }
    start_line(50, 50);
    type("one");
    key(KEY_ESC);
    start_line(300, 300);
    type("two");
    script_click(300, 300, 1, 10);   // ends the line
    script_click(300, 300, 1, 10);   // ends the tool
    EXPECT_EQ(text_tool(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(differences(picture(), want), "");
    EXPECT_EQ(getcolor(), 12);
}

TEST_F(TextToolTest, StrokedFontsDrawAndUndoToo)
{
    for (int font = 1; font <= 4; font++) {
        SCOPED_TRACE(font);
        script_clear();
        text_font = (int16_t)font;
        text_size = 3;
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        start_line(100, 100);
        type("Wg");
        key(KEY_BACKSPACE);
        key(KEY_BACKSPACE);
        key(KEY_ESC);
        key(KEY_ESC);
        EXPECT_EQ(text_tool(), 1);
        EXPECT_EQ(differences(picture(), before), "");
    }
}

static std::vector<uint8_t> during;
static void grab() { during = screen_pixels(); }

TEST_F(TextToolTest, FontPickerTicksTheCurrentFontAndChoosesAnother)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    text_font = 3;
    script_probe(grab, 5);
    script_click(15, 75, 0, 10);     // box 1: (5, 64)-(27, 92)
    script_click(15, 75, 1, 10);
    EXPECT_EQ(pick_font(), 1);
    EXPECT_EQ(text_font, 1);
    EXPECT_EQ(differences(picture(), before), "");
    ASSERT_FALSE(during.empty());
    int w = max_x + 1;
    // The tick's first stroke, (x1 + 4, y1 + 10)-(x1 + 6, y1 + 10), in box 3
    // (5, 128)-(27, 156) and not in box 0 (5, 32)-(27, 60).
    EXPECT_EQ(during[138 * w + 10], 255);
    EXPECT_EQ(during[42 * w + 10], 0);
}

TEST_F(TextToolTest, SizePickerChoosesBySize)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    text_size = 1;
    script_probe(grab, 5);
    script_click(15, 100, 0, 10);    // box of size 3: (5, 96)-(27, 124)
    script_click(15, 100, 1, 10);
    EXPECT_EQ(pick_size(), 1);
    EXPECT_EQ(text_size, 3);
    EXPECT_EQ(differences(picture(), before), "");
    int w = max_x + 1;
    EXPECT_EQ(during[42 * w + 10], 255);   // the tick in the box of size 1
}

// Takes far memory until about `keep` bytes are left.
static void leave_far_core(uint32_t keep)
{
    while (far_core_left() > keep + 1100 && far_alloc(1024)) {
    }
    while (far_core_left() > keep && far_alloc(16)) {
    }
}

TEST_F(TextToolTest, MissingMemoryEndsTheProgramNamingTheBuffer)
{
    // At 640 x 480 the tool takes 679 four-byte records and a 679-byte line; a
    // character of the default font at size 5 needs about 2 KB.
    const uint32_t records = 679 * 4;
    struct Case {
        const char *message;
        uint32_t keep;
    } cases[] = {
        {"Bad Calloc in text", 1000},
        {"Bad Malloc in text", records + 200},
        {"Bad Malloc in g_text", records + 679 + 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        script_clear();
        text_size = 5;
        start_line(100, 100);
        type("W");
        EXPECT_EXIT(
            {
                dup2(2, 1);
                leave_far_core(c.keep);
                text_tool();
                exit(7);
            },
            ::testing::ExitedWithCode(0), c.message);
    }
}

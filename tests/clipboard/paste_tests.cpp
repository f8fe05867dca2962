// Pasting and viewing the clip: the three ways of combining, the bands of
// about 30 KB, the outline that follows the mouse inside the screen, the
// paste-mode menu, and View giving the picture back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "base/settings.h"
#include "clipboard/clipboard.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/menu_bar.h"
#include "ui/pointer.h"

namespace {

// Holds a copy of the screen taken by a script probe while clip_paste or clip_view is still
// running; SetUp clears it, so an empty vector afterwards means the probe never fired.
std::vector<uint8_t> seen;

// Passed to script_probe as the callback, so the test can later inspect the screen as it was
// mid-operation rather than only after the call returns.
void look_at_screen() { seen = screen_pixels(); }

// Both corners are inclusive: fill(100, 50, 103, 52, c) paints 4 x 3 = 12 pixels, which matches
// the 12-byte clip files used below.
void fill(int x1, int y1, int x2, int y2, int colour)
{
    // Rows outer and columns inner, one putpixel per pixel.
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            putpixel(x, y, colour);
}

}  // namespace

class PasteTest : public UiTest {
protected:
    // Each test gets its own temp directory, with no spill file and no clip, so one test's clip
    // never carries into the next.
    void SetUp() override
    {
        UiTest::SetUp();
        dir = make_temp_dir("paste");
        // %s with sizeof the buffer keeps a long path from overrunning temp_directory; it
        // truncates instead.
        snprintf(temp_directory, sizeof temp_directory, "%s", dir.c_str());
        delete_clip_spill();
        clip_present = 0;
        seen.clear();
    }
    void TearDown() override
    {
        // Undoes the clip state and puts bar_switch_enabled back to 1 even when a test stops early
        // on a failed ASSERT.
        delete_clip_spill();
        clip_present = 0;
        bar_switch_enabled = 1;
        UiTest::TearDown();
    }
    // Makes a w x h clip of `rows` as Cut would have, cut from (x1, y1).
    void make_clip(int x1, int y1, int w, int h, const std::string &rows)
    {
        char failed[256];
        // claim_clip_spill must return 1 before clip_spill_name can be written; on failure the
        // test ends here with no clip present.
        ASSERT_EQ(claim_clip_spill(failed, (int)sizeof failed), 1);
        ASSERT_TRUE(write_file(clip_spill_name, rows));
        clip_x1 = (int16_t)x1;
        clip_y1 = (int16_t)y1;
        // Corners are inclusive, so x1 = 0 and w = 20 give clip_x2 = 19.
        clip_x2 = (int16_t)(x1 + w - 1);
        clip_y2 = (int16_t)(y1 + h - 1);
        // Set last, after the file and the corners exist, so clip_paste and clip_view never see a
        // half-made clip.
        clip_present = 1;
    }
    std::string file(const std::string &name, const std::string &content)
    {
        std::string path = dir + "/" + name;
        // EXPECT rather than ASSERT, so the path is still returned and the test carries on after a
        // failed write.
        EXPECT_TRUE(write_file(path, content));
        return path;
    }
    std::string dir;
};

// Average rounds down, (11 + 20) / 2 = 15, but a 0 on either side yields the other value; Overlay
// skips a clip 0, while Copy writes it.
TEST_F(PasteTest, EachModeCombinesClipAndPicture)
{
    struct Case {
        const char *name;
        int mode;
        uint8_t clip, picture, want;
    } cases[] = {
        {"copy", PASTE_COPY, 7, 20, 7},
        {"copy of 0", PASTE_COPY, 0, 20, 0},
        {"average", PASTE_AVERAGE, 10, 20, 15},
        {"average rounds down", PASTE_AVERAGE, 11, 20, 15},
        {"average high values", PASTE_AVERAGE, 255, 253, 254},
        {"average of 0 over 20", PASTE_AVERAGE, 0, 20, 20},
        {"average of 20 over 0", PASTE_AVERAGE, 20, 0, 20},
        {"overlay", PASTE_OVERLAY, 9, 20, 9},
        {"overlay of 0 is transparent", PASTE_OVERLAY, 0, 20, 20},
    };
    start_mode(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Twelve bytes fill the 4 x 3 rectangle pasted below exactly.
        std::string path = file("one.clb", std::string(12, (char)c.clip));
        // A background of 3 makes any write outside the rectangle show up in the one-pixel ring
        // checked below.
        fill(0, 0, max_x, max_y, 3);
        fill(100, 50, 103, 52, c.picture);
        EXPECT_EQ(paste_rows(path.c_str(), 100, 50, 103, 52, c.mode), 1);
        for (int y = 49; y <= 53; y++)
            for (int x = 99; x <= 104; x++) {
                bool inside = x >= 100 && x <= 103 && y >= 50 && y <= 52;
                ASSERT_EQ(getpixel(x, y), inside ? c.want : 3u) << x << "," << y;
            }
    }
}

// 640 x 480 = 307200 bytes. Bands of 47 rows (30080 bytes) give 10 full bands covering 470 rows,
// then an 11th band of the 10 rows left.
TEST_F(PasteTest, WholeScreenPastesInBandsOfFortySevenRows)
{
    start_mode(2);
    std::string rows;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            rows += (char)((x * 3 + y * 5) % 256);
    std::string path = file("screen.clb", rows);
    fill(0, 0, 639, 479, 0);
    EXPECT_EQ(paste_rows(path.c_str(), 0, 0, 639, 479, PASTE_COPY), 1);
    EXPECT_EQ(paste_bands_put, 11);
    EXPECT_EQ(paste_last_band_rows, 10);
    EXPECT_TRUE(memcmp(display.pixels, rows.data(), rows.size()) == 0);
}

TEST_F(PasteTest, ShortFileIsNoErrorAndMissingFileIsReported)
{
    start_mode(0);
    std::string path = file("short.clb", std::string("\x05\x06\x07\x08", 4));
    fill(0, 0, max_x, max_y, 1);
    // Four bytes cover only the first row's four pixels (5 to 8). Running out of data still
    // returns 1, and pixel 14 outside the rectangle keeps its colour.
    EXPECT_EQ(paste_rows(path.c_str(), 10, 10, 13, 12, PASTE_OVERLAY), 1);
    EXPECT_EQ(getpixel(10, 10), 5u);
    EXPECT_EQ(getpixel(13, 10), 8u);
    EXPECT_EQ(getpixel(14, 10), 1u);

    // The queued Enter dismisses the read-error message; if it were not consumed, script_done
    // would be false.
    script_key(KEY_ENTER, 40);
    EXPECT_EQ(paste_rows((dir + "/missing.clb").c_str(), 10, 10, 13, 12, PASTE_COPY), 0);
    EXPECT_TRUE(script_done()) << "\"Error reading\" waited for Enter";
}

TEST_F(PasteTest, NothingToPasteOrViewWithoutAClip)
{
    start_mode(0);
    EXPECT_EQ(clip_paste(), 0);
    EXPECT_EQ(clip_view(), 0);
}

// The 700-wide clip is made in mode 2 and is wider than the 640-pixel screen. Both paste and view
// must show the message, wait for Enter, return 0 and leave every pixel as it was.
TEST_F(PasteTest, ClipLargerThanTheScreenIsRefused)
{
    start_mode(2);
    make_clip(0, 0, 700, 10, std::string(7000, '\x09'));
    start_mode(0);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    for (int view = 0; view < 2; view++) {
        SCOPED_TRACE(view ? "view" : "paste");
        script_clear();
        script_key(KEY_ENTER, 40);
        EXPECT_EQ(view ? clip_view() : clip_paste(), 0);
        EXPECT_TRUE(script_done()) << "\"CLIP image is\" waited for Enter";
        // The pointer is hidden before comparing, so its image is not counted as a change.
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before);
    }
}

TEST_F(PasteTest, ChoosingAModePastesWhereTheClickWas)
{
    // 640x480: the paste-mode menu at column 5 has its items on text rows
    // 3, 4, 5 of 16 pixels.
    struct Case {
        const char *name;
        int item;
        uint8_t want;
    } cases[] = {{"Copy", 0, 0}, {"Average", 1, 20}, {"Overlay", 2, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start_mode(2);
        delete_clip_spill();
        // An all-zero 20 x 10 clip over a field of 20: Copy writes 0, while Average and Overlay
        // both leave 20, as in the first test.
        make_clip(0, 0, 20, 10, std::string(200, '\0'));
        fill(0, 0, 639, 479, 20);
        std::vector<uint8_t> before = screen_pixels();
        script_move(300, 200);
        // The left click places the clip at (300, 200). The next click picks menu item c.item, for
        // example Copy at y = 3 * 16 + 4 = 52, inside text row 3 (48 to 63). The right click then
        // ends the session.
        script_click(300, 200, 0, 5);
        script_click(100, (3 + c.item) * 16 + 4, 0, 20);
        script_click(400, 400, 1, 20);
        EXPECT_EQ(clip_paste(), 1);
        EXPECT_TRUE(script_done());
        pointer_hide();
        std::vector<uint8_t> after = screen_pixels();
        long inside, outside;
        // The region is the clip's own rectangle, 300 to 319 by 200 to 209; any change outside it
        // is counted in outside.
        count_changes(before, 300, 200, 319, 209, &inside, &outside);
        EXPECT_EQ(outside, 0) << "the outline and the menu are gone";
        EXPECT_EQ(getpixel(300, 200), c.want);
        EXPECT_EQ(getpixel(319, 209), c.want);
        EXPECT_EQ(bar_switch_enabled, 1);
    }
}

TEST_F(PasteTest, NoChoiceLeavesThePictureAndTheOutlineComesBack)
{
    start_mode(2);
    make_clip(50, 60, 40, 30, std::string(1200, '\x11'));
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    script_move(300, 200);
    script_click(300, 200, 0, 5);
    // Right-clicking away from the menu picks no mode, so nothing is pasted and the outline
    // follows the mouse again.
    script_click(600, 400, 1, 20);           // leaves the menu without a choice
    script_move(300, 200, 20);               // where the outline was
    script_probe(look_at_screen, 20);
    script_click(400, 400, 1, 20);
    EXPECT_EQ(clip_paste(), 1);
    EXPECT_TRUE(script_done());
    ASSERT_FALSE(seen.empty());
    // The probe saw the XOR outline of the 40 x 30 clip at (300, 200) and
    // nothing else.
    long outline_pixels = 0, elsewhere = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool on_outline = (x >= 300 && x <= 339 && (y == 200 || y == 229)) ||
                              (y >= 200 && y <= 229 && (x == 300 || x == 339));
            bool differs = seen[y * 640 + x] != before[y * 640 + x];
            (on_outline ? outline_pixels : elsewhere) += differs;
        }
    // The outline is 40 x 30: top and bottom rows give 40 pixels each, and the two sides give 28
    // each once the corners are excluded, 136 in all.
    EXPECT_EQ(outline_pixels, 2 * 40 + 2 * 28);
    EXPECT_EQ(elsewhere, 0);
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == before) << "nothing pasted, outline removed";
}

TEST_F(PasteTest, MouseRangeKeepsTheClipInsideTheScreen)
{
    struct Case {
        int mode, w, h;
    } cases[] = {{0, 30, 20}, {2, 100, 50}, {4, 1024, 768}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        start_mode(c.mode);
        delete_clip_spill();
        // In mode 4 the clip is 1024 x 768; where that fills the whole width, the check against
        // the pixel left of the clip is skipped.
        make_clip(0, 0, c.w, c.h, std::string((size_t)(c.w * c.h), '\x42'));
        fill(0, 0, max_x, max_y, 1);
        int s = hires_shift;
        // The mouse is pushed to the far corner, but placement stops at max_x - w + 1, so the clip
        // ends exactly at that corner.
        script_move(max_x, max_y);
        script_click(max_x, max_y, 0, 5);
        // Copy is item 0, on text row 3 of 8-pixel rows ((3 * 8 + 3) = 27), scaled by hires_shift
        // to the mode's pixel size.
        script_click(46 << s, (3 * 8 + 3) << s, 0, 20);   // Copy
        script_click(0, 0, 1, 20);
        EXPECT_EQ(clip_paste(), 1);
        pointer_hide();
        EXPECT_EQ(getpixel(max_x, max_y), 0x42u);
        EXPECT_EQ(getpixel(max_x - c.w + 1, max_y - c.h + 1), 0x42u);
        if (c.w <= max_x) {
            EXPECT_EQ(getpixel(max_x - c.w, max_y), 1u) << "the clip sits flush with the corner";
        }
        // The mouse has the whole screen again.
        int buttons, x, y;
        // After the paste, the mouse range must be the whole screen again, so (0, 0) must be
        // reachable.
        mouse_move_to(0, 0);
        mouse_position(&buttons, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

TEST_F(PasteTest, ViewShowsTheClipUntilAClickAndGivesThePictureBack)
{
    std::string rows;
    for (int i = 0; i < 30 * 20; i++)
        rows += (char)(i % 200 + 1);
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        start_mode(mode);
        delete_clip_spill();
        make_clip(100, 100, 30, 20, rows);
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        seen.clear();
        script_probe(look_at_screen, 20);
        script_key(KEY_ESC, 3);
        EXPECT_EQ(clip_view(), 1);
        ASSERT_FALSE(seen.empty());
        int width = max_x + 1;
        long wrong = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 30; x++)
                wrong += seen[y * width + x] != (uint8_t)rows[y * 30 + x];
        EXPECT_EQ(wrong, 0);
        // Row 20 is just below the 20-row clip, so the screen there must still hold the picture.
        EXPECT_EQ(seen[20 * width + 5], before[20 * width + 5]) << "nothing below the clip";
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before);

        script_probe(look_at_screen, 20);
        script_click(200, 150, 0, 3);
        EXPECT_EQ(clip_view(), 1);
        EXPECT_TRUE(script_done());
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before);
    }
}

// Each of the paste buffers in turn, then the copy buffers, cannot be had.
TEST_F(PasteTest, MissingBuffersStopTheProgram)
{
    start_mode(0);
    std::string path = file("one.clb", std::string(12, '\x07'));
    // Each pass leaves less free far memory (30000, 60000, then 90000 bytes) before pasting.
    for (int leave : {30000, 60000, 90000}) {
        SCOPED_TRACE(leave);
        // The block runs in a child process. dup2 sends stdout to stderr, where the abort message
        // is matched. Reaching exit(7) would mean the paste ran without aborting, which fails the
        // exit-code-0 check.
        EXPECT_EXIT(
            {
                dup2(2, 1);
                while (far_core_left() > (uint32_t)leave + 1024 && far_alloc(1024)) {
                }
                paste_rows(path.c_str(), 0, 0, 3, 2, PASTE_COPY);
                fprintf(stderr, "pasted\n");
                exit(7);
            },
            ::testing::ExitedWithCode(0), "VESPERIX ABORT: Out of memory");
    }
    ASSERT_TRUE(write_file(dir + "/big.bin", std::string(1000, 'x')));
    // The same is checked for copy_file: with about 60000 bytes left, copying a 1000-byte file
    // must abort with the out-of-memory message.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            while (far_core_left() > 60000 + 1024 && far_alloc(1024)) {
            }
            copy_file((dir + "/copy.bin").c_str(), (dir + "/big.bin").c_str());
            exit(7);
        },
        ::testing::ExitedWithCode(0), "VESPERIX ABORT: Out of memory");
}

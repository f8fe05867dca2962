// Clip files and the spill file: Cut into the spill file, Save with its
// trailer, reading the trailer back, the plain file copy, and the rule that
// the clipboard never writes over or deletes a file it did not make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "base/settings.h"
#include "clipboard/clipboard.h"
#include "machine/display.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

namespace {

// Set by look_for_info_window when the probe finds the title bar.
bool info_seen = false;

// The information window's title bar is a white band at (75, 59)-(250, 69)
// of the layout.
void look_for_info_window()
{
    int s = hires_shift;
    long white = 0;
    // Checks one row of the title bar; in 640-wide mode (shift 1) that is x 180..479, and all 300
    // pixels must be 255 for info_seen to be true.
    for (int x = 90 << s; x < 240 << s; x++)
        white += getpixel(x, 60 << s) == 255;
    info_seen = white == (240 << s) - (90 << s);
}

// One byte per pixel, row by row, corners included, the same layout as the spill file, so a 100 x
// 50 rectangle gives 5000 bytes.
std::string pixel_rows(int x1, int y1, int x2, int y2)
{
    std::string rows;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            rows += (char)getpixel(x, y);
    return rows;
}

}  // namespace

class ClipFilesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(2);
        dir = make_temp_dir("clip_files");
        // The spill file is made in temp_directory, so it lands in the test's own directory.
        snprintf(temp_directory, sizeof temp_directory, "%s", dir.c_str());
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        // Relative names such as "pic.clb" are resolved here; TearDown returns to old_cwd.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Clears any spill file and clip left by an earlier test, so each test starts with no
        // clip.
        delete_clip_spill();
        clip_present = 0;
        clip_x1 = clip_y1 = clip_x2 = clip_y2 = 0;
        info_seen = false;
        paint_test_pattern();
    }
    void TearDown() override
    {
        // Deleted before leaving the directory, so no spill file outlives the test.
        delete_clip_spill();
        clip_present = 0;
        EXPECT_EQ(chdir(old_cwd), 0);
        UiTest::TearDown();
    }
    // Marks (ax, ay)-(bx, by) with the rubber band and cuts it.
    int cut(int ax, int ay, int bx, int by)
    {
        // Press at one corner, drag, press at the other; clip_cut plays these events when it runs.
        script_click(ax, ay, 0);
        script_move(bx, by, 5);
        script_click(bx, by, 0, 5);
        return clip_cut();
    }
    // Runs read_clip_dims on a file of that content; the information window
    // is answered with Enter and noted in info_seen.
    int read_dims_of(const std::string &content)
    {
        EXPECT_TRUE(write_file(dir + "/t.clb", content));
        info_seen = false;
        script_probe(look_for_info_window, 40);
        script_key(KEY_ENTER, 3);
        int r = read_clip_dims("t.clb");
        // When no window comes up, the queued probe and Enter are still unused; clearing them
        // keeps the Enter out of the next case.
        script_clear();
        kbd_clear();
        return r;
    }
    std::string dir;
    char old_cwd[1024];
};

TEST_F(ClipFilesTest, CutFillsTheSpillFileAndSaveAddsTheTrailer)
{
    // Taken before the cut, to compare with what the spill file holds.
    std::string rows = pixel_rows(10, 20, 109, 69);
    std::vector<uint8_t> before = screen_pixels();
    ASSERT_EQ(cut(10, 20, 109, 69), 1);
    EXPECT_EQ(clip_present, 1);
    EXPECT_TRUE(screen_pixels() == before) << "Cut changes nothing on the screen";
    std::string spill;
    ASSERT_TRUE(read_file(clip_spill_name, &spill));
    // 100 x 50 pixels and no trailer: the spill file holds the pixels alone.
    EXPECT_EQ(spill.size(), 5000u);
    EXPECT_TRUE(spill == rows);

    for (const char *typed : {"pic", "pic.old"}) {
        SCOPED_TRACE(typed);
        // Removed before each name, so the overwrite question never comes up.
        remove("pic.clb");
        script_text(typed, 10);
        script_key(KEY_ENTER);
        EXPECT_EQ(clip_save(), 1);
        std::string saved;
        ASSERT_TRUE(read_file(dir + "/pic.clb", &saved));
        // "pic.old" also gives pic.clb: the extension replaces everything from the first dot, and
        // the trailer follows the pixels directly.
        EXPECT_TRUE(saved == rows + "DIMS:10 20 109 69");
    }
    EXPECT_FALSE(dos_file_exists("pic.old"));
}

TEST_F(ClipFilesTest, CancelledCutKeepsTheClipItHad)
{
    ASSERT_EQ(cut(0, 0, 9, 9), 1);
    std::string spill_before;
    ASSERT_TRUE(read_file(clip_spill_name, &spill_before));
    // This click makes clip_cut yield 0; the rectangle and spill content of the earlier cut must
    // stay.
    script_click(300, 300, 1);
    EXPECT_EQ(clip_cut(), 0);
    EXPECT_EQ(clip_x2, 9);
    EXPECT_EQ(clip_y2, 9);
    std::string spill_after;
    ASSERT_TRUE(read_file(clip_spill_name, &spill_after));
    EXPECT_TRUE(spill_after == spill_before);
}

TEST_F(ClipFilesTest, SaveWithoutAClipOrWithoutANameWritesNothing)
{
    // Without a clip nothing is saved and 0 comes back; with one, Esc at the name prompt yields 1
    // and writes nothing.
    EXPECT_EQ(clip_save(), 0);
    ASSERT_EQ(cut(0, 0, 9, 9), 1);
    script_text("abandoned", 10);
    script_key(KEY_ESC);
    EXPECT_EQ(clip_save(), 1);
    EXPECT_FALSE(dos_file_exists("abandoned.clb"));
}

TEST_F(ClipFilesTest, SaveOverAnExistingFileOnlyWhenTheUserSaysYes)
{
    ASSERT_EQ(cut(0, 0, 9, 9), 1);
    std::string rows = pixel_rows(0, 0, 9, 9);
    ASSERT_TRUE(write_file(dir + "/kept.clb", "the user's own file"));
    script_text("kept", 10);
    script_key(KEY_ENTER);
    // Esc answers NO, so the user's file keeps its content.
    script_key(KEY_ESC, 40);   // NO to "Overwrite it?"
    EXPECT_EQ(clip_save(), 1);
    std::string content;
    ASSERT_TRUE(read_file(dir + "/kept.clb", &content));
    EXPECT_EQ(content, "the user's own file");

    script_text("kept", 10);
    script_key(KEY_ENTER);
    script_key(KEY_ENTER, 40);   // YES
    EXPECT_EQ(clip_save(), 1);
    ASSERT_TRUE(read_file(dir + "/kept.clb", &content));
    EXPECT_TRUE(content == rows + "DIMS:0 0 9 9");
}

TEST_F(ClipFilesTest, SpillFileNeverTakesOverSomeoneElsesFile)
{
    // Both spellings, so a case-insensitive file system is covered; the spill file takes
    // clip0001.$$$ and deleting it leaves the other file alone.
    for (const char *theirs : {"clipfile.$$$", "CLIPFILE.$$$"}) {
        SCOPED_TRACE(theirs);
        std::string path = dir + "/" + theirs;
        ASSERT_TRUE(write_file(path, "not the clipboard's"));
        ASSERT_EQ(cut(5, 5, 20, 20), 1);
        EXPECT_EQ(std::string(clip_spill_name), dir + "/clip0001.$$$");
        std::string content;
        ASSERT_TRUE(read_file(path, &content));
        EXPECT_EQ(content, "not the clipboard's");
        std::string ours = clip_spill_name;
        delete_clip_spill();
        EXPECT_FALSE(dos_file_exists(ours.c_str()));
        ASSERT_TRUE(read_file(path, &content));
        EXPECT_EQ(content, "not the clipboard's");
        remove(path.c_str());
    }
}

TEST_F(ClipFilesTest, SpillFileKeepsItsNameFromCutToCutAndGoesAtTheEnd)
{
    ASSERT_EQ(cut(0, 0, 3, 3), 1);
    EXPECT_EQ(std::string(clip_spill_name), dir + "/clipfile.$$$");
    // The second cut is 8 x 2 pixels, so the same file now holds 16 bytes.
    ASSERT_EQ(cut(0, 0, 7, 1), 1);
    EXPECT_EQ(std::string(clip_spill_name), dir + "/clipfile.$$$");
    std::string spill;
    ASSERT_TRUE(read_file(clip_spill_name, &spill));
    EXPECT_EQ(spill.size(), 16u) << "a later Cut replaces the content";
    delete_clip_spill();
    EXPECT_FALSE(dos_file_exists((dir + "/clipfile.$$$").c_str()));
    // The name is cleared by the first delete, so the second must not fail or remove anything.
    delete_clip_spill();   // a second call does nothing
}

TEST_F(ClipFilesTest, CutWithoutATemporaryDirectoryKeepsNoClip)
{
    // No such directory, so the spill file cannot be made: a message, no clip and no file name
    // kept.
    snprintf(temp_directory, sizeof temp_directory, "%s/missing", dir.c_str());
    script_click(0, 0, 0);
    script_click(5, 5, 0, 5);
    script_probe(look_for_info_window, 40);
    script_key(KEY_ENTER, 3);
    EXPECT_EQ(clip_cut(), 0);
    EXPECT_TRUE(info_seen);
    EXPECT_EQ(clip_present, 0);
    EXPECT_EQ(clip_spill_name[0], 0) << "no name of a file we did not make";
}

TEST_F(ClipFilesTest, TrailerIsReadFromTheLastHundredBytes)
{
    struct Case {
        const char *name;
        std::string content;
        bool accepted;
        int x1, y1, x2, y2;
    } cases[] = {
        {"plain", std::string(5000, 'x') + "DIMS:10 20 109 69", true, 10, 20, 109, 69},
        {"shorter than 100 bytes", std::string(4, '\x07') + "DIMS:3 4 4 5", true, 3, 4, 4, 5},
        {"saved again after Open", std::string(300, 'x') + "DIMS:1 2 3 4DIMS:1 2 3 4", true, 1, 2, 3, 4},
        {"first one wins", std::string(300, 'x') + "DIMS:1 2 3 4DIMS:5 6 7 8", true, 1, 2, 3, 4},
        {"zero bytes before it", std::string(300, '\0') + "DIMS:0 0 639 479", true, 0, 0, 639, 479},
        {"spaces and signs", "DIMS:  -5 +6\n7 8", true, -5, 6, 7, 8},
        {"none", std::string(300, 'x'), false, 0, 0, 0, 0},
        {"only beyond the last 100 bytes", "DIMS:1 2 3 4" + std::string(200, 'x'), false, 0, 0, 0, 0},
        {"too few numbers", std::string(300, 'x') + "DIMS:1 2 3", false, 0, 0, 0, 0},
        {"corners reversed", std::string(300, 'x') + "DIMS:9 9 1 1", false, 0, 0, 0, 0},
        {"past 16 bits", std::string(300, 'x') + "DIMS:0 0 70000 5", false, 0, 0, 0, 0},
        {"sides past 16 bits", std::string(300, 'x') + "DIMS:-30000 0 30000 5", false, 0, 0, 0, 0},
        {"empty file", "", false, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clip_x1 = clip_y1 = clip_x2 = clip_y2 = 0;
        // 1 even when the trailer is refused; then the message appears and the rectangle stays at
        // 0.
        EXPECT_EQ(read_dims_of(c.content), 1);
        EXPECT_EQ(info_seen, !c.accepted) << "\"ERROR IN CLIPBOARD\" when no trailer counts";
        EXPECT_EQ(clip_x1, c.x1);
        EXPECT_EQ(clip_y1, c.y1);
        EXPECT_EQ(clip_x2, c.x2);
        EXPECT_EQ(clip_y2, c.y2);
    }
}

TEST_F(ClipFilesTest, MissingClipFileIsReportedAndKeepsTheRectangle)
{
    clip_x2 = 5;
    script_probe(look_for_info_window, 40);
    script_key(KEY_ENTER, 3);
    // A missing file yields 0 and leaves clip_x2 at its earlier 5.
    EXPECT_EQ(read_clip_dims("nothing.clb"), 0);
    EXPECT_TRUE(info_seen);
    EXPECT_EQ(clip_x2, 5);
}

TEST_F(ClipFilesTest, AppendAddsTheTrailerAfterWhatIsThere)
{
    // Three raw bytes including a zero, to show the existing bytes are kept.
    ASSERT_TRUE(write_file(dir + "/a.clb", std::string("\0\1\2", 3)));
    clip_x1 = 1;
    clip_y1 = 2;
    clip_x2 = 300;
    clip_y2 = 400;
    EXPECT_EQ(append_clip_dims("a.clb"), 1);
    std::string content;
    ASSERT_TRUE(read_file(dir + "/a.clb", &content));
    EXPECT_TRUE(content == std::string("\0\1\2", 3) + "DIMS:1 2 300 400");

    script_probe(look_for_info_window, 40);
    script_key(KEY_ENTER, 3);
    EXPECT_EQ(append_clip_dims("none.clb"), 0);
    EXPECT_TRUE(info_seen);
    // The missing file is reported and not created, since a trailer alone is no clip file.
    EXPECT_FALSE(dos_file_exists("none.clb")) << "the trailer alone is no clip file";
}

TEST_F(ClipFilesTest, CopyFileCopiesEveryByteInPieces)
{
    std::string big;
    // 100003 bytes is odd, so no power-of-two piece divides it and the last piece is a short one;
    // i * 7 % 256 makes each byte's place matter.
    for (int i = 0; i < 100003; i++)
        big += (char)(i * 7 % 256);
    ASSERT_TRUE(write_file(dir + "/big.bin", big));
    EXPECT_EQ(copy_file("copy.bin", "big.bin"), 1);
    std::string copied;
    ASSERT_TRUE(read_file(dir + "/copy.bin", &copied));
    EXPECT_TRUE(copied == big);

    ASSERT_TRUE(write_file(dir + "/empty.bin", ""));
    // The empty source replaces the earlier big copy.bin with an empty file.
    EXPECT_EQ(copy_file("copy.bin", "empty.bin"), 1);
    ASSERT_TRUE(read_file(dir + "/copy.bin", &copied));
    EXPECT_EQ(copied.size(), 0u);
}

TEST_F(ClipFilesTest, CopyFromAMissingSourceLeavesTheDestinationAlone)
{
    ASSERT_TRUE(write_file(dir + "/dest.clb", "keep me"));
    script_probe(look_for_info_window, 40);
    script_key(KEY_ENTER, 3);
    // A missing source yields 0 with a message, and dest.clb is left as it was.
    EXPECT_EQ(copy_file("dest.clb", "missing.clb"), 0);
    EXPECT_TRUE(info_seen);
    std::string content;
    ASSERT_TRUE(read_file(dir + "/dest.clb", &content));
    EXPECT_EQ(content, "keep me");
}

TEST_F(ClipFilesTest, SaveWhenTheSpillFileIsGoneLeavesNoFile)
{
    ASSERT_EQ(cut(0, 0, 9, 9), 1);
    remove(clip_spill_name);
    script_text("lost", 10);
    script_key(KEY_ENTER);
    // Enter answers the message that reading the missing spill file brings up.
    script_key(KEY_ENTER, 60);   // the disk error message
    EXPECT_EQ(clip_save(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_FALSE(dos_file_exists("lost.clb")) << "no trailer-only clip file";
}

// The Clip menu through the binary at 320x200: a ".clb" file made here is
// opened with the file picker, pasted, viewed, cut from again and saved;
// the spill file goes at the end of the run and a "clipfile.$$$" that was
// already in the temporary directory is left as it was.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

// The Clip menu hangs from (68, 10); its items sit on text rows 3.. of 8
// pixels at column 5; the paste-mode menu uses the same places.
std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string clip_item(int i) { return click_at(46, (3 + i) * 8 + 3); }
const std::string clip_title = click_at(68, 10);
std::string dump(const std::string &name) { return "wait 100\ndump " + name + "\n"; }

const int W = 40, H = 30;
int pattern(int x, int y) { return (x * 6 + y * 3) % 250 + 1; }

std::string clip_file()
{
    std::string rows;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            rows += (char)pattern(x, y);
    return rows + "DIMS:5 6 44 35";
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

long wrong_pixels(const PgmImage &a, int left, int top)
{
    long wrong = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            wrong += a.at(left + x, top + y) != pattern(x, y);
    return wrong;
}

}  // namespace

TEST(ClipMenu, OpenPasteViewCutAndSave)
{
    RunOptions options;
    options.files = {{"pic.clb", clip_file()}, {"clipfile.$$$", "someone else's"}};
    std::string script = clip_title + clip_item(3) + click_at(135, 27) +   // Open, pic.clb
                         clip_item(1) + "move 100 80\nwait 50\n" + click_at(100, 80) +
                         clip_item(0) + "click 200 150 right\n" + dump("pasted.pgm") +   // Copy
                         clip_item(4) + dump("view.pgm") + "key ESC\n" + dump("after_view.pgm") +
                         clip_item(0) + click_at(110, 90) + "move 129 99\nwait 50\n" +
                         click_at(129, 99) +                                              // Cut
                         clip_item(2) + "type part.old\nkey ENTER\n" + dump("saved.pgm");  // Save
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    PgmImage pasted = dump_of(r, "pasted.pgm"), view = dump_of(r, "view.pgm"),
             after_view = dump_of(r, "after_view.pgm"), saved = dump_of(r, "saved.pgm");
    EXPECT_EQ(wrong_pixels(pasted, 100, 80), 0);
    EXPECT_EQ(pasted.at(99, 80), 0);
    EXPECT_EQ(pasted.at(140, 109), 0);
    EXPECT_EQ(wrong_pixels(view, 0, 0), 0) << "View shows the clip at the upper left";
    EXPECT_TRUE(same_pgm(after_view, pasted, r.dir + "/pasted.pgm"));
    EXPECT_TRUE(same_pgm(saved, pasted, r.dir + "/pasted.pgm")) << "Cut and Save change no pixel";

    std::string part;
    ASSERT_TRUE(read_file(r.dir + "/part.clb", &part));
    std::string want;
    for (int y = 10; y <= 19; y++)
        for (int x = 10; x <= 29; x++)
            want += (char)pattern(x, y);
    EXPECT_TRUE(part == want + "DIMS:110 90 129 99");

    std::string theirs;
    ASSERT_TRUE(read_file(r.dir + "/clipfile.$$$", &theirs));
    EXPECT_EQ(theirs, "someone else's");
    std::string ours;
    EXPECT_FALSE(read_file(r.dir + "/clip0001.$$$", &ours)) << "the spill file goes at the end";
}

TEST(ClipMenu, ClipWithoutTrailerIsReportedAndStaysWithinTheScreen)
{
    RunOptions options;
    options.files = {{"bare.clb", std::string(5000, '\x33')}};
    // Open reports "ERROR IN CLIPBOARD"; Enter dismisses it. The clip is one
    // pixel then, and Paste puts just that pixel.
    std::string script = clip_title + clip_item(3) + click_at(135, 27) + dump("message.pgm") + "key ENTER\n" +
                         clip_item(1) + "move 200 150\nwait 50\n" + click_at(200, 150) +
                         clip_item(0) + "click 300 190 right\n" + dump("pasted.pgm");
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage message = dump_of(r, "message.pgm"), pasted = dump_of(r, "pasted.pgm");
    long title_bar = 0;
    for (int x = 90; x < 240; x++)
        title_bar += message.at(x, 60) == 255;
    EXPECT_EQ(title_bar, 150) << "the information window is up";
    EXPECT_EQ(pasted.at(200, 150), 0x33);
    EXPECT_EQ(pasted.at(201, 150), 0);
    EXPECT_EQ(pasted.at(200, 151), 0);
}

TEST(ClipMenu, SpillFileGoesOnQuitAndOnCtrlBreak)
{
    // Cut (10, 40)-(30, 50) and save it (the spill file was there), then
    // leave by Quit -> "Yes" or by Ctrl-Break.
    std::string cut = clip_title + clip_item(0) + click_at(10, 40) + "move 30 50\nwait 50\n" +
                      click_at(30, 50) + clip_item(2) + "type proof\nkey ENTER\nwait 100\n";
    for (const char *way_out : {"click 290 10\nclick 278 27\n", "break\n"}) {
        SCOPED_TRACE(way_out);
        RunResult r = run_script(cut + way_out + "dump never.pgm\n");
        std::string content;
        ASSERT_TRUE(read_file(r.dir + "/proof.clb", &content)) << r.out << r.err;
        EXPECT_EQ(content.size(), 21u * 11u + strlen("DIMS:10 40 30 50"));
        EXPECT_FALSE(read_file(r.dir + "/never.pgm", &content)) << "the run ended there";
        EXPECT_FALSE(read_file(r.dir + "/clipfile.$$$", &content)) << r.out << r.err;
    }
}

// The clip dialog and the three stretches through the binary's menus on a
// 640 x 480 picture: the remapped Work Area against the table worked out
// here, pixels outside untouched, a refused change, and the refusal of the
// starting clip values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

const int W = 640, H = 480;
const int X2 = 196, Y2 = 165;   // the Work Area at start
uint8_t pattern(int x, int y) { return (uint8_t)((x / 3 + y * 5 + (x * y) / 97) & 255); }

std::string make_pcx()
{
    return test_pcx(W, H, pattern);
}

const std::string open_then_enhance =
    "click 30 20\nclick 40 70\nclick 40 70\nclick 324 55\nclick 271 295\n"
    "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n"
    "click 5 300 right\nclick 400 20\n";
std::string enhance_item(int i) { return "click 360 " + std::to_string(54 + 16 * i) + "\n"; }
std::string dump_plain(const std::string &name)
{
    return "click 5 300 right\nclick 5 300 right\nwait 100\ndump " + name + "\n";
}
// Adjust Clip: low - 10 once (20), high + 10 seven times (100), DONE.
std::string clips_20_100()
{
    std::string s = enhance_item(3) + "click 198 182\n";
    for (int i = 0; i < 7; i++)
        s += "click 342 166\n";
    return s + "click 150 212\n";
}

RunResult run(const std::string &script)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"picture.pcx", make_pcx()}};
    return run_script_with(script, options);
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

// The picture with the Work Area spread from lo..hi, as worked out here.
long wrong_pixels(const PgmImage &a, int lo, int hi, bool inner, int y2 = Y2)
{
    long wrong = 0;
    double step = 256.0 / (hi - lo + 1);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int v = pattern(x, y), want = v;
            if (x <= X2 && y <= y2 && (!inner || (v > lo && v < hi)))
                want = v < lo ? 0 : v > hi ? 255 : (int)((v - lo) * step);
            wrong += a.at(x, y) != want;
        }
    return wrong;
}

}  // namespace

TEST(StretchMenus, FixedRangeStretchesFollowTheClipValues)
{
    RunResult r = run(open_then_enhance + enhance_item(5) + "wait 100\ndump refused.pgm\nkey ENTER\n" +
                      clips_20_100() + enhance_item(5) + "key ENTER\n" + dump_plain("vstretch.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage refused = dump_of(r, "refused.pgm");
    // The starting values (30, 30) are refused with the information window.
    long white = 0;
    for (int x = 160; x < 480; x++)
        white += refused.at(x, 120) == 255;
    EXPECT_GT(white, 200) << "\"H_CLIP is\" / \"set lower then\" / \"L_CLIP.\"";
    EXPECT_EQ(wrong_pixels(dump_of(r, "vstretch.pgm"), 20, 100, false), 0);

    // LStch refused leaves the picture; accepted it moves only the values
    // strictly inside 20..100. The Work Area is cut to rows 0..12, each of
    // which holds such values: a key given while rows pass unchanged would
    // land in the stretch as a stop request.
    RunResult l = run(open_then_enhance + enhance_item(0) + "click 0 0\nclick 196 12\n" +
                      clips_20_100() + enhance_item(6) + "key ESC\n" +
                      dump_plain("lrefused.pgm") + "click 5 300 right\nclick 400 20\n" +
                      enhance_item(6) + "key ENTER\n" + dump_plain("lstretch.pgm"));
    ASSERT_EQ(l.exit_code, 0) << l.out << l.err;
    EXPECT_EQ(wrong_pixels(dump_of(l, "lrefused.pgm"), 0, 255, true), 0);
    EXPECT_EQ(wrong_pixels(dump_of(l, "lstretch.pgm"), 20, 100, true, 12), 0);
}

TEST(StretchMenus, HistogramStretchUsesTheCountsAboveTheClips)
{
    RunResult r = run(open_then_enhance + clips_20_100() + enhance_item(4) + "key ENTER\n" +
                      dump_plain("stretched.pgm"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    long bins[256] = {};
    for (int y = 0; y <= Y2; y++)
        for (int x = 0; x <= X2; x++)
            bins[pattern(x, y)]++;
    int hi = 255, lo = 0;
    while (hi > 0 && bins[hi] <= 100)
        hi--;
    while (lo < 255 && bins[lo] <= 20)
        lo++;
    ASSERT_LT(lo, hi);
    EXPECT_EQ(wrong_pixels(dump_of(r, "stretched.pgm"), lo, hi, false), 0)
        << "spread " << lo << ".." << hi;
}

// Each operation at the smallest far heap its own buffers fit in, with no
// EMS or XMS and a working temporary directory (so that the windows and
// undo copies that do not fit go to disk): it completes without an
// out-of-memory stop and leaves the same picture, and writes the same
// files, as a run with the default far heap.
//
// A whole-screen PRF is the lightest picture to open first: its reader
// needs one stream buffer. The heaps below hold the operation's buffers as
// its working memory is laid out, the menu bar's background and, for the
// operations after a picture is opened, the file picker that opened it.
// Each is the smallest that works: one KB less stops or changes the run.
// 320x200
// layout: titles along row 10, pull-down item i at (8 * column + 6,
// 8 * (3 + i) + 3), the picker's first file at (162, 27).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string title(int x) { return click_at(x, 10); }
std::string item(int column, int i) { return click_at(column * 8 + 6, (3 + i) * 8 + 3); }
std::string dump(const std::string &name) { return "wait 100\ndump " + name + "\n"; }
const std::string right = "click 5 150 right\n", back = right + right + right;
const std::string file = title(20), clip = title(60), tool = title(100), color = title(140),
                  enhance = title(200);
const std::string open_first = click_at(162, 27), info_continue = click_at(135, 147);
const std::string paint_mode = "key SPACE\nwait 100\n";
const std::string leave_paint = "wait 100\n" + right + "wait 100\n" + right + "wait 100\n" + right;

uint8_t noise(int x, int y) { return (uint8_t)((x * 7919 + y * 104729 + x * y * 31) >> 3); }

std::vector<uint8_t> noise_pixels(int w, int h)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels.push_back(noise(x, y));
    return pixels;
}

// A clip file of w x h noise, cut at (10, 10).
std::string noise_clip(int w, int h)
{
    std::vector<uint8_t> pixels = noise_pixels(w, h);
    return std::string(pixels.begin(), pixels.end()) + "DIMS:10 10 " + std::to_string(9 + w) + " " +
           std::to_string(9 + h);
}

// The noise as a GIF, made from the PCX by ImageMagick; empty without it.
std::string noise_gif(const std::string &pcx)
{
    std::string dir = make_temp_dir("budget-gif"), gif;
    if (!write_file(dir + "/n.pcx", pcx))
        return "";
    std::string command = "/usr/bin/convert " + dir + "/n.pcx " + dir + "/n.gif 2>/dev/null";
    if (system(command.c_str()) != 0 || !read_file(dir + "/n.gif", &gif))
        return "";
    return gif;
}

// The menu bar may be up in one dump and not the other.
bool differs_under_bar(const PgmImage &a, const PgmImage &b)
{
    for (int y = 20; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (a.at(x, y) != b.at(x, y))
                return true;
    return false;
}

struct Case {
    const char *name;
    bool from_start;    // else a whole-screen PRF is opened first
    std::string steps;  // from the menu bar
    int heap_kb;
    bool changes;        // the picture (the PRF opened first) is changed
    const char *writes;  // the file the operation saves, or null
};

// The files a run leaves beside its inputs: the final dump and whatever
// the operation saved.
NameValues outputs(const RunResult &r, const NameValues &inputs)
{
    NameValues found;
    for (const std::string &n : names_in(r.dir)) {
        bool input = n == "script.txt" || n == "before.pgm";
        for (const auto &f : inputs)
            input = input || f.first == n;
        std::string content;
        if (!input && read_file(r.dir + "/" + n, &content))
            found.push_back({n, content});
    }
    return found;
}

}  // namespace

TEST(FarHeapBudget, EachOperationAtTheSmallestHeapItsBuffersFitIn)
{
    const Case cases[] = {
        // picker: 4,001 far pointers, the names, its column's background
        {"file picker", true, file + item(0, 1) + item(0, 1) + "key ESC\n" + back, 48, false, nullptr},
        // stream 32,001, palette 800, line w + 8, scale maps 2 x 64,000, work 10,000
        {"PCX open", true, file + item(0, 1) + item(0, 1) + open_first + info_continue + back,
         170, true, nullptr},
        // line w + 8, scale maps, work buffer
        {"GIF open", true, file + item(0, 1) + item(0, 0) + open_first + info_continue + back,
         138, true, nullptr},
        // stream 32,001 and the picker
        {"PRF open", true, file + item(0, 1) + item(0, 2) + open_first + back, 48, true, nullptr},
        // stream 32,001, palette 800, row 1,028
        {"PCX save", false, file + item(0, 0) + item(0, 1) + "type out\nkey ENTER\n" + back,
         48, false, "out.pcx"},
        // palette 800, row 1,028
        {"GIF save", false, file + item(0, 0) + item(0, 0) + "type out\nkey ENTER\n" + back,
         48, false, "out.gif"},
        // stream 32,001, records 2,048
        {"PRF save", false,
         file + item(0, 0) + item(0, 2) + "type out\nkey ENTER\n" + click_at(0, 100) + click_at(99, 199) +
             click_at(95, 105) + back,
         48, false, "out.prf"},
        // rows 3 x 1,030, tables 9 x 256, undo copy of the Work Area (to disk)
        {"filter Sharpen", false, enhance + item(21, 7) + item(21, 1) + "key ENTER\n" + back,
         48, true, nullptr},
        // row 1,028, undo copy of the screen (to disk when it does not fit)
        {"effect Relief", false, enhance + item(21, 8) + item(21, 0) + "key ENTER\n" + back,
         68, true, nullptr},
        // rows and its undo copy; the noise spans every value, so nothing moves
        {"contrast stretch", false, enhance + item(21, 4) + "key ENTER\n" + right + right,
         48, false, nullptr},
        // row 1,030, the chart's background
        {"area histogram", false, enhance + item(21, 1) + dump("chart.pgm") + "key ENTER\n" + right + right,
         65, false, nullptr},
        // P and W 1,024 each, the editor's background
        {"colour editor", false, color + item(15, 0) + dump("editor.pgm") + click_at(31, 114) + right + right,
         48, false, nullptr},
        {"HalfTone", false, color + item(15, 5) + item(15, 1) + "key ENTER\n" + back, 66, true, nullptr},
        {"reduce to 16", false, color + item(15, 4) + item(15, 1) + "key ENTER\n" + back, 48, true, nullptr},
        // two index tables and the result block
        {"scale", false,
         tool + item(10, 1) + click_at(10, 10) + click_at(100, 80) + click_at(150, 100) + click_at(300, 190) +
             right + right,
         48, true, nullptr},
        // cut: row 1,030, two bands and a stream buffer of 32,001; paste:
        // row 1,030 and three bands of 32,001; save: three of 32,001
        {"clip cut", false, clip + item(5, 0) + click_at(10, 10) + click_at(200, 150) + right + right,
         66, false, nullptr},
        {"clip cut and paste", false,
         clip + item(5, 0) + click_at(10, 10) + click_at(200, 150) + item(5, 1) + "move 100 80\nwait 50\n" +
             click_at(100, 80) + item(5, 0) + right + right,
         98, true, nullptr},
        {"clip cut and save", false,
         clip + item(5, 0) + click_at(10, 10) + click_at(200, 150) + item(5, 2) + "type cut\nkey ENTER\n" +
             right + right,
         102, false, "cut.clb"},
        {"clip open and paste", false,
         clip + item(5, 3) + click_at(135, 27) + item(5, 1) + "move 100 80\nwait 50\n" + click_at(100, 80) +
             item(5, 0) + right + right,
         102, true, nullptr},
        // ramps 2,048 and 4,096, span stack 64,000
        {"paint mode, flood fill", false,
         paint_mode + click_at(74, 115) + "wait 100\n" + click_at(140, 115) + "wait 100\n" +
             click_at(200, 150) + "wait 5000\n" + leave_paint,
         71, true, nullptr},
        {"paint mode, region copy", false,
         paint_mode + click_at(63, 93) + click_at(10, 10) + "move 200 150\n" + click_at(200, 150) +
             "wait 100\nmove 100 40\n" + click_at(100, 40) + leave_paint,
         48, true, nullptr},
        {"terrain", false,
         tool + item(10, 6) + click_at(10, 60) + click_at(200, 90) + click_at(285, 10) + right + right,
         48, true, nullptr},
        {"plasma", false,
         tool + item(10, 7) + click_at(140, 110) + click_at(310, 190) + click_at(285, 10) + right + right,
         48, true, nullptr},
    };
    std::string pcx = test_pcx(320, 200, noise_pixels(320, 200));
    std::string gif = noise_gif(pcx);
    std::string prf = test_prf(320, 200, noise_pixels(320, 200));
    const std::string open_prf =
        file + item(0, 1) + item(0, 2) + open_first + back + dump("before.pgm") + right;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "GIF open" && gif.empty()) {
            std::printf("[ skipped  ] GIF open: no /usr/bin/convert to make the file\n");
            continue;
        }
        NameValues inputs = {{"VESPERIX.CFG", "4 0 0 0 0"}, {"a.prf", prf}, {"a.pcx", pcx},
                             {"a.gif", gif}, {"part.clb", noise_clip(190, 140)}};
        std::string script = (c.from_start ? "" : open_prf) + c.steps + dump("after.pgm");
        RunOptions options;
        options.files = inputs;
        options.args = {"--ems-kb", "0", "--xms-kb", "0"};
        RunResult roomy = run_script_with(script, options);
        ASSERT_EQ(roomy.exit_code, 0) << roomy.out << roomy.err;
        options.args = {"--farheap-kb", std::to_string(c.heap_kb), "--ems-kb", "0", "--xms-kb", "0"};
        RunResult tight = run_script_with(script, options);
        ASSERT_EQ(tight.exit_code, 0) << tight.out << tight.err;
        for (const char *stop : {"alloc", "Alloc", "ALLOC", "Out of memory", "ABORT"}) {
            EXPECT_EQ(tight.out.find(stop), std::string::npos) << tight.out;
            EXPECT_EQ(tight.err.find(stop), std::string::npos) << tight.err;
        }
        NameValues want = outputs(roomy, inputs), got = outputs(tight, inputs);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(got[i].first, want[i].first);
            EXPECT_TRUE(got[i].second == want[i].second) << want[i].first << " differs";
        }
        // The operation did its work in the roomy run, so the tight one,
        // equal to it, did too.
        if (c.writes) {
            std::string written;
            EXPECT_TRUE(read_file(roomy.dir + "/" + c.writes, &written) && !written.empty()) << c.writes;
        }
        PgmImage before, after;
        if (!c.from_start) {
            ASSERT_TRUE(read_pgm(roomy.dir + "/before.pgm", &before));
            ASSERT_TRUE(read_pgm(roomy.dir + "/after.pgm", &after));
            EXPECT_EQ(differs_under_bar(before, after), c.changes);
        }
    }
}

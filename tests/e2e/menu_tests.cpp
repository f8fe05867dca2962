// The menu bar and the menu tree through the headless binary: where menus
// open and how big they are, how clicks, keys and bar titles move between
// levels, the drive menu and Quit.
//
// Coordinates are those of the 320x200 layout: the titles span x 0-43
// ("File "), 43-83 ("Clip "), 83-123 ("Tool "), 123-171 ("Color "),
// 171-235 ("Enhance "), 235-275 ("Mode ") and 275-319 ("Quit") at y 6-17;
// item i of a pull-down lies at y (3 + i) * 8 .. (3 + i) * 8 + 6.
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/messages.h"

namespace {

// Clicks on a title of the bar or an item of a pull-down, in 320x200 layout
// coordinates, scaled by s (1 at 320x200, 2 above).
std::string click_at(int x, int y, int s = 1)
{
    return "click " + std::to_string(x * s) + " " + std::to_string(y * s) + "\n";
}
std::string title(int x, int s = 1) { return click_at(x, 10, s); }
std::string item(int column, int i, int s = 1) { return click_at(column * 8 + 6, (3 + i) * 8 + 3, s); }

// The bar: the line under the colour strip, and the strip showing every
// palette entry.
::testing::AssertionResult bar_shown(const PgmImage &a)
{
    int s = a.width > 320 ? 2 : 1;
    for (int x = 0; x <= 319 * s; x++)
        if (a.at(x, 6 * s) != 255)
            return ::testing::AssertionFailure() << "no bar line at x " << x;
    for (int i = 0; i < 256; i++) {
        int x = s == 1 ? i + 1 : 2 * i + 1;
        if (a.at(x, 3) != i || (s == 2 && a.at(x + 1, 3) != i))
            return ::testing::AssertionFailure() << "colour strip wrong at entry " << i;
    }
    return ::testing::AssertionSuccess();
}

// A one-pixel frame of colour 255 exactly on (x1, y1)-(x2, y2), nothing
// of 255 just right of it or below it.
::testing::AssertionResult framed(const PgmImage &a, int x1, int y1, int x2, int y2)
{
    for (int x = x1; x <= x2; x++)
        if (a.at(x, y1) != 255 || a.at(x, y2) != 255)
            return ::testing::AssertionFailure() << "frame broken at x " << x;
    for (int y = y1; y <= y2; y++)
        if (a.at(x1, y) != 255 || a.at(x2, y) != 255)
            return ::testing::AssertionFailure() << "frame broken at y " << y;
    // The top edge of a pull-down lies on the bar's bottom line.
    for (int y = y1 + 1; y <= y2; y++)
        if (x2 + 1 < a.width && a.at(x2 + 1, y) == 255)
            return ::testing::AssertionFailure() << "lit beyond the right edge at y " << y;
    for (int x = x1; x <= x2; x++)
        if (y2 + 1 < a.height && a.at(x, y2 + 1) == 255)
            return ::testing::AssertionFailure() << "lit below the bottom edge at x " << x;
    return ::testing::AssertionSuccess();
}

// Columns of the leftmost and rightmost lit pixel in rows y1..y2 between
// x1 and x2; -1 when nothing is lit.
void lit_span(const PgmImage &a, int x1, int y1, int x2, int y2, int *first, int *last)
{
    *first = *last = -1;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (a.at(x, y) == 255) {
                if (*first < 0 || x < *first)
                    *first = x;
                if (x > *last)
                    *last = x;
            }
}

// A right click on the picture, away from the tool box, leaves paint mode.
const std::string leave_paint_mode = "click 300 190 right\n";

// Paint mode's tool box at 320x200: the frame of its first button,
// (0, 0)-(26, 23), in colour 255.
::testing::AssertionResult tool_box_shown(const PgmImage &a)
{
    for (int y = 0; y <= 23; y++)
        if (a.at(0, y) != 255 || a.at(26, y) != 255)
            return ::testing::AssertionFailure() << "no tool box button frame at y " << y;
    return ::testing::AssertionSuccess();
}

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

TEST(MenuBar, RightClickAndEscBringTheBarBack)
{
    RunResult r = run_script(
        "dump start.pgm\n"
        "click 160 100 right\n"
        "dump plain.pgm\n"
        "click 160 100 right\n"
        "dump bar.pgm\n"
        "click 160 100 right\n"
        "key ESC\n"
        "dump esc.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage start = dump_of(r, "start.pgm"), plain = dump_of(r, "plain.pgm"),
             bar = dump_of(r, "bar.pgm"), esc = dump_of(r, "esc.pgm");
    EXPECT_TRUE(bar_shown(start));
    EXPECT_FALSE(bar_shown(plain));
    for (uint8_t p : plain.pixels)
        ASSERT_EQ(p, 0) << "the bar's window left something behind";
    EXPECT_TRUE(bar_shown(bar));
    EXPECT_TRUE(same_pgm(bar, start, r.dir + "/start.pgm"));
    EXPECT_TRUE(same_pgm(esc, start, r.dir + "/start.pgm"));
    // Title separators at the x2 of every title but the last.
    for (int x : {43, 83, 123, 171, 235, 275})
        EXPECT_EQ(bar.at(x, 12), 255) << x;
    EXPECT_TRUE(framed(bar, 0, 0, 319, 17));
}

TEST(MenuBar, TitlesAndWindowsDoubleAboveLowResolution)
{
    RunResult r = run_script("dump bar.pgm\n" + title(20, 2) + "dump file.pgm\n", {},
                             {{"VESPERIX.CFG", "4 0 2 1 1"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage bar = dump_of(r, "bar.pgm"), file = dump_of(r, "file.pgm");
    ASSERT_EQ(bar.width, 640);
    EXPECT_TRUE(bar_shown(bar));
    EXPECT_TRUE(framed(bar, 0, 0, 638, 34));
    EXPECT_TRUE(framed(file, 0, 34, 148, 148));
}

TEST(PullDown, FileAndModeMenusOpenAtTheirPlaces)
{
    RunResult r = run_script(title(20) + "dump file.pgm\n" + "click 160 150 right\n" + title(250) +
                             "dump mode.pgm\n" + "click 160 150 right\n" + title(290) + "dump quit.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage file = dump_of(r, "file.pgm"), mode = dump_of(r, "mode.pgm"), quit = dump_of(r, "quit.pgm");
    EXPECT_TRUE(framed(file, 0, 17, 74, 74));
    // Six items at text rows 3 to 8, column 1: text from x 8, nothing below.
    int first, last;
    lit_span(file, 1, 24, 73, 71, &first, &last);
    EXPECT_GE(first, 8);
    EXPECT_LE(first, 10);
    EXPECT_LE(last, 71);
    for (int i = 0; i < 6; i++) {
        lit_span(file, 1, 24 + 8 * i, 73, 31 + 8 * i, &first, &last);
        EXPECT_GE(first, 8) << "item " << i;
    }
    lit_span(file, 1, 72, 73, 73, &first, &last);
    EXPECT_EQ(first, -1);
    EXPECT_TRUE(framed(mode, 232, 17, 306, 66));
    EXPECT_TRUE(framed(quit, 272, 17, 306, 34));
}

TEST(PullDown, ClickBesideTheItemsKeepsTheMenu)
{
    // y 31 lies between item 0 (24-30) and item 1 (32-38); x 73 beside
    // every item's rectangle but inside the window.
    RunResult r = run_script(title(20) + "dump open.pgm\n" + click_at(30, 31) + click_at(73, 27) +
                             "dump after.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage open = dump_of(r, "open.pgm"), after = dump_of(r, "after.pgm");
    EXPECT_TRUE(framed(open, 0, 17, 74, 74));
    EXPECT_TRUE(same_pgm(after, open, r.dir + "/open.pgm"));
}

TEST(PullDown, RightClickClosesOneLevel)
{
    // Color -> "Palette..." -> right click: back to the Color menu, the bar
    // still up; a second right click closes the Color menu only.
    RunResult r = run_script(title(140) + "dump color.pgm\n" + item(15, 5) + "dump palette.pgm\n" +
                             "click 300 190 right\n" + "dump back.pgm\n" + "click 300 190 right\n" +
                             "dump bar.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage color = dump_of(r, "color.pgm"), palette = dump_of(r, "palette.pgm"),
             back = dump_of(r, "back.pgm"), bar = dump_of(r, "bar.pgm");
    // Color: column 15, six items, longest "Palette..." (10): (120,17)-(210,74).
    EXPECT_TRUE(framed(color, 120, 17, 210, 74));
    // Palette: ten items, longest "GreyScale" (9): (120,17)-(202,106).
    EXPECT_TRUE(framed(palette, 120, 17, 202, 106));
    EXPECT_TRUE(same_pgm(back, color, r.dir + "/color.pgm"));
    EXPECT_TRUE(bar_shown(bar));
    for (int y = 18; y < 200; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(bar.at(x, y), 0) << x << "," << y;
}

TEST(PullDown, BarTitleUnwindsEveryLevel)
{
    RunResult nested = run_script(title(140) + item(15, 5) + title(100) + "dump tool.pgm\n");
    RunResult direct = run_script(title(100) + "dump tool.pgm\n");
    ASSERT_EQ(nested.exit_code, 0) << nested.out << nested.err;
    ASSERT_EQ(direct.exit_code, 0) << direct.out << direct.err;
    PgmImage a = dump_of(nested, "tool.pgm"), b = dump_of(direct, "tool.pgm");
    // Tool: column 10, eight items, longest "Twirls..." (9): (80,17)-(162,90).
    EXPECT_TRUE(framed(b, 80, 17, 162, 90));
    EXPECT_TRUE(same_pgm(a, b, direct.dir + "/tool.pgm"));
}

TEST(PullDown, SpaceBarRunsPaintModeAndReturnsToTheSameMenu)
{
    RunResult r = run_script(title(140) + item(15, 5) + "dump before.pgm\n" + "key SPACE\n" +
                             "dump paint.pgm\n" + leave_paint_mode + "dump after.pgm\n" +
                             "click 300 190 right\n" + "dump color.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage before = dump_of(r, "before.pgm"), after = dump_of(r, "after.pgm"),
             color = dump_of(r, "color.pgm");
    EXPECT_TRUE(tool_box_shown(dump_of(r, "paint.pgm")));
    EXPECT_TRUE(framed(before, 120, 17, 202, 106));
    EXPECT_TRUE(same_pgm(after, before, r.dir + "/before.pgm"));
    EXPECT_TRUE(framed(color, 120, 17, 210, 74));
}

TEST(PullDown, EveryTitleAndSubmenuOpensAndCloses)
{
    // Each menu opens at its column with the size its items give it; after
    // a right click on each level only the bar is left.
    struct {
        std::string clicks;
        int x1, x2, items;
    } cases[] = {
        {title(60), 40, 90, 5},                  // Clip
        {title(20) + item(0, 0), 0, 74, 4},      // File -> Save...
        {title(20) + item(0, 1), 0, 82, 5},      // File -> Open... ("Open JPEG")
        {title(100) + item(10, 5), 80, 138, 4},  // Tool -> Twirls...
        {title(140) + item(15, 4), 120, 194, 5}, // Color -> Reduce...
        {title(200), 168, 266, 10},              // Enhance
        {title(200) + item(21, 7), 168, 250, 9}, // Enhance -> Filters...
        {title(200) + item(21, 8), 168, 242, 6}, // Enhance -> Effects...
        {title(200) + item(21, 9), 168, 194, 2}, // Enhance -> Rplcate...
    };
    for (const auto &c : cases) {
        RunResult r = run_script(c.clicks + "dump menu.pgm\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        PgmImage menu = dump_of(r, "menu.pgm");
        EXPECT_TRUE(framed(menu, c.x1, 17, c.x2, 8 * c.items + 26)) << c.clicks;
    }
}

TEST(PullDown, MenusOpenAtTheirPlacesInEveryMode)
{
    // The 320x200 layout, doubled in the four larger modes, so the menus
    // stay in the upper left 640x400 pixels whatever the screen's size.
    const int widths[] = {320, 640, 640, 800, 1024};
    for (int mode = 0; mode <= 4; mode++) {
        SCOPED_TRACE(mode);
        int s = mode == 0 ? 1 : 2;
        std::string away = click_at(300, 190, s);
        away.replace(away.size() - 1, 1, " right\n");
        RunResult r = run_script("dump bar.pgm\n" + title(20, s) + "dump file.pgm\n" + away +
                                     title(250, s) + "dump mode.pgm\n" + away + title(140, s) +
                                     item(15, 5, s) + "dump palette.pgm\n" + title(290, s) +
                                     "dump quit.pgm\n" + away + away + "dump plain.pgm\n",
                                 {}, {{"VESPERIX.CFG", "4 0 " + std::to_string(mode) + " 1 1"}});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        PgmImage bar = dump_of(r, "bar.pgm"), file = dump_of(r, "file.pgm"),
                 mode_menu = dump_of(r, "mode.pgm"), palette = dump_of(r, "palette.pgm"),
                 quit = dump_of(r, "quit.pgm"), plain = dump_of(r, "plain.pgm");
        ASSERT_EQ(bar.width, widths[mode]);
        EXPECT_TRUE(bar_shown(bar));
        EXPECT_TRUE(framed(bar, 0, 0, 319 * s, 17 * s));
        // Separators at the left edges of "Clip " to "Quit": the boxed
        // button's x1 on cells of 8 or 16 pixels, less 3 layout pixels.
        for (int col : {8, 13, 18, 24, 32, 37})
            EXPECT_EQ(bar.at((col - 2) * 8 * s - 2 - 3 * s, 12 * s), 255) << col;
        EXPECT_TRUE(framed(file, 0, 17 * s, 74 * s, 74 * s));
        EXPECT_TRUE(framed(mode_menu, 232 * s, 17 * s, 306 * s, 66 * s));
        // Palette submenu of the Color menu: ten items, "GreyScale" the
        // longest; "Tool " then unwound both levels, and Quit opened.
        EXPECT_TRUE(framed(palette, 120 * s, 17 * s, 202 * s, 106 * s));
        EXPECT_TRUE(framed(quit, 272 * s, 17 * s, 306 * s, 34 * s));
        int first, last;
        lit_span(quit, 0, 35 * s, 271 * s, plain.height - 1, &first, &last);
        EXPECT_EQ(first, -1) << "a menu left open below the bar";
        for (uint8_t p : plain.pixels)
            ASSERT_EQ(p, 0) << "the menus left something behind";
    }
}

TEST(PullDown, SpaceBarShowsTheSameMenuAgain)
{
    // Once paint mode is left, the same pull-down (or the bar alone) must be
    // back exactly as it was.
    struct {
        std::string clicks;
        int x1, x2, items;
    } cases[] = {
        {title(20), 0, 74, 6},                  // File
        {title(20) + item(0, 2), 0, 42, 3},     // File -> drive menu
        {title(20) + item(0, 0), 0, 74, 4},     // File -> Save...
        {title(250), 232, 306, 5},              // Mode
        {title(290), 272, 306, 1},              // Quit
        {"", -1, -1, 0},                        // the bar alone
    };
    for (const auto &c : cases) {
        RunResult r = run_script(c.clicks + "dump before.pgm\n" + "key SPACE\n" + "dump paint.pgm\n" +
                                 leave_paint_mode + "dump after.pgm\n");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        PgmImage before = dump_of(r, "before.pgm"), after = dump_of(r, "after.pgm");
        EXPECT_TRUE(tool_box_shown(dump_of(r, "paint.pgm"))) << c.clicks;
        if (c.x1 >= 0) {
            EXPECT_TRUE(framed(before, c.x1, 17, c.x2, 8 * c.items + 26)) << c.clicks;
        }
        EXPECT_TRUE(bar_shown(after)) << c.clicks;
        EXPECT_TRUE(same_pgm(after, before, r.dir + "/before.pgm")) << c.clicks;
    }
}

TEST(PullDown, FiltersMenuShowsTheBoost)
{
    // "Boost=1.0" is the longest item: nine characters decide the width,
    // as "Work Area", "Avrge 3x3" and "Mdian 3x3" do.
    RunResult r = run_script(title(200) + item(21, 7) + "dump filters.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage filters = dump_of(r, "filters.pgm");
    int first, last;
    lit_span(filters, 169, 88, 257, 94, &first, &last);   // item 8, the boost
    EXPECT_GE(first, 176);
    EXPECT_LE(first, 178);
    EXPECT_GT(last, 176 + 5 * 8) << "\"Boost=\" and a value";
}

TEST(DriveMenu, MissingDriveIsReportedAndTheSecondEntryIsDriveC)
{
    std::string out = make_temp_dir("vesperix-drive");
    // File -> drive item -> "A:\>" (no floppy mapped): the error window.
    // Then Enter, and the second entry, C:, which always exists.
    RunResult r = run_script(title(20) + item(0, 2) + "dump " + out + "/drives.pgm\n" + item(0, 0) +
                             "dump " + out + "/error.pgm\n" + "key ENTER\n" + item(0, 2) + item(0, 1) +
                             "dump " + out + "/c.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage drives, error, c;
    ASSERT_TRUE(read_pgm(out + "/drives.pgm", &drives));
    ASSERT_TRUE(read_pgm(out + "/error.pgm", &error));
    ASSERT_TRUE(read_pgm(out + "/c.pgm", &c));
    // One floppy and drives up to C: (three logical drives): "A:\>",
    // "C:\>" and "D:\>", as the table's rule gives.
    EXPECT_TRUE(framed(drives, 0, 17, 42, 50));
    // The information window with its three centred lines.
    EXPECT_TRUE(framed(error, 75, 59, 250, 116));
    int first, last;
    lit_span(error, 76, 72, 249, 79, &first, &last);   // "Error Setting drive:", column 11
    EXPECT_GE(first, 88);
    EXPECT_LE(first, 90);
    EXPECT_LE(last, 88 + 20 * 8);
    EXPECT_GT(last, 88 + 19 * 8);
    lit_span(error, 76, 80, 249, 87, &first, &last);   // "A:\>", column 19
    EXPECT_GE(first, 152);
    EXPECT_LT(last, 152 + 4 * 8);
    lit_span(error, 76, 88, 249, 95, &first, &last);   // "Does not exist", column 14
    EXPECT_GE(first, 112);
    EXPECT_LT(last, 112 + 14 * 8);
    // Drive C: is selected without complaint: back to the File menu.
    EXPECT_TRUE(framed(c, 0, 17, 74, 74));
    lit_span(c, 76, 59, 250, 116, &first, &last);
    EXPECT_EQ(first, -1);
}

TEST(CriticalError, HardFailureShowsTheHardwareWindow)
{
    // VESPERIX.CFG lies on read-only media: Set Pref -> SAVE fails with
    // EROFS, a device failure that reaches the critical-error handler.
    std::string media = make_temp_dir("vesperix-readonly");
    if (mount("tmpfs", media.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount read-only media here";
    std::string home = make_temp_dir("vesperix-critical");
    ASSERT_EQ(symlink((media + "/VESPERIX.CFG").c_str(), (home + "/VESPERIX.CFG").c_str()), 0);
    struct Unmount {
        std::string dir;
        ~Unmount() { umount(dir.c_str()); }
    } unmount{media};
    RunOptions options;
    options.env = {{"VESPERIX_HOME", home}};
    RunResult r = run_script_with(title(20) + item(0, 5) + click_at(115, 147) + "dump error.pgm\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage error = dump_of(r, "error.pgm");
    EXPECT_TRUE(framed(error, 75, 59, 250, 116));
    struct {
        int row, column, length;
    } lines[] = {{9, 13, 16}, {10, 15, 11}, {11, 13, 15}};   // centred at (42 - length) / 2
    for (const auto &l : lines) {
        int first, last;
        lit_span(error, 76, l.row * 8, 249, l.row * 8 + 7, &first, &last);
        EXPECT_GE(first, l.column * 8) << "row " << l.row;
        EXPECT_LE(first, l.column * 8 + 2) << "row " << l.row;
        EXPECT_LT(last, (l.column + l.length) * 8) << "row " << l.row;
        EXPECT_GT(last, (l.column + l.length - 1) * 8) << "row " << l.row;
    }
    // Shown in the window, not printed over the picture.
    EXPECT_EQ(r.out.find("HARDWARE"), std::string::npos);
}

TEST(CriticalError, FullDiskIsTheSavesOwnMessage)
{
    std::string home = make_temp_dir("vesperix-full-config");
    ASSERT_EQ(symlink("/dev/full", (home + "/VESPERIX.CFG").c_str()), 0);
    RunOptions options;
    options.env = {{"VESPERIX_HOME", home}};
    RunResult r = run_script_with(title(20) + item(0, 5) + click_at(115, 147) + "dump error.pgm\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(message_shown(dump_of(r, "error.pgm"), "ERROR Saving", "Config File", "I/O error!"));
    EXPECT_EQ(r.out.find("HARDWARE"), std::string::npos);
}

// Code points of a UTF-8 line.
int characters(const std::string &line)
{
    int n = 0;
    for (unsigned char ch : line)
        if ((ch & 0xC0) != 0x80)
            n++;
    return n;
}

TEST(Quit, YesEndsWithTheClosingBox)
{
    RunResult r = run_script(title(290) + item(34, 0) + "dump never.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string dump;
    EXPECT_FALSE(read_file(r.dir + "/never.pgm", &dump)) << "the script went on after Quit";
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < r.out.size()) {
        size_t end = r.out.find('\n', at);
        if (end == std::string::npos)
            break;
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(at, r.out.size()) << "the box ends with a line end";
    std::vector<std::string> box(lines.end() - 8, lines.end());
    for (const std::string &line : box) {
        EXPECT_EQ(characters(line), 73) << line;
        EXPECT_EQ(line.compare(0, 6, "      "), 0) << line;
        EXPECT_NE(line[6], ' ') << "six spaces, then the frame: " << line;
    }
    const std::string &seventh = box[6];
    // Character 32 of the line: six spaces, one frame character (three
    // bytes in UTF-8), then 24 spaces.
    EXPECT_EQ(seventh.find("Version 2.3"), 6u + 3u + 24u) << seventh;
    EXPECT_NE(box[0].find("\u2554"), std::string::npos);
    EXPECT_NE(box[7].find("\u255d"), std::string::npos);
}

TEST(Quit, RightClickOnQuitMenuKeepsRunning)
{
    RunResult r = run_script(title(290) + "click 200 150 right\n" + "dump bar.pgm\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(bar_shown(dump_of(r, "bar.pgm")));
}

}  // namespace

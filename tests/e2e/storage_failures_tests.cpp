// The binary in a hostile environment: little far heap, no EMS or XMS, and
// a temporary directory that cannot take files (missing, under a regular
// file, read-only, full) or a file-size limit. Whatever fails, the picture
// comes back pixel for pixel, the user is told once, and no temporary file
// is left behind.
//
// The read-only and full directories are small tmpfs mounts made here;
// where the machine does not allow mounting, those cases are skipped.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/messages.h"

namespace {

const char *const no_room[3] = {"Can not save the", "screen: no memory", "or disk space"};

// 640x480 (and the larger modes): titles at x = 16 * column + 30, pull-down
// item i at (16 * column + 12, 16 * (3 + i) + 6).
std::string click_at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string item(int column, int i) { return click_at(16 * column + 12, 16 * (3 + i) + 6); }
std::string dump(const std::string &name) { return "wait 100\ndump " + name + "\n"; }
const std::string file_title = click_at(30, 20), clip_title = click_at(120, 20),
                  color_title = click_at(280, 20);
const std::string right = "click 5 300 right\n";

PgmImage dump_of(const RunResult &r, const std::string &name)
{
    PgmImage a;
    EXPECT_TRUE(read_pgm(r.dir + "/" + name, &a)) << name << "\n" << r.out << r.err;
    return a;
}

::testing::AssertionResult shows_no_room(const PgmImage &dump)
{
    return message_shown(dump, no_room[0], no_room[1], no_room[2]);
}

// Files left in a directory (".", ".." and lost+found aside).
std::vector<std::string> files_in(const std::string &dir)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return names;
    while (struct dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && n != "lost+found")
            names.push_back(n);
    }
    closedir(d);
    return names;
}

// A small tmpfs, unmounted when the test ends.
struct SmallMount {
    std::string dir;
    bool mounted = false;
    SmallMount(const char *options)
    {
        dir = make_temp_dir("vesperix-tmpfs");
        mounted = !dir.empty() && mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallMount()
    {
        if (mounted)
            umount(dir.c_str());
    }
    // Fills the mount to its last byte with one file of its own.
    void fill()
    {
        FILE *f = fopen((dir + "/filler").c_str(), "wb");
        if (!f)
            return;
        std::vector<char> block(4096, 'x');
        while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
        }
        for (int i = 0; i < 4096 && fputc('x', f) != EOF && fflush(f) == 0; i++) {
        }
        fclose(f);
    }
    void read_only() { mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr); }
};

enum TempKind { TEMP_MISSING, TEMP_UNDER_FILE, TEMP_READ_ONLY, TEMP_FULL };
const char *const temp_kind_names[] = {"missing", "under a file", "read-only", "full"};

// A temporary directory of the given kind for one run; false (with the
// reason) when this machine cannot make it.
struct FailingTemp {
    std::string path;
    SmallMount *mount = nullptr;
    std::string base;
    ~FailingTemp() { delete mount; }
    bool make(TempKind kind, std::string *why)
    {
        base = make_temp_dir("vesperix-temp");
        switch (kind) {
        case TEMP_MISSING:
            path = base + "/missing";
            return true;
        case TEMP_UNDER_FILE:
            write_file(base + "/plain", "a file, not a directory");
            path = base + "/plain/sub";
            return true;
        case TEMP_READ_ONLY:
        case TEMP_FULL:
            mount = new SmallMount("size=64k");
            if (!mount->mounted) {
                *why = "cannot mount a tmpfs here";
                return false;
            }
            path = mount->dir;
            if (kind == TEMP_FULL)
                mount->fill();
            else
                mount->read_only();
            return true;
        }
        return false;
    }
    std::vector<std::string> left() const
    {
        std::vector<std::string> names;
        for (const std::string &n : files_in(mount ? mount->dir : base))
            if (n != "filler" && n != "plain")
                names.push_back(n);
        return names;
    }
};

RunOptions low_memory(const std::string &temp, const std::string &config)
{
    RunOptions options;
    options.args = {"--farheap-kb", "200", "--ems-kb", "0", "--xms-kb", "0"};
    options.env = {{"TMP", temp}};
    options.files = {{"VESPERIX.CFG", config}};
    return options;
}

uint8_t noise(int x, int y) { return (uint8_t)((x * 7919 + y * 104729 + x * y * 31) >> 3); }

std::string noise_pcx(int w, int h)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels.push_back(noise(x, y));
    return test_pcx(w, h, pixels);
}

// File -> Open... -> Open PCX, the first file, CONTINUE, and back to the
// picture (640x480 layout).
const std::string open_pcx = file_title + item(0, 1) + item(0, 1) + click_at(324, 55) +
                             click_at(271, 295) + right + right + right;

}  // namespace

// A picker or an editor whose background cannot be put aside does not
// open: one message, then the screen exactly as it was.
TEST(StorageFailures, DialogThatCannotSaveItsBackgroundDoesNotOpen)
{
    for (TempKind kind : {TEMP_MISSING, TEMP_UNDER_FILE, TEMP_READ_ONLY, TEMP_FULL}) {
        SCOPED_TRACE(temp_kind_names[kind]);
        FailingTemp temp;
        std::string why;
        if (!temp.make(kind, &why)) {
            std::printf("[ skipped  ] TEMP %s: %s\n", temp_kind_names[kind], why.c_str());
            continue;
        }
        std::string script = file_title + item(0, 1) + dump("menu.pgm") + item(0, 1) +
                             dump("picker_message.pgm") + "key ENTER\n" + dump("after_picker.pgm") +
                             right + right + color_title + dump("color_menu.pgm") + item(15, 0) +
                             dump("editor_message.pgm") + "key ENTER\n" +
                             dump("after_editor.pgm");
        RunResult r = run_script_with(script, low_memory(temp.path, "4 0 2 0 0"));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(shows_no_room(dump_of(r, "picker_message.pgm")));
        EXPECT_TRUE(same_pgm(dump_of(r, "after_picker.pgm"), dump_of(r, "menu.pgm"), r.dir + "/menu.pgm"));
        EXPECT_TRUE(shows_no_room(dump_of(r, "editor_message.pgm")));
        EXPECT_TRUE(same_pgm(dump_of(r, "after_editor.pgm"), dump_of(r, "color_menu.pgm"),
                             r.dir + "/color_menu.pgm"));
        EXPECT_EQ(r.out.find("ABORT"), std::string::npos) << r.out;
        EXPECT_TRUE(temp.left().empty()) << temp.left()[0];
        for (const std::string &n : files_in(r.dir))
            EXPECT_EQ(n.find(".WND"), std::string::npos) << n;
    }
}

// The same over a loaded picture, once the temporary directory has filled
// up: a Cut of the whole screen fills it and says so in its own words (not
// as a hardware error), a Paste then pastes nothing, and the colour editor
// does not open.
TEST(StorageFailures, FilledTempKeepsTheLoadedPicture)
{
    SmallMount small("size=40k");
    if (!small.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    RunOptions options = low_memory(small.dir, "4 0 2 0 0");
    options.files.push_back({"picture.pcx", noise_pcx(640, 480)});
    std::string script = open_pcx + dump("loaded.pgm") + right + clip_title + item(5, 0) +
                         click_at(0, 0) + click_at(639, 479) + dump("cut_message.pgm") +
                         "key ENTER\n" + item(5, 1) + right + right + dump("after_paste.pgm") + right + color_title +
                         item(15, 0) + dump("editor_message.pgm") + "key ENTER\n" + right +
                         right + dump("after_editor.pgm");
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage loaded = dump_of(r, "loaded.pgm");
    long wrong = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            wrong += loaded.at(x, y) != noise(x, y);
    ASSERT_EQ(wrong, 0) << "the picture did not load";
    EXPECT_TRUE(message_shown(dump_of(r, "cut_message.pgm"), "Disk Error!!!", "Error swaping. Disk",
                              "may be full"));
    EXPECT_TRUE(same_pgm(dump_of(r, "after_paste.pgm"), loaded, r.dir + "/loaded.pgm"))
        << "a clip cut short was pasted";
    EXPECT_TRUE(shows_no_room(dump_of(r, "editor_message.pgm")));
    EXPECT_TRUE(same_pgm(dump_of(r, "after_editor.pgm"), loaded, r.dir + "/loaded.pgm"));
    EXPECT_TRUE(files_in(small.dir).empty());
}

// An operation whose undo snapshot cannot be taken says so before it
// changes anything and does not run: no question, nothing to refuse.
TEST(StorageFailures, OperationWithoutItsUndoSnapshotDoesNotRun)
{
    struct Case {
        const char *name;
        std::string steps;   // from the Color -> Palette... menu
    } cases[] = {
        {"HalfTone", item(15, 1)},
        {"Col2Grey", item(15, 0)},
    };
    for (TempKind kind : {TEMP_MISSING, TEMP_READ_ONLY}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(temp_kind_names[kind]) + " " + c.name);
            FailingTemp temp;
            std::string why;
            if (!temp.make(kind, &why)) {
                std::printf("[ skipped  ] TEMP %s: %s\n", temp_kind_names[kind], why.c_str());
                continue;
            }
            RunOptions options;
            options.env = {{"TMP", temp.path}};
            options.files = {{"VESPERIX.CFG", "4 0 4 0 0"}};   // 1024x768, no EMS, no XMS
            std::string script = right + dump("before.pgm") + "palette before.pal\n" + right + color_title +
                                 item(15, 5) + c.steps + dump("message.pgm") + "key ENTER\n" +
                                 right + right + right + dump("after.pgm") + "palette after.pal\n";
            RunResult r = run_script_with(script, options);
            ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
            EXPECT_TRUE(shows_no_room(dump_of(r, "message.pgm")));
            EXPECT_TRUE(same_pgm(dump_of(r, "after.pgm"), dump_of(r, "before.pgm"), r.dir + "/before.pgm"));
            std::vector<uint8_t> before, after;
            ASSERT_TRUE(read_palette(r.dir + "/before.pal", &before));
            ASSERT_TRUE(read_palette(r.dir + "/after.pal", &after));
            EXPECT_EQ(after, before);
            EXPECT_TRUE(temp.left().empty());
        }
    }
}

// Paint mode whose snapshot cannot be kept whole tells the user at entry
// and does not ask at the end (a NO would have had nothing to restore).
TEST(StorageFailures, PaintModeWithoutRoomForItsSnapshot)
{
    for (TempKind kind : {TEMP_MISSING, TEMP_FULL}) {
        SCOPED_TRACE(temp_kind_names[kind]);
        FailingTemp temp;
        std::string why;
        if (!temp.make(kind, &why)) {
            std::printf("[ skipped  ] TEMP %s: %s\n", temp_kind_names[kind], why.c_str());
            continue;
        }
        RunOptions options;
        options.args = {"--ems-kb", "0", "--xms-kb", "0"};
        options.env = {{"TMP", temp.path}};
        options.files = {{"VESPERIX.CFG", "4 1 2 0 0"}};   // UNDO BEFORE PAINT on
        // The bar is up at start; the space bar there starts paint mode, a
        // right click leaves it.
        std::string script = dump("bar.pgm") + "key SPACE\n" + dump("message.pgm") +
                             "key ENTER\n" + dump("tool_box.pgm") + right + dump("left.pgm");
        RunResult r = run_script_with(script, options);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(message_shown(dump_of(r, "message.pgm"), "Undo is not", "available: no room",
                                  "to save the screen"));
        EXPECT_FALSE(same_pgm(dump_of(r, "tool_box.pgm"), dump_of(r, "bar.pgm"), r.dir + "/bar.pgm"))
            << "the tool box is up";
        // Left without the question: the bar is back as it was.
        EXPECT_TRUE(same_pgm(dump_of(r, "left.pgm"), dump_of(r, "bar.pgm"), r.dir + "/bar.pgm"));
        EXPECT_TRUE(temp.left().empty());
    }
}

// A full disk, a quota or a file-size limit is told by the writer alone;
// the hardware window is for failing devices. A size limit does not end
// the program.
TEST(StorageFailures, FullDiskAndSizeLimitShowOnlyTheWritersMessage)
{
    std::string elsewhere = make_temp_dir("vesperix-full");
    ASSERT_EQ(symlink("/dev/full", (elsewhere + "/full.pcx").c_str()), 0);
    struct Case {
        const char *name;
        std::string typed;   // the name given to Save PCX, and the answer to "Overwrite it?"
        long size_limit;
    } cases[] = {
        {"full device", elsewhere + "/full\nkey ENTER", 0},
        {"file-size limit", "again", 70000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.files = {{"VESPERIX.CFG", "4 0 0 0 0"}, {"picture.pcx", noise_pcx(320, 200)}};
        options.file_size_limit = c.size_limit;
        // 320x200: File at (20, 10), pull-down item i at (6, 8 * (3 + i) + 3),
        // the picker's first file at (162, 27), CONTINUE at (135, 147).
        std::string back = "click 5 150 right\n";
        std::string script = "click 20 10\nclick 6 35\nclick 6 35\nclick 162 27\nclick 135 147\n" +
                             back + back + back + dump("loaded.pgm") + "palette loaded.pal\n" + back +
                             "click 20 10\nclick 6 27\nclick 6 35\ntype " + c.typed +
                             "\nkey ENTER\n" + dump("message.pgm") + "palette during.pal\nkey ENTER\n" +
                             back + back + back + dump("after.pgm") + "palette after.pal\n";
        RunResult r = run_script_with(script, options);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(message_shown(dump_of(r, "message.pgm"), "Error saving PCX", "File.", ""));
        EXPECT_TRUE(same_pgm(dump_of(r, "after.pgm"), dump_of(r, "loaded.pgm"), r.dir + "/loaded.pgm"));
        EXPECT_EQ(r.out.find("HARDWARE"), std::string::npos);
        // The message is shown in black and white although the picture's
        // own colours were on for the save (its 0 and 255 are green and
        // purple), and the picture's colours are back after.
        std::vector<uint8_t> loaded, during, after;
        ASSERT_TRUE(read_palette(r.dir + "/loaded.pal", &loaded));
        ASSERT_TRUE(read_palette(r.dir + "/during.pal", &during));
        ASSERT_TRUE(read_palette(r.dir + "/after.pal", &after));
        EXPECT_EQ(std::vector<uint8_t>(during.begin(), during.begin() + 3), std::vector<uint8_t>({0, 0, 0}));
        EXPECT_EQ(std::vector<uint8_t>(during.end() - 3, during.end()), std::vector<uint8_t>({63, 63, 63}));
        EXPECT_EQ(after, loaded);
    }
}

// The far heap as the allocations of each operation budget it: the file
// picker (its list of 4,001 far pointers, the names and the background of
// its column) opens in 60 KB, where it once needed more than 90 KB; a
// 320x200 PCX loads in 170 KB.
TEST(StorageFailures, FarHeapBudgets)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 0 0 0"}, {"picture.pcx", noise_pcx(320, 200)}};
    options.args = {"--farheap-kb", "60", "--ems-kb", "0", "--xms-kb", "0"};
    RunResult r = run_script_with("click 20 10\nclick 6 35\n" + dump("menu.pgm") + "click 6 35\n" +
                                      dump("picker.pgm") + "key ESC\n" + dump("after.pgm"),
                                  options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("ABORT"), std::string::npos) << r.out;
    PgmImage picker = dump_of(r, "picker.pgm");
    EXPECT_FALSE(shows_no_room(picker));
    for (int y = 0; y < 200; y += 20)
        EXPECT_EQ(picker.at(110, y), 255) << "the picker's column at row " << y;
    EXPECT_TRUE(same_pgm(dump_of(r, "after.pgm"), dump_of(r, "menu.pgm"), r.dir + "/menu.pgm"));

    options.args = {"--farheap-kb", "170", "--ems-kb", "0", "--xms-kb", "0"};
    std::string back = "click 5 150 right\n";
    r = run_script_with("click 20 10\nclick 6 35\nclick 6 35\nclick 162 27\nclick 135 147\n" + back +
                            back + back + dump("loaded.pgm"),
                        options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage loaded = dump_of(r, "loaded.pgm");
    long wrong = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            wrong += loaded.at(x, y) != noise(x, y);
    EXPECT_EQ(wrong, 0);
}

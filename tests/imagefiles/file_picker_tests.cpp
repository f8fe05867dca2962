// The file picker: listing and sorting, paging with 45 files, walking into
// directories, cancelling, and long names.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "imagefiles/file_picker.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// Each test runs in a fresh temporary directory made the working directory; TearDown returns to
// the starting directory because pick_file can leave it changed.
class PickerTest : public UiTest {
protected:
    std::string dir;
    char start[PATH_MAX];
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(getcwd(start, sizeof start));
        dir = make_temp_dir("picker");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        start_mode(2);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(start), 0);
        UiTest::TearDown();
    }
    static void touch(const std::string &name) { write_file(name, "x"); }
    static std::vector<std::string> listing(const char *pattern)
    {
        // One slot more than the most entries, for the terminator that list[n] checks.
        std::vector<PickEntry> list(PICK_MAX_ENTRIES + 1);
        int n = list_directory(list.data(), pattern);
        std::vector<std::string> names;
        for (int i = 0; i < n; i++)
            names.push_back(entry_text(list[i]));
        EXPECT_EQ(entry_text(list[n]), nullptr);
        free_directory_list(list.data());
        return names;
    }
    // The middle of list slot i (0..19).
    static void slot_centre(int slot, int *x, int *y)
    {
        // A blank label laid out at text row 2 + slot, column 13; button_layout turns that into
        // pixel bounds whose middle the test clicks.
        Button b = {0, 0, 0, 0, (int16_t)(2 + slot), 13, "              ", 0, 4};
        button_layout(&b);
        *x = (b.x1 + b.x2) / 2;
        *y = (b.y1 + b.y2) / 2;
    }
    void click_slot(int slot)
    {
        int x, y;
        slot_centre(slot, &x, &y);
        script_click(x, y, 0, 20);
    }
};

// Directories come first, marked <DIR>, then files; *.gif matches b.GIF as well, and c.pcx and
// noext are left out.
TEST_F(PickerTest, DirectoriesFirstThenMatchingFilesEachSorted)
{
    mkdir("zeta", 0755);
    mkdir("alpha.d", 0755);
    touch("b.GIF");
    touch("a.gif");
    touch("c.pcx");
    touch("noext");
    std::vector<std::string> names = listing("*.gif");
    std::vector<std::string> expected = {".        <DIR>", "..       <DIR>", "alpha.d  <DIR>",
                                         "zeta     <DIR>", "a.gif", "b.GIF"};
    EXPECT_EQ(names, expected);
}

TEST_F(PickerTest, PagingThroughFortyFiveFiles)
{
    for (int i = 0; i < 45; i++) {
        char name[16];
        snprintf(name, sizeof name, "f%02d.gif", i);
        touch(name);
    }
    std::vector<std::string> names = listing("*.gif");
    // With 20 slots a page, the pages start at entries 0, 20 and 40.
    ASSERT_EQ(names.size(), 47u);   // "." and ".." come first here
    // Each case queues keys, one slot click and then Esc; Esc only matters when the click chooses
    // nothing.
    struct Case { std::vector<int> keys; int slot; int entry; };   // entry -1: nothing chosen
    const Case cases[] = {
        {{}, 5, 5},
        {{KEY_PGDN}, 3, 23},
        {{KEY_PGDN, KEY_PGDN}, 6, 46},
        {{KEY_PGDN, KEY_PGDN, KEY_PGDN}, 6, 46},     // no page-down on the last page
        {{KEY_PGDN, KEY_PGDN, KEY_PGUP}, 0, 19},     // back 21 from the first entry shown
        {{KEY_PGDN, KEY_PGUP}, 5, 5},                // never before the first entry
        {{KEY_PGUP}, 5, 5},                          // no page-up on the first page
        {{KEY_PGDN, KEY_PGDN}, 7, -1},               // an empty slot does nothing
    };
    for (const Case &c : cases) {
        for (int key : c.keys)
            script_key(key, 20);
        click_slot(c.slot);
        script_key(KEY_ESC, 20);
        char chosen[PICK_NAME_SIZE] = "";
        int result = pick_file("*.gif", chosen);
        if (c.entry < 0) {
            EXPECT_EQ(result, 0);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(chosen, names[c.entry]) << "slot " << c.slot << " after " << c.keys.size() << " keys";
        }
        // Events and keys left unused are cleared so the next case starts fresh.
        script_clear();
        kbd_clear();
    }
}

TEST_F(PickerTest, WalkingIntoADirectoryAndChoosingThere)
{
    mkdir("sub", 0755);
    touch("sub/inner.gif");
    touch("top.gif");
    // ".", "..", "sub", "top.gif"; in sub: ".", "..", "inner.gif"
    std::vector<uint8_t> before = screen_pixels();
    // The first click enters sub (slot 2); the second picks inner.gif, which is in slot 2 of sub.
    click_slot(2);
    click_slot(2);
    char chosen[PICK_NAME_SIZE] = "";
    EXPECT_EQ(pick_file("*.gif", chosen), 1);
    EXPECT_STREQ(chosen, "inner.gif");
    char here[PATH_MAX];
    ASSERT_TRUE(getcwd(here, sizeof here));
    // Choosing a file leaves the working directory where the file was found.
    EXPECT_EQ(std::string(here), dir + "/sub");
    pointer_hide();
    EXPECT_EQ(screen_pixels(), before) << "the picker gives back the screen";
}

TEST_F(PickerTest, ParentDirectoryIsListedFromItsFirstEntry)
{
    mkdir("sub", 0755);
    for (int i = 0; i < 30; i++) {
        char name[32];
        snprintf(name, sizeof name, "sub/f%02d.gif", i);
        touch(name);
    }
    touch("top.gif");
    // In sub: ".", "..", f00..f29; page down, "..", then the top
    // directory's first page: ".", "..", "sub", "top.gif", and no PGUP.
    ASSERT_EQ(chdir("sub"), 0);
    script_key(KEY_PGDN, 20);
    script_key(KEY_PGUP, 20);   // back to the first page of sub
    click_slot(1);              // ".."
    // Has no effect if the parent's first page is shown, so slot 3 is still top.gif.
    script_key(KEY_PGUP, 20);   // not offered on the parent's first page
    click_slot(3);
    char chosen[PICK_NAME_SIZE] = "";
    EXPECT_EQ(pick_file("*.gif", chosen), 1);
    EXPECT_STREQ(chosen, "top.gif");
    char here[PATH_MAX];
    ASSERT_TRUE(getcwd(here, sizeof here));
    EXPECT_EQ(std::string(here), dir);
}

TEST_F(PickerTest, CancelRestoresTheDirectory)
{
    mkdir("sub", 0755);
    // Esc and a right click must both undo the step into sub.
    for (bool right_button : {false, true}) {
        click_slot(2);
        if (right_button) {
            script_click(5, 5, 1, 20);
        } else {
            script_key(KEY_ESC, 20);
        }
        char chosen[PICK_NAME_SIZE] = "";
        EXPECT_EQ(pick_file("*.gif", chosen), 0);
        char here[PATH_MAX];
        ASSERT_TRUE(getcwd(here, sizeof here));
        EXPECT_EQ(std::string(here), dir);
        script_clear();
    }
}

TEST_F(PickerTest, LongNamesAreReturnedWhole)
{
    const char *name = "a picture with a rather long name.gif";
    touch(name);
    click_slot(2);
    char chosen[PICK_NAME_SIZE] = "";
    // The pattern is upper case but still matches the .gif name.
    EXPECT_EQ(pick_file("*.GIF", chosen), 1);
    EXPECT_STREQ(chosen, name);
}

// A UTF-8 name is shown in the font's glyphs ("é" is 0x82 there) and
// returned as it is on disk.
TEST_F(PickerTest, Utf8NamesShownInTheFontAndReturnedAsTheyAre)
{
    const char *name = "caf\u00e9 \u20ac.pcx";
    touch(name);
    static std::vector<uint8_t> seen;
    // The probe keeps a copy of the screen while the picker is showing.
    script_probe([] { seen = screen_pixels(); }, 20);
    click_slot(2);
    char chosen[PICK_NAME_SIZE] = "";
    EXPECT_EQ(pick_file("*.pcx", chosen), 1);
    EXPECT_STREQ(chosen, name);
    // Slot 2 as text_at draws "caf\x82 ?.pcx" there, on black.
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, max_x, max_y);
    text_at(3, 15, "caf\x82 ?.pcx");
    std::vector<uint8_t> expected = screen_pixels();
    long wrong = 0;
    // Only whether each pixel equals 255 is compared, so background colours do not count, over row
    // 3 and columns 15..26 of slot 2.
    for (int y = 3 * cell_height; y < 4 * cell_height; y++)
        for (int x = 15 * cell_width; x < 27 * cell_width; x++)
            wrong += (seen[y * display.width + x] == 255) != (expected[y * display.width + x] == 255);
    EXPECT_EQ(wrong, 0);
}

// Text entry on the bottom band, the overwrite question and the save-name
// rule.
#include <cstring>
#include <string>
#include <unistd.h>

#include "machine/display.h"
#include "machine/keyboard.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/text_entry.h"
#include "ui/windows.h"

class TextEntryTest : public UiTest {
protected:
    // Fills typed with 'Z', so any byte prompt_text fails to write, a missing terminator included,
    // shows up in EXPECT_STREQ.
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        memset(typed, 'Z', sizeof typed);
    }
    char typed[64];
};

// The same dump helper as in the pointer tests. Being static, each file keeps its own copy.
static std::vector<uint8_t> snapshot()
{
    std::vector<uint8_t> out((size_t)display.width * display.height);
    display_snapshot_indices(out.data());
    return out;
}

TEST_F(TextEntryTest, KeepsAtMostMaximumLessOneCharacters)
{
    script_move(10, 10, 30);   // the line is up and waiting
    script_text("abcdefghijklmnopqrstuvwxyz0123456789ABCD");   // 40
    script_key(KEY_ENTER);
    EXPECT_EQ(prompt_text(typed, "Name:", 35), 1);
    // With a maximum of 35, only 34 of the 40 typed characters are kept, leaving room for the
    // terminator.
    EXPECT_STREQ(typed, "abcdefghijklmnopqrstuvwxyz01234567");
}

// what names the case, keys is the scripted input, and text and result are the expected outputs.
// result is 1 for a confirmed line and 2 for an abandoned or empty one.
struct EntryCase {
    const char *what;
    std::vector<int> keys;   // -1: left click, -2: right click
    const char *text;
    int result;
};

// Lets gtest print a case by its name instead of its raw bytes.
static void PrintTo(const EntryCase &c, std::ostream *os) { *os << c.what; }

class EntryCases : public TextEntryTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryCases, Typing)
{
    const EntryCase &c = GetParam();
    script_move(10, 10, 30);
    for (int k : c.keys) {
        // One step per turn of the entry loop, as a typist would.
        if (k == -1)
            script_click(10, 10, 0, 10);
        else if (k == -2)
            script_click(10, 10, 1, 10);
        else
            script_key(k, 10);
    }
    // Taken before the prompt opens, so the comparison after it covers the band being drawn and
    // then taken away.
    std::vector<uint8_t> picture = snapshot();
    EXPECT_EQ(prompt_text(typed, "Name:", 35), c.result);
    EXPECT_STREQ(typed, c.text);
    EXPECT_TRUE(script_done());
    EXPECT_TRUE(snapshot() == picture) << "the band gives the picture back";
}

// An abandoned line is still handed back ("sky", "sk"). KEY_LEFT rubs out like backspace: "abc"
// becomes "ab", then "a", then "ax". Space is kept while codes 1, 9, 31 and 127 are dropped. Each
// test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Keys, EntryCases,
    ::testing::Values(
        EntryCase{"Enter", {'s', 'k', 'y', KEY_ENTER}, "sky", 1},
        EntryCase{"LeftClickConfirms", {'s', 'k', 'y', -1}, "sky", 1},
        EntryCase{"RightClickAbandons", {'s', 'k', 'y', -2}, "sky", 2},
        EntryCase{"EscapeAbandons", {'s', 'k', KEY_ESC}, "sk", 2},
        EntryCase{"EmptyLine", {KEY_ENTER}, "", 2},
        EntryCase{"BackspaceOnEmptyLine", {KEY_BACKSPACE, KEY_BACKSPACE, 'a', KEY_ENTER}, "a", 1},
        EntryCase{"BackspaceAndLeftArrow", {'a', 'b', 'c', KEY_LEFT, KEY_BACKSPACE, 'x', KEY_ENTER}, "ax", 1},
        EntryCase{"RubbedOutToNothing", {'a', KEY_BACKSPACE, KEY_ENTER}, "", 2},
        EntryCase{"OtherExtendedKeysIgnored", {'a', KEY_UP, KEY_F1, KEY_DEL, 'b', KEY_ENTER}, "ab", 1},
        EntryCase{"ControlCodesAndDeleteIgnored", {'a', ' ', 1, 9, 31, 127, 'b', KEY_ENTER}, "a b", 1},
        // Typed in the font's code page, given back as the system's UTF-8.
        EntryCase{"CodePageLettersBecomeUtf8", {'c', 'a', 'f', 0x82, 0xE1, KEY_ENTER}, "caf\u00e9\u00df", 1}),
    [](const ::testing::TestParamInfo<EntryCase> &i) { return std::string(i.param.what); });

// Kept static because the probes are plain functions with no arguments.
static std::vector<uint8_t> band_before, band_after;
// Row 23 in 8-pixel cells spans y = 184 to 191, so the copy is 8 * 320 = 2560 bytes.
static void band(std::vector<uint8_t> *out)
{
    // Text row 23 of the 320x200 layout.
    out->assign(display.pixels + 23 * 8 * 320, display.pixels + 24 * 8 * 320);
}
static void look_before() { band(&band_before); }
static void look_after() { band(&band_after); }

TEST_F(TextEntryTest, BackspaceOnAnEmptyLineRedrawsItsDash)
{
    script_probe(look_before, 10);
    script_key(KEY_BACKSPACE);
    script_probe(look_after, 200);
    script_key(KEY_ESC);
    prompt_text(typed, "Name:", 35);
    // Fails if the probe never ran, since two empty bands would otherwise compare equal.
    ASSERT_FALSE(band_before.empty());
    EXPECT_TRUE(band_before == band_after);
    bool dash = false;
    for (int y = 0; y < 8; y++)
        for (int x = 16; x < 24; x++)
            dash = dash || band_before[y * 320 + x] == 255;
    EXPECT_TRUE(dash) << "a dash shows in column 2";
}

TEST_F(TextEntryTest, KeysTypedFasterThanTheLoopAreAllKept)
{
    // All six arrive within one 60 ms wait of the entry loop.
    script_key('h', 20);
    // A delay of 0 queues each key straight after the one before it.
    script_key('e', 0);
    script_key('l', 0);
    script_key('l', 0);
    script_key('o', 0);
    script_key(KEY_ENTER, 0);
    EXPECT_EQ(prompt_text(typed, "Name:", 35), 1);
    EXPECT_STREQ(typed, "hello");
}

TEST(ForceExtension, LastPathComponentFromItsFirstDot)
{
    // Only the last path component is cut, from its first dot. Dots in directory names are kept,
    // and a trailing dot is replaced too.
    struct Case { const char *in, *ext, *out; } cases[] = {
        {"sky", ".gif", "sky.gif"},
        {"a.b.c", ".gif", "a.gif"},
        {"sky.pcx", ".gif", "sky.gif"},
        {"../pics/sky", ".gif", "../pics/sky.gif"},
        {"../pics/sky.x.y", ".pal", "../pics/sky.pal"},
        {"dir.v2/name", ".map", "dir.v2/name.map"},
        {"name.", ".gif", "name.gif"},
    };
    for (const Case &c : cases) {
        char name[64];
        strcpy(name, c.in);
        force_extension(name, sizeof name, c.ext);
        EXPECT_STREQ(name, c.out) << c.in;
    }
}

TEST(ForceExtension, NeverOverrunsTheBuffer)
{
    char name[12] = "abcdefghij";
    force_extension(name, sizeof name, ".gif");
    // The 12-byte buffer leaves 12 - 1 - 4 = 7 characters of the name before ".gif".
    EXPECT_STREQ(name, "abcdefg.gif");
}

class OverwriteTest : public TextEntryTest {
protected:
    // Each test runs in a fresh temporary directory that already holds there.gif. TearDown returns
    // to the old directory so later tests are not affected.
    void SetUp() override
    {
        TextEntryTest::SetUp();
        char here[1024];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        old_directory = here;
        dir = make_temp_dir("overwrite");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        existing = "there.gif";
        ASSERT_TRUE(write_file(existing, "x"));
    }
    void TearDown() override
    {
        TextEntryTest::TearDown();
        EXPECT_EQ(chdir(old_directory.c_str()), 0);
    }
    std::string old_directory, dir, existing;
};

TEST_F(OverwriteTest, AsksOnlyForExistingFiles)
{
    std::string absent = "absent.gif";
    // An absent file returns 0 without opening any window. For an existing file, YES also gives 0
    // and NO gives 1.
    EXPECT_EQ(confirm_overwrite(absent.c_str()), 0);
    EXPECT_EQ(window_count, 0);

    script_key(KEY_ENTER, 20);   // YES
    EXPECT_EQ(confirm_overwrite(existing.c_str()), 0);
    script_key(KEY_ESC, 20);     // NO
    EXPECT_EQ(confirm_overwrite(existing.c_str()), 1);
    EXPECT_TRUE(script_done());
}

TEST_F(OverwriteTest, SaveNameForcesTheExtensionAndAsks)
{
    std::string typed_name = "there.bmp.old";
    script_move(10, 10, 30);
    script_text(typed_name.c_str(), 10);
    script_key(KEY_ENTER);
    script_key(KEY_ESC, 100);    // NO to overwriting there.gif
    char name[256];
    // "there.bmp.old" becomes "there.gif", which exists. NO to the question makes prompt_save_name
    // return 0, while name still holds the forced name.
    EXPECT_EQ(prompt_save_name(name, sizeof name, "Enter Filename to Save GIF as:", ".gif"), 0);
    EXPECT_STREQ(name, existing.c_str());
    EXPECT_TRUE(script_done());

    script_move(10, 10, 30);
    script_text("new.x", 10);
    script_key(KEY_ENTER);
    // Unlike confirm_overwrite, 1 here means the name may be used. Escape at the prompt gives 0.
    EXPECT_EQ(prompt_save_name(name, sizeof name, "Enter Filename to Save GIF as:", ".gif"), 1);
    EXPECT_STREQ(name, "new.gif");

    script_key(KEY_ESC, 20);
    EXPECT_EQ(prompt_save_name(name, sizeof name, "Enter Filename to Save GIF as:", ".gif"), 0);
}

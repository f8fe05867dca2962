// Palette files: ".pal" and ".map" writers and readers, their round trips
// with the menus' black and white up, the ".map" parsing rules, short files,
// the save prompt's names and the failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "palette/dac.h"
#include "palette/palette_files.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/windows.h"

// Fixture that runs each test inside a new temporary directory in mode 2, so the relative file
// names the tests write land there; the old working directory is restored at teardown.
class PaletteFilesTest : public UiTest {
protected:
    std::string dir, old_directory;
    void SetUp() override
    {
        UiTest::SetUp();
        char here[1024];
        // The current directory is recorded before the chdir so TearDown can return to it;
        // otherwise later tests would run in this test's directory.
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        old_directory = here;
        dir = make_temp_dir("palfiles");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        start_mode(2);
    }
    void TearDown() override
    {
        // The base teardown runs first, then the working directory is changed back.
        UiTest::TearDown();
        EXPECT_EQ(chdir(old_directory.c_str()), 0);
    }
    // A palette with every entry different, entries 0 and 255 far from
    // black and white; installed as the image's palette.
    static Palette test_palette()
    {
        // Entry 0 is (7, 30, 40) and entry 255 is (2, 19, 37): neither is near black or white, so
        // a file holding the UI guard colours would fail the comparisons.
        Palette p;
        for (int i = 0; i < 256; i++) {
            p.rgb[i][0] = (uint8_t)((i * 5 + 7) % 64);
            p.rgb[i][1] = (uint8_t)((i * 11 + 30) % 64);
            p.rgb[i][2] = (uint8_t)((i * 3 + 40) % 64);
        }
        return p;
    }
    // The image's palette: the DAC with the image's own 0 and 255.
    static Palette image_palette()
    {
        Palette p;
        // The image's own entries 0 and 255 go back into the DAC only while it is read; the UI
        // colours are forced again before returning, so after a call the DAC is always guarded.
        restore_image_colours();
        read_dac_palette(p);
        force_ui_colours();
        return p;
    }
    static Palette filled(int r, int g, int b)
    {
        Palette p;
        for (int i = 0; i < 256; i++) {
            p.rgb[i][0] = (uint8_t)r;
            p.rgb[i][1] = (uint8_t)g;
            p.rgb[i][2] = (uint8_t)b;
        }
        return p;
    }
};

static bool same(const Palette &a, const Palette &b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

static std::vector<int> entry(const Palette &p, int i)
{
    // Returned as a vector so that a failing EXPECT_EQ prints all three components.
    return {p.rgb[i][0], p.rgb[i][1], p.rgb[i][2]};
}

TEST_F(PaletteFilesTest, PalRoundTripKeepsEntriesZeroAndTwoFiftyFive)
{
    Palette original = test_palette();
    apply_palette(original);
    // The menus show black and white meanwhile.
    EXPECT_EQ(entry(image_palette(), 0), entry(original, 0));
    int r, g, b;
    read_dac_entry(255, &r, &g, &b);
    // A sum of 3 * 63 needs all three components at their maximum of 63, so entry 255 is white.
    EXPECT_EQ(r + g + b, 3 * 63);

    // save_pal returns 1 on success and writes the 768 raw 6-bit bytes of the image's palette,
    // including its own entries 0 and 255 rather than black and white.
    ASSERT_EQ(save_pal("round.pal"), 1);
    std::vector<uint8_t> bytes = file_bytes("round.pal");
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(memcmp(bytes.data(), &original.rgb[0][0], 768), 0);
    // The UI colours are back after the save.
    read_dac_entry(0, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);

    // The palette is replaced first, so only a successful load can bring back the original.
    apply_palette(filled(1, 2, 3));
    ASSERT_EQ(load_pal("round.pal"), 1);
    EXPECT_TRUE(same(image_palette(), original));
    read_dac_entry(255, &r, &g, &b);
    EXPECT_EQ(r + g + b, 3 * 63);   // guarded again
    EXPECT_EQ(window_count, 0);
}

TEST_F(PaletteFilesTest, MapRoundTripAndTextLayout)
{
    Palette original = test_palette();
    apply_palette(original);
    // Each line holds the three components times four, separated by spaces and ended by "\n";
    // entry 0 (7, 30, 40) becomes "28 120 160".
    ASSERT_EQ(save_map("round.map"), 1);
    std::string text;
    ASSERT_TRUE(read_file("round.map", &text));
    std::string expected;
    for (int i = 0; i < 256; i++)
        expected += std::to_string(original.rgb[i][0] * 4) + " " +
                    std::to_string(original.rgb[i][1] * 4) + " " +
                    std::to_string(original.rgb[i][2] * 4) + "\n";
    EXPECT_EQ(text, expected);

    apply_palette(filled(9, 9, 9));
    // Loading divides each value by four again, giving back the original 6-bit palette.
    ASSERT_EQ(load_map("round.map"), 1);
    EXPECT_TRUE(same(image_palette(), original));
}

TEST_F(PaletteFilesTest, MapLinesAreParsedByTheRules)
{
    struct Case {
        const char *name, *text;
        int index;
        std::vector<int> rgb;
    };
    // The line "8 12 16" is padded with 150 spaces and followed by "999 999 999". The cases expect
    // it to count as one entry, (2, 3, 4), with the trailing numbers ignored, so the next line "20
    // 24 28" is entry 2, (5, 6, 7).
    std::string long_line = "8 12 16" + std::string(150, ' ') + "999 999 999\n";
    std::string long_file = "4 4 4\n" + long_line + "20 24 28\n";
    // Values are shifted right by two and masked to 6 bits. So 255, 128 and 3 give 63, 32 and 0.
    // -5 >> 2 is -2, which masks to 62, and 1000 >> 2 = 250 keeps only 58. Entries with no line
    // are grey (40, 40, 40). An unreadable first line also gives grey. A later bad line, or one
    // with only two numbers, copies the entry before it. An empty line still uses up an entry.
    const Case cases[] = {
        {"eight bits shifted", "255 128 3\n", 0, {63, 32, 0}},
        {"text after the third number", "100 200 40 and more\n", 0, {25, 50, 10}},
        {"missing entries", "4 4 4\n", 1, {40, 40, 40}},
        {"missing last entry", "4 4 4\n", 255, {40, 40, 40}},
        {"bad line repeats the one before", "16 32 48\nsky\n", 1, {4, 8, 12}},
        {"two numbers repeat the one before", "16 32 48\n5 6\n", 1, {4, 8, 12}},
        {"bad first line", "none\n4 8 12\n", 0, {40, 40, 40}},
        {"bad first line, next entry", "none\n4 8 12\n", 1, {1, 2, 3}},
        {"empty line counts", "4 4 4\n\n8 8 8\n", 2, {2, 2, 2}},
        {"DOS line ends", "8 8 8\r\n12 12 12\r\n", 1, {3, 3, 3}},
        {"last line without its end", "8 8 8\n12 16 20", 1, {3, 4, 5}},
        {"negative toward minus infinity", "-1 -4 -5\n", 0, {63, 63, 62}},
        {"too large keeps low bits", "1000 256 300\n", 0, {250 & 63, 0, 75 & 63}},
        {"over-long line is one line", long_file.c_str(), 2, {5, 6, 7}},
        {"over-long line's numbers", long_file.c_str(), 1, {2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_file("case.map", c.text));
        // The palette is reset to black before each case, so every expected value must come from
        // the file.
        apply_palette(filled(0, 0, 0));
        // load_map reports success even when some lines are malformed.
        ASSERT_EQ(load_map("case.map"), 1);
        Palette p = image_palette();
        EXPECT_EQ(entry(p, c.index), c.rgb);
    }
}

TEST_F(PaletteFilesTest, SixteenLineMapFillsTheRestWithGrey)
{
    std::string text;
    for (int i = 0; i < 16; i++)
        text += std::to_string(i * 16) + " " + std::to_string(i * 4) + " 0\n";
    ASSERT_TRUE(write_file("short.map", text));
    ASSERT_EQ(load_map("short.map"), 1);
    Palette p = image_palette();
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(entry(p, i), (std::vector<int>{i * 4, i, 0})) << i;
    for (int i = 16; i < 256; i++)
        ASSERT_EQ(entry(p, i), (std::vector<int>{40, 40, 40})) << i;
}

TEST_F(PaletteFilesTest, ExtraMapLinesAreIgnored)
{
    std::string text;
    for (int i = 0; i < 300; i++)
        text += std::to_string(i < 256 ? 8 : 200) + " 4 4\n";
    ASSERT_TRUE(write_file("long.map", text));
    ASSERT_EQ(load_map("long.map"), 1);
    EXPECT_EQ(entry(image_palette(), 255), (std::vector<int>{2, 1, 1}));
}

TEST_F(PaletteFilesTest, ShortPalFileGivesWhiteForMissingBytes)
{
    // Seven bytes fill entries 0 and 1 and only the red of entry 2; every byte past the end of the
    // file reads as 63.
    write_bytes("short.pal", {1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(load_pal("short.pal"), 1);
    Palette p = image_palette();
    EXPECT_EQ(entry(p, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(entry(p, 1), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(entry(p, 2), (std::vector<int>{7, 63, 63}));
    EXPECT_EQ(entry(p, 200), (std::vector<int>{63, 63, 63}));

    // Even an empty file loads successfully and gives an all-white palette.
    ASSERT_TRUE(write_file("empty.pal", ""));
    ASSERT_EQ(load_pal("empty.pal"), 1);
    EXPECT_TRUE(same(image_palette(), filled(63, 63, 63)));
}

TEST_F(PaletteFilesTest, LongPalFileReadsOnlyItsFirst768Bytes)
{
    Palette original = test_palette();
    std::vector<uint8_t> bytes(&original.rgb[0][0], &original.rgb[0][0] + 768);
    // The palette's 768 bytes are followed by 232 bytes of 17; none of them may reach the palette.
    bytes.resize(1000, 17);
    write_bytes("long.pal", bytes);
    ASSERT_EQ(load_pal("long.pal"), 1);
    EXPECT_TRUE(same(image_palette(), original));
}

TEST_F(PaletteFilesTest, FailuresAreReportedAndChangeNothing)
{
    Palette original = test_palette();
    apply_palette(original);
    struct Case {
        const char *name;
        // Each loader or saver takes a file name and returns 0 on failure.
        int (*run)(const char *);
        const char *file;
    };
    const Case cases[] = {
        {"open missing pal", load_pal, "absent.pal"},
        {"open missing map", load_map, "absent.map"},
        {"save pal in a missing directory", save_pal, "nowhere/x.pal"},
        {"save map in a missing directory", save_map, "nowhere/x.map"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each failure opens an information window; the scripted Enter presses its OK, and
        // script_done confirms that the key was used.
        script_key(KEY_ENTER, 20);   // OK of the information window
        EXPECT_EQ(c.run(c.file), 0);
        EXPECT_TRUE(script_done());
        // A failed call leaves the image's palette unchanged and no window open.
        EXPECT_TRUE(same(image_palette(), original));
        EXPECT_EQ(window_count, 0);
    }
}

TEST_F(PaletteFilesTest, SavePromptForcesTheExtension)
{
    Palette original = test_palette();
    apply_palette(original);
    struct Case {
        const char *typed, *written;
        bool as_map;
    };
    // Everything from the first dot of the typed name is replaced: "lake.a.b" becomes "lake.map",
    // and "sea", which has no dot, gets ".pal" added.
    const Case cases[] = {
        {"sky.gif", "sky.pal", false},
        {"sea", "sea.pal", false},
        {"sky.gif", "sky.map", true},
        {"lake.a.b", "lake.map", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        script_move(10, 10, 30);
        script_text(c.typed, 10);
        script_key(KEY_ENTER);
        EXPECT_EQ(c.as_map ? save_map_prompt() : save_pal_prompt(), 1);
        EXPECT_TRUE(script_done());
        EXPECT_TRUE(access(c.written, F_OK) == 0);
    }
    // Both files were saved from the same palette, so their bytes are equal.
    EXPECT_EQ(file_bytes("sky.pal"), file_bytes("sea.pal"));
    // The extension that was typed is never used for the file.
    EXPECT_NE(access("sky.gif", F_OK), 0);
}

TEST_F(PaletteFilesTest, SavePromptAsksBeforeOverwriting)
{
    apply_palette(test_palette());
    ASSERT_TRUE(write_file("kept.pal", "mine"));
    script_move(10, 10, 30);
    script_text("kept", 10);
    script_key(KEY_ENTER);
    // Escape answers NO to the overwrite question: the prompt still returns 1, and the file keeps
    // its four bytes.
    script_key(KEY_ESC, 100);   // NO
    EXPECT_EQ(save_pal_prompt(), 1);
    EXPECT_TRUE(script_done());
    std::string text;
    ASSERT_TRUE(read_file("kept.pal", &text));
    EXPECT_EQ(text, "mine");

    script_move(10, 10, 30);
    script_text("kept", 10);
    script_key(KEY_ENTER);
    // Enter answers YES, and the file is replaced by a 768-byte palette.
    script_key(KEY_ENTER, 100);   // YES
    EXPECT_EQ(save_pal_prompt(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(file_bytes("kept.pal").size(), 768u);

    // ESC at the prompt writes nothing.
    script_move(10, 10, 30);
    script_text("gone", 10);
    script_key(KEY_ESC);
    // A prompt cancelled with Escape still returns 1.
    EXPECT_EQ(save_map_prompt(), 1);
    EXPECT_TRUE(script_done());
    EXPECT_NE(access("gone.map", F_OK), 0);
}

// The palette model: whole-palette and single-entry DAC access, the 8-bit
// conversion, the UI colour guard and the one-entry rotation.
#include <cstring>
#include <unistd.h>

#include "machine/display.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "support/ui_fixture.h"

// Fixture for the DAC tests: the base UI setup runs first, then mode 0 is started, so each test
// begins on a freshly started display.
class DacTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
    }
};

// Every entry different from its neighbours, entry 0 and 255 not black or
// white, so a rotation or a lost entry shows.
static Palette distinct_palette()
{
    // Every component stays in the 6-bit range 0..63; entry 10, for example, is (10, 57, 13),
    // since 10 * 5 + 7 = 57 and 10 / 4 + 11 = 13.
    Palette p;
    for (int i = 0; i < 256; i++) {
        p.rgb[i][0] = (uint8_t)(i % 64);
        p.rgb[i][1] = (uint8_t)((i * 5 + 7) % 64);
        p.rgb[i][2] = (uint8_t)((i / 4 + 11) % 64);
    }
    return p;
}

static Palette dac_now()
{
    Palette p;
    // dac_read_all fills 768 bytes starting at rgb[0][0], which relies on rgb being 256 contiguous
    // rows of three bytes.
    dac_read_all(&p.rgb[0][0]);
    return p;
}

static bool same(const Palette &a, const Palette &b)
{
    // memcmp over sizeof a compares every byte of Palette, not only what the loops above set.
    return memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(DacTest, WholePaletteRoundTripsThroughTheDac)
{
    Palette p = distinct_palette(), back;
    write_dac_palette(p);
    read_dac_palette(back);
    EXPECT_TRUE(same(p, back));
}

TEST_F(DacTest, MovePaletteUpThenDownGivesBackTheStart)
{
    Palette start = distinct_palette();
    Palette p = start;
    // Direction 0 rotates up by one entry: entry k takes the old entry k - 1, entry 255 wraps
    // round to entry 0, and the result is also loaded into the DAC.
    move_palette(0, p);
    EXPECT_EQ(0, memcmp(p.rgb[0], start.rgb[255], 3)) << "entry 255 wraps to entry 0";
    for (int k = 1; k < 256; k++)
        ASSERT_EQ(0, memcmp(p.rgb[k], start.rgb[k - 1], 3)) << "entry " << k;
    EXPECT_TRUE(same(p, dac_now())) << "the rotated palette is in the DAC";

    // Direction 1 rotates the other way, so one step up and one step down must give back the
    // start, both in p and in the DAC.
    move_palette(1, p);
    EXPECT_TRUE(same(p, start));
    EXPECT_TRUE(same(dac_now(), start));
}

TEST_F(DacTest, MovePaletteDownWrapsTheFirstEntryToTheLast)
{
    Palette start = distinct_palette();
    Palette p = start;
    move_palette(1, p);
    EXPECT_EQ(0, memcmp(p.rgb[255], start.rgb[0], 3));
    EXPECT_EQ(0, memcmp(p.rgb[0], start.rgb[1], 3));
}

TEST_F(DacTest, MovePaletteOtherDirectionStillWritesEveryEntry)
{
    // Entries 0 and 255 now hold black and white in the DAC, so the test can only pass if
    // move_palette rewrites them as well.
    force_ui_colours();   // entries 0 and 255 black and white in the DAC
    Palette p = distinct_palette();
    Palette start = p;
    // Direction 2 is neither 0 nor 1: p is left as it was, but the whole palette is still written.
    move_palette(2, p);
    EXPECT_TRUE(same(p, start));
    EXPECT_TRUE(same(dac_now(), start)) << "entries 0 and 255 written too";
}

TEST_F(DacTest, MovePaletteGivesBackItsBuffers)
{
    // The far heap must be back to the same free size afterwards, so every buffer move_palette
    // takes has been freed.
    uint32_t before = far_core_left();
    Palette p = distinct_palette();
    move_palette(0, p);
    EXPECT_EQ(far_core_left(), before);
}

TEST_F(DacTest, EightBitComponentsAreDividedByFourTruncating)
{
    // Each value is divided by four, dropping the remainder: 130 / 4 = 32.5 gives 32, 3 gives 0,
    // and 255 gives 63.
    struct Case { uint8_t in, out; } cases[] = {
        {255, 63}, {252, 63}, {130, 32}, {4, 1}, {3, 0}, {0, 0},
    };
    for (const Case &c : cases) {
        uint8_t rgb8[768];
        memset(rgb8, 0, sizeof rgb8);
        // Only the green byte of entry 100 (offset 301) is set; the rest stays 0.
        rgb8[100 * 3 + 1] = c.in;
        uint8_t copy[768];
        memcpy(copy, rgb8, sizeof copy);
        apply_palette_8bit(rgb8);
        EXPECT_EQ(0, memcmp(rgb8, copy, sizeof copy)) << "the caller's buffer is not changed";
        EXPECT_EQ(display.dac[100][1], c.out) << "component " << (int)c.in;
    }
}

TEST_F(DacTest, ApplyPaletteGuardsTheUiColoursAndKeepsTheImagesOwn)
{
    Palette p = distinct_palette();
    apply_palette(p);
    int r, g, b;
    // apply_palette keeps the image's own colours but shows entry 0 black and entry 255 white (63,
    // 63, 63).
    read_dac_entry(0, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0) << "entry 0 is black under the guard";
    read_dac_entry(255, &r, &g, &b);
    EXPECT_TRUE(r == 63 && g == 63 && b == 63) << "entry 255 is white under the guard";

    restore_image_colours();
    EXPECT_TRUE(same(dac_now(), p)) << "restoring shows the image's own entries again";

    force_ui_colours();
    read_dac_entry(0, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
    restore_image_colours();
    EXPECT_TRUE(same(dac_now(), p)) << "forcing does not touch the saved colours";
}

TEST_F(DacTest, SingleEntriesGoThroughUnchanged)
{
    write_dac_entry(17, 1, 2, 3);
    int r, g, b;
    read_dac_entry(17, &r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
}

TEST_F(DacTest, MovePaletteWithoutMemoryEndsTheProgram)
{
    // EXPECT_EXIT runs the block in a child process and matches the message against stderr; dup2
    // sends stdout to stderr so the allocation message is seen there. Exit code 0 is expected.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            far_heap_init(1);   // room for one 769-byte buffer, not two
            Palette p = distinct_palette();
            move_palette(0, p);
        },
        ::testing::ExitedWithCode(0), "Alloc error in move_palette");
}

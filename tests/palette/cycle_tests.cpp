// Palette cycling: one frame's rotation in both directions, and a whole
// run through the range picker that is stopped by the right button or Esc
// and leaves the palette exactly as it found it (with the UI colours up).
#include <cstring>

#include "machine/keyboard.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "palette/reduce.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

namespace {

// As in the editor tests, red i & 63 and green i >> 2 fix i, so every entry is distinct and a
// rotation can be recognised.
Palette numbered_palette()
{
    Palette p;
    for (int i = 0; i < 256; i++) {
        p.rgb[i][0] = (uint8_t)(i & 63);
        p.rgb[i][1] = (uint8_t)(i >> 2);
        p.rgb[i][2] = (uint8_t)(i >> 6);
    }
    return p;
}

bool same_entry(const Palette &a, int i, const Palette &b, int j)
{
    return memcmp(a.rgb[i], b.rgb[j], 3) == 0;
}

// A plain function, so it can be given to script_probe to copy the DAC while cycling runs.
Palette seen;
void look_at_dac() { read_dac_palette(seen); }

// How far low..high of `now` is rotated upwards from `start`; -1 when it is
// not a rotation of it or anything outside the range moved.
int rotation_of(const Palette &start, const Palette &now, int low, int high)
{
    // Indices 0 and 255 are skipped because the DAC holds the UI colours there.
    for (int i = 1; i < 255; i++)
        if ((i < low || i > high) && !same_entry(start, i, now, i))
            return -1;
    int n = high - low + 1;
    for (int k = 0; k < n; k++) {
        bool all = true;
        for (int i = low; i <= high && all; i++)
            all = same_entry(now, low + (i - low + k) % n, start, i);
        if (all)
            return k;
    }
    return -1;
}

}  // namespace

TEST(CycleFrame, RotatesWithinTheRangeOnly)
{
    Palette old = numbered_palette(), out;
    // Direction 0 moves each colour up one place and wraps the top one to low, while 1 moves them
    // down; entries outside low..high are copied unchanged.
    rotate_range(old, out, 10, 20, 0);
    EXPECT_TRUE(same_entry(out, 10, old, 20)) << "entry 20's colour wraps to 10";
    for (int i = 11; i <= 20; i++)
        EXPECT_TRUE(same_entry(out, i, old, i - 1)) << i;
    rotate_range(old, out, 10, 20, 1);
    EXPECT_TRUE(same_entry(out, 20, old, 10));
    for (int i = 10; i < 20; i++)
        EXPECT_TRUE(same_entry(out, i, old, i + 1)) << i;
    for (int i : {0, 9, 21, 255})
        EXPECT_TRUE(same_entry(out, i, old, i)) << i;
    rotate_range(old, out, 0, 255, 0);
    EXPECT_TRUE(same_entry(out, 0, old, 255));
}

class CycleTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        cycle_start = 0;
        cycle_end = 255;
    }
    // This is the range picker's DONE box, which accepts cycle_start..cycle_end.
    void picker_done() { script_click(287, 10, 0, 10); }
};

TEST_F(CycleTest, RunsUntilStoppedAndGivesThePaletteBack)
{
    struct Case { const char *what; bool by_esc; } cases[] = {{"Esc", true}, {"right button", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_clear();
        Palette start = numbered_palette();
        apply_palette(start);
        cycle_start = 10;
        cycle_end = 20;
        picker_done();
        // The probe copies the DAC part way through, while the range is still turning.
        script_probe(look_at_dac, 40);
        if (c.by_esc)
            script_key(KEY_ESC, 10);
        else
            script_click(100, 100, 1, 10);
        cycle_colours();
        EXPECT_TRUE(script_done());
        int k = rotation_of(start, seen, 10, 20);
        EXPECT_GT(k, 0) << "the range was cycling";
        Palette end;
        read_dac_palette(end);
        EXPECT_EQ(end.rgb[0][0], 0);
        // While the UI colours are up, entry 0 keeps red 0 and 255 keeps red 63.
        EXPECT_EQ(end.rgb[255][0], 63);
        restore_image_colours();
        read_dac_palette(end);
        // Once the image colours are restored the palette equals the start exactly, and the range
        // variables keep 10 and 20.
        EXPECT_EQ(memcmp(&end, &start, sizeof end), 0);
        EXPECT_EQ(cycle_start, 10);
        EXPECT_EQ(cycle_end, 20);
    }
}

TEST_F(CycleTest, ArrowsTurnTheDirectionAndAreNotLost)
{
    Palette start = numbered_palette();
    apply_palette(start);
    cycle_start = 100;
    cycle_end = 199;
    picker_done();
    static Palette first, second;
    script_probe([] { read_dac_palette(first); }, 40);
    // The Right key comes 1 after the first probe, and the second probe then sees how far the
    // colours have come back.
    script_key(KEY_RIGHT, 1);
    script_probe([] { read_dac_palette(second); }, 40);
    script_key(KEY_ESC, 10);
    cycle_colours();
    EXPECT_TRUE(script_done());
    // A few dozen frames each way: well under half the 100 entries.
    int up = rotation_of(start, first, 100, 199);
    int back = rotation_of(first, second, 100, 199);
    ASSERT_GE(back, 0);
    // back is measured upward, so within a 100-entry range it becomes a downward shift: back 80
    // means down 20.
    int down = (100 - back) % 100;
    EXPECT_GT(up, 0);
    EXPECT_LT(up, 50);
    EXPECT_GT(down, 0) << "after Right the colours move back down";
    EXPECT_LT(down, 50);
}

TEST_F(CycleTest, CancelledPickerDoesNothing)
{
    Palette start = numbered_palette();
    apply_palette(start);
    cycle_start = 10;
    cycle_end = 20;
    // A right click ends the range picker, so no cycling happens and both the palette and
    // cycle_start stay as they were.
    script_click(100, 100, 1, 10);
    cycle_colours();
    EXPECT_TRUE(script_done());
    Palette end;
    restore_image_colours();
    read_dac_palette(end);
    EXPECT_EQ(memcmp(&end, &start, sizeof end), 0);
    EXPECT_EQ(cycle_start, 10);
}

TEST_F(CycleTest, RangeFromASideFileOutsideThePaletteIsHeldIn)
{
    Palette start = numbered_palette();
    apply_palette(start);
    // The range -5..300 lies outside 0..255, yet the run ends by Esc and the image palette comes
    // back unchanged.
    cycle_start = -5;
    cycle_end = 300;
    picker_done();
    script_probe(look_at_dac, 40);
    script_key(KEY_ESC, 10);
    cycle_colours();
    EXPECT_TRUE(script_done());
    Palette end;
    restore_image_colours();
    read_dac_palette(end);
    EXPECT_EQ(memcmp(&end, &start, sizeof end), 0);
}

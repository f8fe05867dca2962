// The ready-made maps entry by entry, Col2Grey and HalfTone on the screen,
// and their refusal giving back pixels and palette exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/display.h"
#include "machine/keyboard.h"
#include "palette/colour_maps.h"
#include "palette/dac.h"
#include "storage/region_store.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// One expected palette entry: its index and its three 0..63 components.
struct Entry {
    int index, r, g, b;
};

static void expect_entries(const Palette &p, const std::vector<Entry> &entries)
{
    for (const Entry &e : entries) {
        // The trace names the index, so a failed component says which entry it belongs to.
        SCOPED_TRACE(e.index);
        EXPECT_EQ(p.rgb[e.index][0], e.r);
        EXPECT_EQ(p.rgb[e.index][1], e.g);
        EXPECT_EQ(p.rgb[e.index][2], e.b);
    }
}

TEST(ColourMaps, DefaultPalette)
{
    Palette p;
    build_default_palette(p);
    // The checked pairs, such as 63/64, 95/96, 127/128, 159/160 and 191/192, sit on both sides of
    // each band boundary, so a band starting one entry off would show.
    expect_entries(p, {{0, 0, 0, 0}, {1, 62, 0, 63}, {63, 0, 0, 63}, {64, 0, 0, 63},
                       {95, 0, 62, 63}, {96, 0, 63, 63}, {127, 0, 63, 1}, {128, 0, 63, 0},
                       {159, 62, 63, 0}, {160, 63, 63, 0}, {191, 63, 1, 0}, {192, 63, 0, 0},
                       {225, 63, 0, 33}, {226, 63, 0, 34}, {252, 63, 52, 60},
                       {253, 63, 56, 63}, {254, 63, 60, 63}, {255, 63, 63, 63}});
}

TEST(ColourMaps, GreyScaleIceGreenSunHeat)
{
    Palette p;
    build_greyscale_palette(p);
    // Entries 3 and 4 mark where the grey ramp leaves black, and in the ramps below, pairs such as
    // 83/84 and 254/255 check steps and ends.
    expect_entries(p, {{255, 63, 63, 63}, {3, 0, 0, 0}, {4, 1, 1, 1}, {130, 32, 32, 32}});
    build_ramp_palette(RAMP_ICE, p);
    expect_entries(p, {{84, 0, 0, 21}, {180, 0, 35, 45}, {254, 63, 63, 63}, {255, 63, 63, 63},
                       {83, 0, 0, 20}});
    build_ramp_palette(RAMP_GREEN, p);
    expect_entries(p, {{84, 0, 21, 0}, {180, 0, 45, 35}});
    build_ramp_palette(RAMP_SUN, p);
    expect_entries(p, {{84, 21, 0, 0}, {180, 45, 35, 0}, {255, 63, 63, 63}});
    build_heat_palette(p);
    expect_entries(p, {{0, 0, 0, 0}, {190, 63, 0, 0}, {191, 63, 0, 0}, {192, 63, 1, 1},
                       {254, 63, 63, 63}, {255, 63, 63, 63}, {100, 33, 0, 0}});
}

TEST(ColourMaps, GreyLevelsWithFloatWeights)
{
    Palette p;
    memset(&p, 0, sizeof p);
    p.rgb[1][0] = 63;
    p.rgb[2][1] = 63;
    p.rgb[3][2] = 63;
    p.rgb[4][0] = p.rgb[4][1] = p.rgb[4][2] = 63;
    uint8_t grey[256];
    // grey_levels writes one grey value per palette index into grey.
    grey_levels(p, grey);
    EXPECT_EQ(grey[0], 0);
    EXPECT_EQ(grey[1], 18);
    EXPECT_EQ(grey[2], 37);
    EXPECT_EQ(grey[3], 7);
    // White gives 62 and not 63, the sum 18 + 37 + 7 of the three single-primary results.
    EXPECT_EQ(grey[4], 62) << "white loses a level";
}

TEST(ColourMaps, HalftoneMatrixHoldsEveryThresholdOnce)
{
    uint8_t t[256];
    build_halftone_matrix(t);
    const uint8_t first_row[16] = {0, 192, 48, 240, 12, 204, 60, 252, 3, 195, 51, 243, 15, 207, 63, 255};
    EXPECT_EQ(memcmp(t, first_row, 16), 0);
    std::vector<int> seen(256, 0);
    for (int i = 0; i < 256; i++)
        seen[t[i]]++;
    // 256 values each seen exactly once means the matrix holds every threshold from 0 to 255,
    // which is what makes the per-block counts in the screen test exact.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256);
}

class ColourMapsScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
    }
    // Writes every pixel of the 320 x 200 buffer directly, with no drawing call.
    void fill(uint8_t v) { memset(display.pixels, v, 320 * 200); }
    // Pixels of value 255 in the aligned 16 x 16 block at (bx, by).
    int whites_in_block(int bx, int by)
    {
        int n = 0;
        for (int y = by; y < by + 16; y++)
            for (int x = bx; x < bx + 16; x++)
                n += display.pixels[y * 320 + x] == 255;
        return n;
    }
};

TEST_F(ColourMapsScreenTest, HalftoneCountsPerBlock)
{
    struct Case {
        uint8_t value;
        int whites;
    } cases[] = {{128, 129}, {255, 256}, {0, 1}, {1, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        fill(c.value);
        // The Enter key, queued before the call, accepts the conversion; the refusal test queues
        // Esc instead.
        script_key(KEY_ENTER, 50);
        halftone();
        pointer_hide();
        EXPECT_EQ(whites_in_block(0, 0), c.whites);
        // Block row 11 covers y 176..191, the last whole block row in 200 lines, and column 19
        // covers x 304..319, the last column.
        EXPECT_EQ(whites_in_block(16 * 7, 16 * 11), c.whites);
        EXPECT_EQ(whites_in_block(16 * 19, 16 * 11), c.whites);
    }
}

TEST_F(ColourMapsScreenTest, Col2GreyOfPureRed)
{
    Palette p;
    build_default_palette(p);
    p.rgb[10][0] = 63, p.rgb[10][1] = 0, p.rgb[10][2] = 0;
    apply_palette(p);
    fill(10);
    script_key(KEY_ENTER, 50);
    col2grey();
    pointer_hide();
    // Every pixel of pure red becomes index 72, whose DAC entry is the grey (18, 18, 18), matching
    // the red level of 18 in the weights test.
    EXPECT_EQ(display.pixels[0], 72);
    EXPECT_EQ(display.pixels[320 * 200 - 1], 72);
    int r, g, b;
    dac_read_entry(72, &r, &g, &b);
    EXPECT_EQ(r, 18);
    EXPECT_EQ(g, 18);
    EXPECT_EQ(b, 18);
    // The conversion leaves no slot behind in the general region store.
    EXPECT_EQ(general_store_state().slot_count, 0);
}

TEST_F(ColourMapsScreenTest, RefusingAConversionGivesBackPixelsAndPalette)
{
    int (*conversions[])() = {col2grey, halftone};
    for (auto conversion : conversions) {
        Palette p;
        build_ramp_palette(RAMP_SUN, p);
        // The UI guard shows black in DAC entry 0, so the value 5 can only be seen through
        // restore_image_colours below.
        p.rgb[0][0] = 5;   // the image's own entry 0, kept aside by the guard
        apply_palette(p);
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        uint8_t dac_before[768];
        dac_read_all(dac_before);
        script_key(KEY_ESC, 50);
        conversion();
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == before);
        uint8_t dac_after[768];
        dac_read_all(dac_after);
        EXPECT_EQ(memcmp(dac_before, dac_after, 768), 0);
        restore_image_colours();
        int r, g, b;
        dac_read_entry(0, &r, &g, &b);
        EXPECT_EQ(r, 5) << "the image's entry 0 survives";
        // UI colours go back up so that the next conversion starts from the same state.
        force_ui_colours();
    }
}

TEST_F(ColourMapsScreenTest, DefaultGoesToTheDacWithoutWaitingForTheRetrace)
{
    struct Case {
        const char *name;
        int (*map)();
        bool waits;
    } cases[] = {{"Default", map_default, false}, {"Ice", map_ice, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t before = virtual_clock_ms();
        c.map();
        // Only the Ice map advances the virtual clock, showing that it waits for the retrace while
        // Default does not.
        EXPECT_EQ(virtual_clock_ms() != before, c.waits);
    }
    Palette p, want;
    map_default();
    read_dac_palette(p);
    build_default_palette(want);
    // Entries 1..254 are compared, since 0 and 255 hold the UI's black and white in the DAC.
    EXPECT_EQ(memcmp(p.rgb[1], want.rgb[1], 254 * 3), 0);
}

TEST_F(ColourMapsScreenTest, MapsLeavePixelsAloneAndKeepTheUiColours)
{
    int (*maps[])() = {map_default, map_ice, map_heat, map_green, map_sun, map_greyscale};
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    for (auto map : maps) {
        map();
        int r, g, b;
        dac_read_entry(255, &r, &g, &b);
        // After every map, entry 255 is still white and entry 0 black in the DAC, while the pixels
        // stay untouched.
        EXPECT_EQ(r + g + b, 3 * 63);
        dac_read_entry(0, &r, &g, &b);
        EXPECT_EQ(r + g + b, 0);
    }
    EXPECT_TRUE(screen_pixels() == before);
    map_heat();
    // Behind the guard the heat map's own entry 254 is white, so the map's values are kept under
    // the UI colours.
    restore_image_colours();
    int r, g, b;
    dac_read_entry(254, &r, &g, &b);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 63);
    force_ui_colours();
}

// The colour editor on the 320 x 200 screen: nudging single entries (the
// guarded entries 0 and 255 included), Block offsets, BLEND, rotation,
// picking from the grid, the picture and HIDE, and CANCEL.
//
// Places at this size: swatch k at (6 + 6 (k mod 20), 6 + 6 (k / 20)), 5
// pixels square; red, green, blue up boxes at y 16..23 and down boxes at
// 90..97 in the columns 132..152, 156..176, 179..199; BLEND (8..62, 94..104),
// HIDE (73..118, 94..104), DONE (8..54, 110..120), CANCEL (65..126, 110..120).
#include <cstring>
#include <vector>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "palette/colour_editor.h"
#include "palette/dac.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

namespace {

// Entry i gets red i & 63 and green i >> 2, and that pair alone fixes i, so all 256 entries differ
// and any moved or rotated entry shows; for example, entry 5 is (5, 1, 25).
Palette numbered_palette()
{
    Palette p;
    for (int i = 0; i < 256; i++) {
        p.rgb[i][0] = (uint8_t)(i & 63);
        p.rgb[i][1] = (uint8_t)(i >> 2);
        p.rgb[i][2] = (uint8_t)((i * 5) & 63);
    }
    return p;
}

// Reads the image's own colours, including entries 0 and 255 that the UI guard covers in the DAC,
// then puts the UI colours back so the screen is as the editor left it.
Palette image_palette()
{
    Palette p;
    restore_image_colours();
    read_dac_palette(p);
    force_ui_colours();
    return p;
}

void set_rgb(Palette &p, int i, int r, int g, int b)
{
    p.rgb[i][0] = (uint8_t)r;
    p.rgb[i][1] = (uint8_t)g;
    p.rgb[i][2] = (uint8_t)b;
}

// Compares every byte of the two palettes at once, so one changed component anywhere makes them
// differ.
bool same_palette(const Palette &a, const Palette &b) { return memcmp(&a, &b, sizeof a) == 0; }

// These are the x centres of the red, green and blue columns (132..152, 156..176, 179..199),
// shared by the up and down boxes, which differ only in y.
const int up_x[3] = {142, 166, 189};

}  // namespace

// Each test starts on the 320 x 200 screen with the numbered palette in the DAC and draw_colour at
// 255, so a test can tell whether the editor chose a colour.
class ColourEditorTest : public UiTest {
protected:
    Palette start;
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(0);
        start = numbered_palette();
        apply_palette(start);
        draw_colour = 255;
    }
    void TearDown() override
    {
        draw_colour = 255;
        UiTest::TearDown();
    }
    void click(int x, int y, int button = 0) { script_click(x, y, button, 15); }
    // The + 2 lands inside the 5-pixel square; for example, k = 21 gives (6 + 6 + 2, 6 + 6 + 2) =
    // (14, 14).
    void pick_swatch(int k) { click(6 + 6 * (k % 20) + 2, 6 + 6 * (k / 20) + 2); }
    // y 19 falls in the up boxes' rows 16..23, and down uses 93 in 90..97.
    void up(int component) { click(up_x[component], 19); }
    void down(int component) { click(up_x[component], 93); }
    // (30, 115) lies inside DONE (8..54, 110..120), and (95, 115) inside CANCEL (65..126,
    // 110..120).
    void done() { click(30, 115); }
    void cancel() { click(95, 115); }
};

// Entry 5 starts at (63, 0, 30), so red up wraps 63 to 0, green down wraps 0 to 63 and blue up
// simply gives 31. With argument 1 the nudges act on the picked swatch only, while the Block test
// passes 0 and the same buttons shift every entry.
TEST_F(ColourEditorTest, NudgesWrapWithinTheDacRange)
{
    set_rgb(start, 5, 63, 0, 30);
    apply_palette(start);
    pick_swatch(5);
    up(0);      // 63 + 1 -> 0
    down(1);    // 0 - 1 -> 63
    up(2);
    done();
    colour_editor(1);
    EXPECT_TRUE(script_done());
    // Picking a swatch also makes it the drawing colour once DONE is pressed.
    EXPECT_EQ(draw_colour, 5);
    Palette p = image_palette();
    EXPECT_EQ(p.rgb[5][0], 0);
    EXPECT_EQ(p.rgb[5][1], 63);
    EXPECT_EQ(p.rgb[5][2], 31);
    // Putting entry 5 back to its start value and comparing whole palettes proves that no other
    // entry moved.
    set_rgb(p, 5, 63, 0, 30);
    EXPECT_TRUE(same_palette(p, start)) << "only entry 5 changed";
}

TEST_F(ColourEditorTest, EntryZeroIsEditedBehindTheGuard)
{
    set_rgb(start, 0, 20, 21, 22);
    apply_palette(start);
    // It is static so that the probe lambda, which captures nothing and so converts to a plain
    // function, can still write to it.
    static int dac_zero[3];
    pick_swatch(0);
    up(0);
    // The probe reads DAC entry 0 while the editor is still open, after the nudge has been made.
    script_probe([] { read_dac_entry(0, &dac_zero[0], &dac_zero[1], &dac_zero[2]); }, 5);
    done();
    colour_editor(1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(draw_colour, 0);
    // Red goes from 20 to 21, yet the DAC shows black, so the edit is held for the image and not
    // shown in the guarded entry.
    EXPECT_EQ(dac_zero[0] + dac_zero[1] + dac_zero[2], 0) << "the DAC keeps black meanwhile";
    Palette p = image_palette();
    EXPECT_EQ(p.rgb[0][0], 21);
    EXPECT_EQ(p.rgb[0][1], 21);
}

TEST_F(ColourEditorTest, GridGapsKeepTheColourAndThePictureGivesOne)
{
    // Swatch 0 covers x 6..10 and swatch 1 starts at 12, so x 11 is the gap between them and y 11
    // is the gap between rows.
    struct Case { const char *what; int x, y; int16_t want; } cases[] = {
        {"gap between swatches 0 and 1", 11, 8, 77},
        {"gap between rows", 20, 11, 77},
        {"swatch 0 itself", 8, 8, 0},
        {"swatch 21", 14, 14, 21},
        {"the picture below the editor", 250, 160, 0},     // filled in below
        {"the picture right of the editor", 300, 60, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_clear();
        paint_test_pattern();
        // Only the two picture cases lie past x 203 or y 140, beyond the editor's boxes; their
        // expected colour is read from the test pattern after hiding the pointer, which would
        // otherwise cover the pixel.
        if (c.x > 203 || c.y > 140) {
            pointer_hide();
            c.want = (int16_t)getpixel(c.x, c.y);
        }
        draw_colour = 77;
        click(c.x, c.y);
        done();
        colour_editor(1);
        EXPECT_TRUE(script_done());
        EXPECT_EQ(draw_colour, c.want);
    }
}

// With argument 0, each red up adds 1 to every entry and clamps at 63: entry 1 goes 60 to 63, and
// entry 2 goes 10 to 20.
TEST_F(ColourEditorTest, BlockOffsetsClampAndComeBackExactly)
{
    set_rgb(start, 1, 60, 0, 0);
    set_rgb(start, 2, 10, 20, 30);
    apply_palette(start);
    for (int i = 0; i < 10; i++)
        up(0);
    done();
    colour_editor(0);
    EXPECT_TRUE(script_done());
    Palette p = image_palette();
    EXPECT_EQ(p.rgb[1][0], 63);
    EXPECT_EQ(p.rgb[2][0], 20);
    EXPECT_EQ(p.rgb[2][1], 20);
    EXPECT_EQ(p.rgb[2][2], 30);

    script_clear();
    // The first run changed the DAC, so the start palette is applied again.
    apply_palette(start);
    for (int i = 0; i < 10; i++)
        up(0);
    // Ten ups then ten downs must give entry 1 back its 60 although it sat clamped at 63, and blue
    // down then up must restore entries whose blue is 0, so the offset is what counts, not the
    // clamped value.
    for (int i = 0; i < 10; i++)
        down(0);
    down(2);
    up(2);
    done();
    colour_editor(0);
    EXPECT_TRUE(script_done());
    EXPECT_TRUE(same_palette(image_palette(), start));
}

TEST_F(ColourEditorTest, BlendFillsEvenSteps)
{
    set_rgb(start, 10, 0, 0, 0);
    set_rgb(start, 20, 60, 30, 0);
    apply_palette(start);
    // These preset the range picker that BLEND opens, so its DONE (287, 10) accepts entries
    // 10..20.
    blend_low = 10;
    blend_high = 20;
    click(35, 99);
    script_click(287, 10, 0, 20);   // the picker's DONE
    done();
    colour_editor(1);
    EXPECT_TRUE(script_done());
    Palette p = image_palette();
    for (int j = 10; j <= 20; j++) {
        // The entries step evenly from black to (60, 30, 0) over 10 steps, 6 red and 3 green each;
        // j = 15 gives (30, 15, 0).
        EXPECT_EQ(p.rgb[j][0], 6 * (j - 10)) << j;
        EXPECT_EQ(p.rgb[j][1], 3 * (j - 10)) << j;
        EXPECT_EQ(p.rgb[j][2], 0) << j;
    }
    EXPECT_EQ(p.rgb[15][0], 30);
    EXPECT_EQ(p.rgb[15][1], 15);
    // Entries 9 and 21, just outside the range, keep their start colours.
    EXPECT_EQ(memcmp(p.rgb[21], start.rgb[21], 3), 0);
    EXPECT_EQ(memcmp(p.rgb[9], start.rgb[9], 3), 0);
}

TEST_F(ColourEditorTest, RotationKeysAndButtons)
{
    int x, y;
    // This finds the centre of the ">" button so the click below can hit it.
    button_centre(17, 11, ">", 3, &x, &y);
    script_key('.', 15);      // up one
    script_key('.', 15);      // up two
    script_key(',', 15);      // back to one
    script_click(x, y, 0, 15);   // the ">" button: up two
    done();
    colour_editor(1);
    EXPECT_TRUE(script_done());
    Palette p = image_palette();
    for (int k = 0; k < 256; k++)
        ASSERT_EQ(memcmp(p.rgb[k], start.rgb[(k + 254) & 255], 3), 0) << k;
}

// A rotation, a nudge to swatch 7 and a blend are all made before CANCEL, which must restore
// draw_colour 40, the palette and every screen pixel.
TEST_F(ColourEditorTest, CancelPutsEverythingBack)
{
    draw_colour = 40;
    paint_test_pattern();
    pointer_hide();
    std::vector<uint8_t> before = screen_pixels();
    script_key('.', 15);
    pick_swatch(7);
    up(0);
    up(1);
    click(35, 99);                  // BLEND ...
    script_click(287, 10, 0, 20);   // ... DONE in the picker
    cancel();
    colour_editor(1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(draw_colour, 40);
    EXPECT_TRUE(same_palette(image_palette(), start));
    pointer_hide();
    EXPECT_EQ(screen_pixels(), before);
}

TEST_F(ColourEditorTest, HidePicksFromTheWholePicture)
{
    paint_test_pattern();
    pointer_hide();
    std::vector<uint8_t> before = screen_pixels();
    // (50, 50) is covered by the editor, so only with the editor hidden can a click there reach
    // the picture.
    int want = (int)getpixel(50, 50);   // under the editor
    click(95, 99);                  // HIDE
    click(50, 50);
    // The right button brings the editor back from HIDE, and the screen must then match the
    // picture taken before.
    click(100, 100, 1);             // back to the editor
    done();
    colour_editor(1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(draw_colour, want);
    pointer_hide();
    EXPECT_EQ(screen_pixels(), before);
}

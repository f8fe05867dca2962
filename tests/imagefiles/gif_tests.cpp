// GIF: round trip, files made by giflib itself and by ImageMagick
// (interlace, several images, local and short colour maps, extensions),
// damaged data, cancel, and the side file.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

#include "imagefiles/gif.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// One image of a test file.
struct TestImage {
    // Placement of the image inside the 64 x 64 logical screen that write_test_gif declares;
    // nothing here keeps an image within that screen, and the 300 x 200 image in
    // SeveralImagesFollowAndLargerOnesAreClipped goes past it.
    int left, top, width, height;
    bool interlaced;
    int local_colours;   // 0: no local map
    uint8_t base;        // pixel (x, y) = base + (x + 2y) % 7
};

// Values repeat every 7 steps along a row and each row is shifted by 2, so neighbouring rows
// differ; e.g. base 30 at (3, 2) gives 30 + (3 + 4) % 7 = 30. The sum is cut to a byte, so a base
// above 249 would wrap.
static uint8_t image_pixel(const TestImage &im, int x, int y) { return (uint8_t)(im.base + (x + 2 * y) % 7); }

// Writes a GIF with giflib: a global map of `global_colours` entries, an
// optional comment extension before each image, the images.
static bool write_test_gif(const std::string &name, int global_colours, bool comments,
                           const std::vector<TestImage> &images)
{
    int error;
    GifFileType *gif = EGifOpenFileName(name.c_str(), false, &error);
    if (!gif)
        return false;
    EGifSetGifVersion(gif, true);
    // Global entry i is (4i, 255 - i, 2i) cut to bytes; e.g. entry 10 is (40, 245, 20), which
    // ShortColourMapsReplaceOnlyTheirOwnEntries expects at DAC entry 10 after dividing by 4.
    GifColorType colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = GifColorType{(GifByteType)(i * 4), (GifByteType)(255 - i), (GifByteType)(i * 2)};
    // Only the first global_colours entries of the table go into the map; 0 writes the file with
    // no global map at all.
    ColorMapObject *global = global_colours ? GifMakeMapObject(global_colours, colours) : nullptr;
    EGifPutScreenDesc(gif, 64, 64, 8, 0, global);
    for (const TestImage &im : images) {
        if (comments)
            EGifPutComment(gif, "made for a test");
        // Local entries are (8, 16, i & 0xFC): every component is a multiple of 4, so it divides
        // evenly into the 0..63 range the tests compare against; entry 3 is (8, 16, 0).
        GifColorType local_colours[256];
        for (int i = 0; i < 256; i++)
            local_colours[i] = GifColorType{8, 16, (GifByteType)(i & 0xFC)};
        ColorMapObject *local = im.local_colours ? GifMakeMapObject(im.local_colours, local_colours) : nullptr;
        // The interlace flag only describes the row order; the rows must still be supplied in that
        // order, which the loop below builds.
        EGifPutImageDesc(gif, im.left, im.top, im.width, im.height, im.interlaced, local);
        std::vector<uint8_t> row(im.width);
        std::vector<int> order;
        if (im.interlaced) {
            // The four GIF interlace passes: every 8th row from 0, every 8th from 4, every 4th
            // from 2, every 2nd from 1. For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9;
            // for height 3 it is 0, 2, 1.
            for (int start : {0, 4, 2, 1})
                for (int y = start; y < im.height; y += (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2))
                    order.push_back(y);
        } else {
            for (int y = 0; y < im.height; y++)
                order.push_back(y);
        }
        for (int y : order) {
            for (int x = 0; x < im.width; x++)
                row[x] = image_pixel(im, x, y);
            EGifPutLine(gif, row.data(), im.width);
        }
        GifFreeMapObject(local);
    }
    GifFreeMapObject(global);
    // Success is judged only by the close, which also frees gif.
    return EGifCloseFile(gif, &error) != GIF_ERROR;
}

// Each test starts in mode 2 with a fresh temporary directory and the colour cycle range set to
// 0..255, so any change a .ccl side file makes to cycle_start or cycle_end shows up against those
// values.
class GifTest : public UiTest {
protected:
    std::string dir;
    void SetUp() override
    {
        UiTest::SetUp();
        dir = make_temp_dir("gif");
        start_mode(2);
        cycle_start = 0;
        cycle_end = 255;
    }
    std::string path(const char *name) { return dir + "/" + name; }
    // Queues the image-information answer (0 unless given), requires load_gif to return 1 and
    // every scripted input to be used, then hides the pointer before the caller reads the screen.
    // CancelStillReadsTheSideFile passes 1 and still expects a return of 1.
    void load(const std::string &name, int answer = 0)
    {
        answer_image_info(answer);
        EXPECT_EQ(load_gif(name.c_str()), 1);
        EXPECT_TRUE(script_done());
        pointer_hide();
    }
    // Rows are checked from screen y 0 while columns are shifted by im.left, because the loader
    // uses the image's left position but not its top; the first wrong pixel ends the test and
    // reports its x,y.
    void expect_image(const TestImage &im)
    {
        for (int y = 0; y < im.height; y++)
            for (int x = 0; x < im.width; x++)
                ASSERT_EQ(getpixel(im.left + x, y), image_pixel(im, x, y)) << x << "," << y;
    }
};

TEST_F(GifTest, RoundTripGivesBackEveryPixelAndPaletteEntry)
{
    paint_image_pattern();
    // Components stay within 0..63; e.g. entry 70 is (6, 30, 57).
    Palette p;
    for (int i = 0; i < 256; i++) {
        p.rgb[i][0] = (uint8_t)(i % 64);
        p.rgb[i][1] = (uint8_t)((i * 5) % 64);
        p.rgb[i][2] = (uint8_t)(63 - i % 64);
    }
    write_dac_palette(p);
    std::vector<uint8_t> pixels = screen_pixels();
    std::string name = path("round.gif");
    ASSERT_EQ(save_gif(name.c_str()), 1);
    EXPECT_EQ(screen_pixels(), pixels);
    std::vector<uint8_t> f = file_bytes(name);
    ASSERT_GE(f.size(), 6u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF87a");

    Palette grey;
    for (int i = 0; i < 256; i++)
        grey.rgb[i][0] = grey.rgb[i][1] = grey.rgb[i][2] = (uint8_t)(i / 4);
    // A grey palette and a cleared screen, so a load that restored nothing fails both comparisons
    // below.
    apply_palette(grey);
    cleardevice();
    load(name);
    EXPECT_EQ(screen_pixels(), pixels);
    restore_image_colours();
    Palette after;
    read_dac_palette(after);
    EXPECT_EQ(memcmp(p.rgb, after.rgb, 768), 0);
    // Saving also wrote the side file: cycle_end then cycle_start, here the 255 and 0 set in
    // SetUp.
    EXPECT_EQ(file_bytes(path("round.ccl")), std::vector<uint8_t>({'2', '5', '5', ' ', '0'}));
}

TEST_F(GifTest, InterlacedImagesLandInPlace)
{
    // Height 3 gives a row only to the passes starting at 0, 2 and 1; height 33 ends the first
    // pass at row 32, alone in its group of 8.
    for (int height : {10, 3, 33}) {
        TestImage im = {0, 0, 20, height, true, 0, 30};
        ASSERT_TRUE(write_test_gif(path("inter.gif"), 256, false, {im}));
        cleardevice();
        load(path("inter.gif"));
        expect_image(im);
    }
}

TEST_F(GifTest, LeftPositionIsUsedAndTopIsNot)
{
    TestImage im = {100, 40, 30, 12, false, 0, 50};
    ASSERT_TRUE(write_test_gif(path("left.gif"), 256, true, {im}));
    cleardevice();
    load(path("left.gif"));
    expect_image(im);
    EXPECT_EQ(getpixel(99, 0), 0);
}

TEST_F(GifTest, ShortColourMapsReplaceOnlyTheirOwnEntries)
{
    // Read before the load so entry 100, outside both the 4-entry local and the 16-entry global
    // map, can be compared with what it was.
    Palette before;
    read_dac_palette(before);
    TestImage im = {0, 0, 8, 8, false, 4, 0};   // local map of 4 after a global map of 16
    ASSERT_TRUE(write_test_gif(path("short.gif"), 16, false, {im}));
    load(path("short.gif"));
    restore_image_colours();
    int r, g, b;
    read_dac_entry(3, &r, &g, &b);   // local map: (8, 16, 0) / 4
    EXPECT_EQ(r, 2);
    EXPECT_EQ(g, 4);
    EXPECT_EQ(b, 0);
    read_dac_entry(10, &r, &g, &b);  // global map: (40, 245, 20) / 4
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 61);
    EXPECT_EQ(b, 5);
    read_dac_entry(100, &r, &g, &b);   // untouched
    EXPECT_EQ(r, before.rgb[100][0]);
    EXPECT_EQ(g, before.rgb[100][1]);
    EXPECT_EQ(b, before.rgb[100][2]);
}

TEST_F(GifTest, SeveralImagesFollowAndLargerOnesAreClipped)
{
    TestImage first = {0, 0, 16, 8, false, 0, 10};
    TestImage second = {4, 0, 8, 4, false, 0, 100};
    TestImage larger = {0, 0, 300, 200, true, 0, 200};
    ASSERT_TRUE(write_test_gif(path("multi.gif"), 256, false, {first, second, larger}));
    cleardevice();
    load(path("multi.gif"));
    // Only the last image shows, and only within the first image's 16 x 8 area: its 300 x 200 size
    // is cut there, so (16, 0) and (0, 8) stay cleared although its pixels are never 0 (base 200).
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(getpixel(x, y), image_pixel(larger, x, y)) << x << "," << y;
    EXPECT_EQ(getpixel(16, 0), 0);
    EXPECT_EQ(getpixel(0, 8), 0);
}

TEST_F(GifTest, ExtensionBetweenImagesEndsTheLoad)
{
    TestImage first = {0, 0, 16, 8, false, 0, 10};
    TestImage second = {0, 0, 16, 8, false, 0, 100};
    ASSERT_TRUE(write_test_gif(path("ext.gif"), 256, true, {first, second}));
    cleardevice();
    load(path("ext.gif"));
    expect_image(first);
}

TEST_F(GifTest, FileFromImageMagickLoads)
{
    if (!have_convert())
        GTEST_SKIP() << "ImageMagick convert is not installed";
    std::string pgm = path("ramp.pgm"), gif = path("ramp.gif");
    std::string text = "P2 50 40 255\n";
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 50; x++)
            text += std::to_string(((x / 5) * 25) % 256) + "\n";
    write_bytes(pgm, std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(run_command("convert '" + pgm + "' -interlace GIF '" + gif + "'"), 0);
    load(gif);
    restore_image_colours();
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 50; x++) {
            int r, g, b;
            read_dac_entry(getpixel(x, y), &r, &g, &b);
            // A grey pixel's red component is its value divided by 4; e.g. x = 12 gives 50 / 4 =
            // 12.
            ASSERT_EQ(r, ((x / 5) * 25) % 256 / 4) << x << "," << y;
        }
}

TEST_F(GifTest, DamagedDataIsReportedAndTheSideFileStillRead)
{
    TestImage im = {0, 0, 64, 64, false, 0, 0};
    ASSERT_TRUE(write_test_gif(path("damaged.gif"), 256, false, {im}));
    std::vector<uint8_t> f = file_bytes(path("damaged.gif"));
    // The header and the 256-entry global map take 13 + 768 = 781 bytes, so a cut after byte 800
    // falls in the pixel data.
    ASSERT_GT(f.size(), 900u);
    f.resize(800 + (f.size() - 800) / 2);   // the maps stay, the pixels break off
    write_bytes(path("damaged.gif"), f);
    write_bytes(path("damaged.ccl"), {'9', '0', ' ', '3', '0'});
    answer_image_info();
    script_key(KEY_ENTER, 40);
    EXPECT_EQ(load_gif(path("damaged.gif").c_str()), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(cycle_end, 90);
    EXPECT_EQ(cycle_start, 30);
    int r, g, b;
    read_dac_entry(255, &r, &g, &b);
    EXPECT_EQ(r, 63) << "the UI colours are guarded again";
}

TEST_F(GifTest, CancelStillReadsTheSideFile)
{
    TestImage im = {0, 0, 8, 8, false, 0, 0};
    ASSERT_TRUE(write_test_gif(path("cancel.gif"), 256, false, {im}));
    write_bytes(path("cancel.ccl"), {'2', ' ', '1', '0', '0'});
    paint_test_pattern();
    // Answer 1 to the information window, with the load still expected to return 1; the test
    // expects cycle_start 100 from the side file while cycle_end keeps 255.
    load(path("cancel.gif"), 1);
    EXPECT_EQ(cycle_end, 255);
    EXPECT_EQ(cycle_start, 100);
}

TEST_F(GifTest, NotAGifIsReported)
{
    // Eight bytes that start like a GIF signature but are not one; the side file beside it must
    // not be read.
    write_bytes(path("not.gif"), {'G', 'I', 'F', '8', '9', 'x', 0, 0});
    write_bytes(path("not.ccl"), {'9', '0', ' ', '3', '0'});
    script_key(KEY_ENTER, 20);
    EXPECT_EQ(load_gif(path("not.gif").c_str()), 1);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(cycle_end, 255) << "no side file read when the file did not open";
    script_key(KEY_ENTER, 20);
    load_gif(path("missing.gif").c_str());
    EXPECT_TRUE(script_done());
}

// PNG: every colour type and bit depth written here with libpng (interlaced
// too), the grey-level palette, the colour reduction and its sorted
// palette, the round trip through Save PNG, the saved file's mode, damaged
// and truncated files, and a file that declares a huge picture.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imagefiles/jpeg.h"
#include "imagefiles/picture_kinds.h"
#include "imagefiles/placed_picture.h"
#include "imagefiles/png.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// One picture to write: channel c of pixel (x, y) is sample(x, y, c), in
// the file's bit depth.
struct PngPicture {
    int width, height, colour_type, bits;
    bool interlaced;
    int palette_entries;   // palette pictures: entry i is (i, 255 - i, 3i)
    std::function<unsigned(int x, int y, int c)> sample;
};

// Gives the samples per pixel for each colour type; any other type, such as RGB with alpha, counts
// as four.
static int channels(int colour_type)
{
    switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY: case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// Writes pic to name with libpng. It returns false when the file cannot be opened, when libpng
// reports an error, or when fclose fails.
static bool write_png(const std::string &name, const PngPicture &pic)
{
    FILE *f = fopen(name.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, which frees its structs and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, pic.width, pic.height, pic.bits, pic.colour_type,
                 pic.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (pic.colour_type == PNG_COLOR_TYPE_PALETTE) {
        // All 256 colours are filled, but png_set_PLTE stores only the first palette_entries. The
        // blue of 3i is cut to a byte, so entry 100 gets 300 & 255 = 44.
        png_color colours[256];
        for (int i = 0; i < 256; i++)
            colours[i] = png_color{(png_byte)i, (png_byte)(255 - i), (png_byte)(3 * i)};
        png_set_PLTE(png, info, colours, pic.palette_entries);
    }
    // Chunks the reader must pass over without acting on them.
    png_set_gAMA(png, info, 0.2);
    png_write_info(png, info);
    int n = channels(pic.colour_type);
    // Each row is sized for two bytes per sample plus one. It starts zeroed, which the packing
    // below relies on because it ORs bits in.
    std::vector<std::vector<uint8_t>> rows(pic.height, std::vector<uint8_t>(pic.width * n * 2 + 1));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < pic.height; y++) {
        uint8_t *row = rows[y].data();
        int bit = 0;
        for (int x = 0; x < pic.width; x++)
            for (int c = 0; c < n; c++) {
                unsigned v = pic.sample(x, y, c);
                if (pic.bits == 16) {
                    // 16-bit samples are written high byte first.
                    row[(x * n + c) * 2] = (uint8_t)(v >> 8);
                    row[(x * n + c) * 2 + 1] = (uint8_t)v;
                } else if (pic.bits == 8) {
                    row[x * n + c] = (uint8_t)v;
                } else {
                    // Below 8 bits, samples are packed from the high bit down. The bit counter
                    // runs across the whole row, over all channels.
                    row[bit / 8] |= (uint8_t)(v << (8 - pic.bits - bit % 8));
                    bit += pic.bits;
                }
            }
        pointers.push_back(row);
    }
    // png_write_image runs the interlace passes itself, so interlaced pictures need no extra work
    // here.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

class PngTest : public PictureFileTest {
protected:
    // Loads through the shared picture fixture with the PNG loader; answer is the reply to the
    // info window.
    int load(const std::string &name, int answer = 0) { return PictureFileTest::load(load_png, name, answer); }
    // Checks that the luma, 299 R + 587 G + 114 B in whole numbers, never falls from one entry to
    // the next. Equal neighbours pass.
    void expect_sorted_palette()
    {
        Palette p;
        read_dac_palette(p);
        for (int i = 1; i < 256; i++) {
            int a = 299 * p.rgb[i - 1][0] + 587 * p.rgb[i - 1][1] + 114 * p.rgb[i - 1][2];
            int b = 299 * p.rgb[i][0] + 587 * p.rgb[i][1] + 114 * p.rgb[i][2];
            ASSERT_LE(a, b) << "entry " << i;
        }
    }
};

TEST_F(PngTest, PalettePicturesKeepTheirIndicesAndPalette)
{
    struct Case { int bits; bool interlaced; int entries; };
    const Case cases[] = {
        {1, false, 2}, {2, false, 4}, {4, true, 16}, {8, false, 256}, {8, true, 256},
        {8, false, 200},   // entries past the palette are black
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits) + (c.interlaced ? " interlaced" : ""));
        // top is the number of indices used: the lesser of 2 to the bits and the palette size.
        // With 8 bits and 200 entries it is 200.
        int top = 1 << c.bits;
        if (top > c.entries)
            top = c.entries;
        auto index = [top](int x, int y) { return (unsigned)((x * 3 + y * 7) % top); };
        PngPicture pic = {37, 23, PNG_COLOR_TYPE_PALETTE, c.bits, c.interlaced, c.entries,
                          [&](int x, int y, int) { return index(x, y); }};
        ASSERT_TRUE(write_png(path("p.png"), pic));
        cleardevice();
        ASSERT_EQ(load(path("p.png")), 1);
        for (int y = 0; y < pic.height; y++)
            for (int x = 0; x < pic.width; x++)
                ASSERT_EQ(getpixel(x, y), (int)index(x, y)) << x << "," << y;
        // The pixel just right of the picture stays 0 from the cleared screen.
        EXPECT_EQ(getpixel(pic.width, 0), 0);
        // Entries 1 and top - 1 lie inside the palette. Entry 255 lies beyond it in the 200-entry
        // case and must read as black. For example, entry 199 is (49, 14, 21), since 3 times 199
        // is 597 and 597 & 255 is 85.
        for (int i : {1, top - 1, 255}) {
            int r, g, b;
            read_dac_entry(i, &r, &g, &b);
            if (i < c.entries) {
                EXPECT_EQ(r, i / 4);
                EXPECT_EQ(g, (255 - i) / 4);
                EXPECT_EQ(b, (3 * i & 255) / 4);
            } else {
                EXPECT_EQ(r + g + b, 0) << "entry " << i;
            }
        }
    }
}

TEST_F(PngTest, GreyLevelsPresentBecomeThePaletteDarkestFirst)
{
    struct Case { int bits; bool interlaced; std::vector<unsigned> levels; std::vector<int> dac; };
    // Each level is scaled to 8 bits and then divided by 4. At 2 bits, level 1 is 85, giving 21.
    // At 4 bits, level 7 is 119, giving 29. At 8 bits, level 3 gives 0 and level 90 gives 22.
    const Case cases[] = {
        {1, false, {1, 0}, {0, 63}},
        {2, true, {3, 1}, {21, 63}},                       // 85 / 4, 255 / 4
        {4, false, {15, 0, 7}, {0, 29, 63}},               // 0, 119 / 4, 255 / 4
        {8, false, {200, 3, 90, 255}, {0, 22, 50, 63}},
        {16, true, {0x8080, 0x0081, 0xFFFF}, {0, 32, 63}},  // 0x81 rounds to 0 (8-bit), 0x8080 to 128
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits));
        size_t n = c.levels.size();
        PngPicture pic = {20, 9, PNG_COLOR_TYPE_GRAY, c.bits, c.interlaced, 0,
                          [&](int x, int y, int) { return c.levels[(x + y) % n]; }};
        ASSERT_TRUE(write_png(path("g.png"), pic));
        ASSERT_EQ(load(path("g.png")), 1);
        std::vector<unsigned> sorted = c.levels;
        std::sort(sorted.begin(), sorted.end());
        for (int y = 0; y < pic.height; y++)
            for (int x = 0; x < pic.width; x++) {
                unsigned level = c.levels[(x + y) % n];
                // A pixel's expected index is its level's rank among the sorted levels, darkest
                // first.
                int rank = (int)(std::find(sorted.begin(), sorted.end(), level) - sorted.begin());
                ASSERT_EQ(getpixel(x, y), rank) << x << "," << y;
            }
        for (size_t i = 0; i < n; i++) {
            int r, g, b;
            read_dac_entry((int)i, &r, &g, &b);
            EXPECT_EQ(r, c.dac[i]);
            EXPECT_EQ(g, c.dac[i]);
            EXPECT_EQ(b, c.dac[i]);
        }
        int r, g, b;
        // The first entry after the levels present must be black.
        read_dac_entry((int)n, &r, &g, &b);
        EXPECT_EQ(r + g + b, 0);
    }
}

// Six flat colours in bands: the reduction finds each exactly, whatever
// the colour type and depth carried them, and the palette is sorted.
TEST_F(PngTest, ColourPicturesAreReducedToASortedPalette)
{
    static const int colours[6][3] = {
        {255, 0, 0}, {0, 128, 0}, {0, 0, 255}, {240, 240, 240}, {20, 20, 20}, {200, 100, 40},
    };
    struct Case { int colour_type, bits; bool interlaced; };
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGB, 8, false}, {PNG_COLOR_TYPE_RGB, 16, true},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8, false}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.colour_type) + " bits " + std::to_string(c.bits));
        // Multiplying by 257 turns an 8-bit value into the same level at 16 bits: 255 becomes
        // 65535.
        int scale = c.bits == 16 ? 257 : 1;
        PngPicture pic = {60, 40, c.colour_type, c.bits, c.interlaced, 0, [&](int x, int, int ch) {
                              // Channel 3 is the alpha, kept fully opaque.
                              return ch == 3 ? 255u * scale : (unsigned)colours[x / 10][ch] * scale;
                          }};
        ASSERT_TRUE(write_png(path("c.png"), pic));
        cleardevice();
        ASSERT_EQ(load(path("c.png")), 1);
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 60; x++) {
                int rgb[3];
                screen_colour(x, y, rgb);
                for (int ch = 0; ch < 3; ch++)
                    ASSERT_EQ(rgb[ch], colours[x / 10][ch] / 4 * 4) << x << "," << y;
            }
        expect_sorted_palette();
        int r, g, b;
        read_dac_entry(0, &r, &g, &b);
        // Only six colours are used. The unused entries are black, and they sort to the front
        // because their luma is 0.
        EXPECT_EQ(r + g + b, 0) << "the spare entries are black and come first";
    }
}

TEST_F(PngTest, AlphaIsCompositedOverBlack)
{
    // Grey with alpha and RGBA: half-covered white shows as mid grey.
    PngPicture grey_alpha = {16, 8, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0,
                             [](int x, int, int c) { return c == 0 ? 255u : (x < 8 ? 128u : 255u); }};
    ASSERT_TRUE(write_png(path("ga.png"), grey_alpha));
    ASSERT_EQ(load(path("ga.png")), 1);
    int rgb[3];
    screen_colour(2, 2, rgb);
    // White at alpha 128 over black gives about half of 255, which here reads back as 128.
    EXPECT_EQ(rgb[0], 128);
    EXPECT_EQ(rgb[2], 128);
    screen_colour(12, 2, rgb);
    // The fully opaque white half shows as 63 times 4, which is 252.
    EXPECT_EQ(rgb[1], 252);
}

TEST_F(PngTest, SixteenBitGreyWithManyLevelsIsReduced)
{
    // Values reach 199 times 300 plus 19, which is 59719. That gives up to 4000 distinct levels,
    // far more than 256 entries can hold.
    PngPicture pic = {200, 20, PNG_COLOR_TYPE_GRAY, 16, false, 0,
                      [](int x, int y, int) { return (unsigned)(x * 300 + y); }};
    ASSERT_TRUE(write_png(path("many.png"), pic));
    ASSERT_EQ(load(path("many.png")), 1);
    expect_sorted_palette();
    // Dithered, so each pixel is only near its level; the row average is close.
    for (int x = 20; x < 180; x += 40) {
        long sum = 0;
        for (int y = 0; y < 20; y++) {
            int rgb[3];
            screen_colour(x, y, rgb);
            EXPECT_EQ(rgb[0], rgb[2]);
            sum += rgb[0];
        }
        // The expected level is the 16-bit value over 257; for x = 100 that is 30000 / 257, about
        // 116.7, with a tolerance of 6.
        EXPECT_NEAR(sum / 20.0, (x * 300) / 257.0, 6.0) << x;
    }
}

TEST(PaletteSort, ByLumaKeepingTheOrderOfEquals)
{
    uint8_t rgb8[768] = {};
    const uint8_t entries[5][3] = {{0, 0, 255}, {255, 0, 0}, {0, 0, 0}, {0, 255, 0}, {0, 0, 0}};
    // Entries 251 to 255 hold blue, red, black, green and black. The other 251 entries are white.
    for (int i = 0; i < 5; i++)
        memcpy(rgb8 + (251 + i) * 3, entries[i], 3);
    for (int i = 0; i < 251; i++)
        rgb8[i * 3] = rgb8[i * 3 + 1] = rgb8[i * 3 + 2] = 255;   // white, brighter than all
    uint8_t order[256];
    // order receives, for each new place, the old index of the entry now there. rgb8 itself is
    // reordered in place.
    sort_palette_by_luma(rgb8, order);
    // The two blacks tie at luma 0 and keep their old order, 253 before 255. Blue (114), red (299)
    // and green (587) follow.
    const int expected[5] = {253, 255, 251, 252, 254};   // black, black, blue, red, green
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(order[i], expected[i]) << i;
    // Place 5 takes the first white, entry 0, once the five darker entries are placed.
    EXPECT_EQ(order[5], 0);
    EXPECT_EQ(rgb8[3 * 2 + 2], 255);   // blue in place 2
    EXPECT_EQ(rgb8[3 * 4 + 1], 255);   // green in place 4
}

TEST_F(PngTest, SaveThenOpenGivesBackEveryPixelAndColour)
{
    paint_image_pattern();
    Palette p;
    for (int i = 0; i < 256; i++) {
        p.rgb[i][0] = (uint8_t)(i % 64);
        p.rgb[i][1] = (uint8_t)((i * 5) % 64);
        p.rgb[i][2] = (uint8_t)(63 - i % 64);
    }
    write_dac_palette(p);
    std::vector<uint8_t> pixels = screen_pixels();
    // The umask is set to 027 only for the save and restored straight after it. The file's
    // permission bits must come out 0640.
    mode_t old_mask = umask(027);
    ASSERT_EQ(save_png(path("round.png").c_str()), 1);
    umask(old_mask);
    struct stat st;
    ASSERT_EQ(stat(path("round.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(screen_pixels(), pixels) << "the progress mark is taken away";
    // The side file holds the fixture's cycle range, end 255 and then start 0.
    EXPECT_EQ(file_bytes(path("round.ccl")), std::vector<uint8_t>({'2', '5', '5', ' ', '0'}));

    // What any viewer reads: 8-bit palette, 256 entries, 63 written as 255.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path("round.png").c_str()));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_EQ(image.colormap_entries, 256u);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    std::vector<uint8_t> indices(640 * 480), map(768);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, indices.data(), 0, map.data()));
    EXPECT_EQ(indices, pixels);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            ASSERT_EQ(map[i * 3 + c], p.rgb[i][c] * 4 + p.rgb[i][c] / 16) << i;

    // A grey palette and a cleared screen mean the load must restore both the pixels and every
    // colour.
    Palette grey;
    for (int i = 0; i < 256; i++)
        grey.rgb[i][0] = grey.rgb[i][1] = grey.rgb[i][2] = (uint8_t)(i / 4);
    apply_palette(grey);
    cleardevice();
    ASSERT_EQ(load(path("round.png")), 1);
    EXPECT_EQ(screen_pixels(), pixels);
    Palette after;
    read_dac_palette(after);
    EXPECT_EQ(memcmp(p.rgb, after.rgb, 768), 0);
}

TEST_F(PngTest, UnwritableFileIsReported)
{
    script_key(KEY_ENTER, 20);
    // The directory does not exist, so the save fails with a message closed by Enter, and it
    // returns 0.
    EXPECT_EQ(save_png(path("no/such/dir.png").c_str()), 0);
    EXPECT_TRUE(script_done());
}

TEST_F(PngTest, DamagedFilesAreRefusedOrShowWhatWasRead)
{
    // Noise, so that the pixel data is most of the file.
    auto noise = [](int x, int y) {
        // Hashes x and y so that neighbouring pixels differ, which leaves the compressed data
        // large.
        uint32_t h = ((uint32_t)x * 73856093u) ^ ((uint32_t)y * 19349663u);
        h ^= h >> 13;
        // The top 8 bits of the product give an index from 0 to 255.
        return (unsigned)((h * 2654435761u) >> 24);
    };
    PngPicture pic = {128, 128, PNG_COLOR_TYPE_PALETTE, 8, false, 256,
                      [&](int x, int y, int) { return noise(x, y); }};
    ASSERT_TRUE(write_png(path("whole.png"), pic));
    std::vector<uint8_t> whole = file_bytes(path("whole.png"));
    // The side file sets the cycle end to 90 and the start to 30.
    write_bytes(path("broken.ccl"), {'9', '0', ' ', '3', '0'});

    // Not a PNG, or a header that breaks off: refused before the window,
    // screen and palette untouched, the side file still read.
    for (size_t keep : {(size_t)2, (size_t)4, (size_t)30}) {
        SCOPED_TRACE(keep);
        std::vector<uint8_t> f(whole.begin(), whole.begin() + keep);
        // The 4-byte case swaps in another format's signature. Keeping 30 bytes cuts the file
        // inside the IHDR chunk, which ends at byte 33.
        if (keep == 4)
            f = {'G', 'I', 'F', '8'};
        write_bytes(path("broken.png"), f);
        expect_refused_untouched(load_png, path("broken.png"));
    }

    // Pixel data cut in its second chunk (libpng reads a chunk at a time):
    // the rows read are drawn, the failure reported.
    std::vector<uint8_t> half(whole.begin(), whole.begin() + whole.size() * 3 / 4);
    write_bytes(path("broken.png"), half);
    paint_test_pattern();
    answer_image_info();
    // The window is shown, but the load returns 0 once the data runs out.
    EXPECT_EQ(load_png(path("broken.png").c_str()), 0);
    EXPECT_TRUE(script_done());
    pointer_hide();
    for (int x = 0; x < 128; x++)
        ASSERT_EQ(getpixel(x, 0), (int)noise(x, 0));
    for (int x = 0; x < 128; x++)
        ASSERT_EQ(getpixel(x, 127), 0) << "rows never read are not drawn (Clear cleared them)";

    // A flipped byte in the pixel data: libpng's checksum refuses it.
    std::vector<uint8_t> flipped = whole;
    // One byte near the middle, inside the pixel data, is changed.
    flipped[whole.size() / 2] ^= 0x55;
    write_bytes(path("broken.png"), flipped);
    answer_image_info();
    EXPECT_EQ(load_png(path("broken.png").c_str()), 0);
    EXPECT_TRUE(script_done());
}

// Fixes the IHDR size of a PNG made here and its checksum.
static void set_png_size(std::vector<uint8_t> *f, uint32_t width, uint32_t height)
{
    // The IHDR data starts at byte 12, after the 8-byte signature and the 4-byte chunk length. Its
    // first 4 bytes are the chunk type, followed by the width and the height, both big-endian.
    uint8_t *ihdr = f->data() + 12;
    for (int i = 0; i < 4; i++) {
        ihdr[4 + i] = (uint8_t)(width >> (24 - 8 * i));
        ihdr[8 + i] = (uint8_t)(height >> (24 - 8 * i));
    }
    // The CRC covers the chunk type and the 13 data bytes, 17 bytes in all, and is stored
    // big-endian right after them.
    uint32_t crc = (uint32_t)crc32(0, ihdr, 17);
    for (int i = 0; i < 4; i++)
        ihdr[17 + i] = (uint8_t)(crc >> (24 - 8 * i));
}

TEST_F(PngTest, HugeDeclaredSizesCostNothing)
{
    PngPicture pic = {8, 8, PNG_COLOR_TYPE_RGB, 8, false, 0, [](int, int, int) { return 7u; }};
    ASSERT_TRUE(write_png(path("small.png"), pic));
    std::vector<uint8_t> f = file_bytes(path("small.png"));

    // Past what can be placed: the size message, nothing else.
    set_png_size(&f, 100000, 100000);
    write_bytes(path("bomb.png"), f);
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    script_key(KEY_ENTER, 20);
    EXPECT_EQ(load_png(path("bomb.png").c_str()), 1);
    EXPECT_TRUE(script_done());
    pointer_hide();
    EXPECT_EQ(screen_pixels(), before);

    // The largest placeable size, with the data of 8 x 8: the gathered
    // picture is screen-sized and the load breaks off at once.
    set_png_size(&f, 9996, 32000);
    write_bytes(path("bomb.png"), f);
    answer_image_info();
    EXPECT_EQ(load_png(path("bomb.png").c_str()), 0);
    EXPECT_TRUE(script_done());
}

TEST_F(PngTest, CancelLeavesTheScreenAndReadsTheSideFile)
{
    PngPicture pic = {8, 8, PNG_COLOR_TYPE_RGB, 8, false, 0, [](int, int, int) { return 99u; }};
    ASSERT_TRUE(write_png(path("cancel.png"), pic));
    write_bytes(path("cancel.ccl"), {'2', '0', '0', ' ', '1', '0', '0'});
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    // Answering 1 cancels. The screen stays as it was, yet the side file's end 200 and start 100
    // are applied.
    EXPECT_EQ(load(path("cancel.png"), 1), 1);
    EXPECT_EQ(screen_pixels(), before);
    EXPECT_EQ(cycle_end, 200);
    EXPECT_EQ(cycle_start, 100);
}

TEST_F(PngTest, LargerPicturesAreShrunkLikeOtherFormats)
{
    // 1024 x 768 palette picture on 640 x 480: screen row 0 takes source
    // row 1, column 0 takes column 0.
    PngPicture pic = {1024, 768, PNG_COLOR_TYPE_PALETTE, 8, true, 256,
                      [](int x, int y, int) { return (unsigned)((x + 3 * y) & 255); }};
    ASSERT_TRUE(write_png(path("big.png"), pic));
    ASSERT_EQ(load(path("big.png")), 1);
    // Screen row 0 takes source row 1 and column 0 takes column 0, so the value is 0 + 3 = 3.
    EXPECT_EQ(getpixel(0, 0), 3);
    EXPECT_EQ(getpixel(639, 479), (1023 + 3 * 767) & 255);   // 1023 * 0.625 = 639.375
}

TEST_F(PngTest, NamesTellTheKindAndUnreadableFilesSayErrorLoading)
{
    // The kind is decided by the extension in any letter case; a dot in a directory name does not
    // count.
    EXPECT_EQ(picture_kind_of("dir.x/A.PNG"), PICTURE_PNG);
    EXPECT_EQ(picture_kind_of("b.jpg"), PICTURE_JPEG);
    EXPECT_EQ(picture_kind_of("c.JPEG"), PICTURE_JPEG);
    EXPECT_EQ(picture_kind_of("d.jpe"), PICTURE_UNKNOWN);
    for (const char *name : {"junk.png", "junk.jpg"}) {
        SCOPED_TRACE(name);
        write_bytes(path(name), {'n', 'o', ' ', 'p', 'i', 'c'});
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        script_key(KEY_ENTER, 20);   // the "Error Loading" window waits for it
        // Whichever loader the kind picks, an unreadable file gives 0 and leaves the screen as it
        // was.
        EXPECT_EQ(load_picture(path(name).c_str(), picture_kind_of(name)), 0);
        EXPECT_TRUE(script_done());
        pointer_hide();
        EXPECT_EQ(screen_pixels(), before);
    }
}

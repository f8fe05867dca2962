// JPEG: baseline, progressive, grey and CMYK pictures written here with
// libjpeg, the eight EXIF orientations (and the EXIF parser's bounds),
// pictures larger than the screen, damaged and truncated files, and a
// file that declares more than the decoder may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "imagefiles/image_info.h"
#include "imagefiles/jpeg.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

struct JpegPicture {
    int width, height;
    J_COLOR_SPACE space;   // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    bool progressive;
    bool adobe;            // CMYK: with the Adobe marker (inks stored inverted)
    int orientation;       // 0: no EXIF block
    bool motorola;         // the EXIF block's byte order
    // Fills out with the picture's input_components bytes for stored pixel (x, y), in the order of
    // space.
    std::function<void(int x, int y, uint8_t *out)> pixel;   // one sample per component
};

// Builds the APP1 payload: Exif and two zero bytes, a TIFF header (byte order, 42, first IFD at
// 8), one IFD of two 12-byte entries and a zero next-IFD offset, 44 bytes in all. TIFF offsets
// count from byte 6, so the entry count sits at bytes 14..15 and the orientation entry at 28..39.
static std::vector<uint8_t> exif_block(int orientation, bool motorola)
{
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](unsigned v) {
        if (motorola) { b.push_back((uint8_t)(v >> 8)); b.push_back((uint8_t)v); }
        else { b.push_back((uint8_t)v); b.push_back((uint8_t)(v >> 8)); }
    };
    auto u32 = [&](unsigned long v) {
        // A 32-bit value is two 16-bit halves in the block's byte order: high half first for MM,
        // low half first for II.
        if (motorola) { u16((unsigned)(v >> 16)); u16((unsigned)(v & 0xFFFF)); }
        else { u16((unsigned)(v & 0xFFFF)); u16((unsigned)(v >> 16)); }
    };
    const char *order = motorola ? "MM" : "II";
    b.push_back((uint8_t)order[0]);
    b.push_back((uint8_t)order[1]);
    u16(42);
    u32(8);
    u16(2);                                  // two entries: another tag, then orientation
    // An ASCII entry of 4 bytes, short enough to sit in the value field itself, placed first so
    // the parser must step past another entry to reach the orientation.
    u16(0x010F); u16(2); u32(4); u32(0x41424300);
    // Orientation is a SHORT with count 1; its value fills the first 2 of the 4 value bytes and
    // u16(0) pads the rest.
    u16(0x0112); u16(3); u32(1); u16((unsigned)orientation); u16(0);
    u32(0);
    return b;
}

static bool write_jpeg(const std::string &name, const JpegPicture &pic)
{
    FILE *f = fopen(name.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = pic.width;
    cinfo.image_height = pic.height;
    cinfo.input_components = pic.space == JCS_GRAYSCALE ? 1 : pic.space == JCS_CMYK ? 4 : 3;
    cinfo.in_color_space = pic.space;
    // in_color_space must be set before jpeg_set_defaults, which picks its settings from it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (pic.space == JCS_CMYK)
        cinfo.write_Adobe_marker = pic.adobe;
    if (pic.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline, so
    // the EXIF block goes here.
    if (pic.orientation) {
        std::vector<uint8_t> exif = exif_block(pic.orientation, pic.motorola);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), (unsigned)exif.size());
    }
    std::vector<uint8_t> row(pic.width * cinfo.input_components);
    for (int y = 0; y < pic.height; y++) {
        for (int x = 0; x < pic.width; x++)
            pic.pixel(x, y, &row[x * cinfo.input_components]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Errors inside libjpeg go to jpeg_std_error's handler, which ends the program; only the
    // fclose result is returned.
    return fclose(f) == 0;
}

// Tolerance 24 on the 0..255 scale allows for the loss JPEG compression brings.
static void expect_colour_near(int x, int y, const int want[3], int tolerance = 24)
{
    int rgb[3];
    screen_colour(x, y, rgb);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(rgb[c], want[c], tolerance) << "at " << x << "," << y << " component " << c;
}

// Every component stays clear of 0 and 255 and no colour is black, so a cleared pixel cannot pass
// for part of the picture.
static const int RED[3] = {230, 30, 30}, GREEN[3] = {40, 200, 40}, BLUE[3] = {40, 40, 220},
                 WHITE[3] = {240, 240, 240};

// Quadrants: red, green above; blue, white below.
static const int *quadrant(int x, int y, int w, int h)
{
    if (y < h / 2)
        return x < w / 2 ? RED : GREEN;
    return x < w / 2 ? BLUE : WHITE;
}

class JpegTest : public PictureFileTest {
protected:
    int load(const std::string &name, int answer = 0) { return PictureFileTest::load(load_jpeg, name, answer); }
};

TEST_F(JpegTest, EveryKindOfPictureShowsItsColours)
{
    struct Case { const char *what; J_COLOR_SPACE space; bool progressive, adobe; };
    const Case cases[] = {
        {"baseline", JCS_RGB, false, false},
        {"progressive", JCS_RGB, true, false},
        {"CMYK, Adobe", JCS_CMYK, false, true},
        {"CMYK, plain", JCS_CMYK, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JpegPicture pic = {64, 48, c.space, c.progressive, c.adobe, 0, false, [&](int x, int y, uint8_t *out) {
                               const int *rgb = quadrant(x, y, 64, 48);
                               if (c.space != JCS_CMYK) {
                                   for (int i = 0; i < 3; i++)
                                       out[i] = (uint8_t)rgb[i];
                                   return;
                               }
                               // No black ink: each colour from its three inks.
                               for (int i = 0; i < 3; i++) {
                                   // Each ink is 255 minus the colour: red's 230 becomes ink 25,
                                   // stored as 25 plainly or inverted back to 230 with the Adobe
                                   // marker; black ink 0 is stored as 0, or as 255 inverted.
                                   int ink = 255 - rgb[i];
                                   out[i] = (uint8_t)(c.adobe ? 255 - ink : ink);
                               }
                               out[3] = c.adobe ? 255 : 0;
                           }};
        ASSERT_TRUE(write_jpeg(path("k.jpg"), pic));
        cleardevice();
        ASSERT_EQ(load(path("k.jpg")), 1);
        expect_colour_near(10, 10, RED);
        expect_colour_near(50, 10, GREEN);
        expect_colour_near(10, 40, BLUE);
        expect_colour_near(50, 40, WHITE);
        EXPECT_EQ(getpixel(64, 0), 0) << "nothing right of the picture";
        int r, g, b;
        read_dac_entry(0, &r, &g, &b);
        // Entry 0, the index cleardevice leaves, must stay black.
        EXPECT_EQ(r + g + b, 0);
    }
}

TEST_F(JpegTest, GreyPictureGetsAGreyPalette)
{
    // Grey level x * 2, from 0 at the left to 254 at x = 127.
    JpegPicture pic = {128, 16, JCS_GRAYSCALE, false, false, 0, false,
                       [](int x, int, uint8_t *out) { out[0] = (uint8_t)(x * 2); }};
    ASSERT_TRUE(write_jpeg(path("grey.jpg"), pic));
    ASSERT_EQ(load(path("grey.jpg")), 1);
    for (int x = 8; x < 128; x += 20) {
        int rgb[3];
        screen_colour(x, 8, rgb);
        // A grey palette means equal components; the level itself may drift by up to 12.
        EXPECT_EQ(rgb[0], rgb[1]);
        EXPECT_EQ(rgb[1], rgb[2]);
        EXPECT_NEAR(rgb[0], x * 2, 12) << x;
    }
}

// Stored picture 40 x 24 in quadrants; for each orientation the window
// shows the upright size and each quadrant lands where the tag says.
TEST_F(JpegTest, TheEightOrientationsStandUpright)
{
    const int w = 48, h = 24;
    for (int o = 1; o <= 8; o++) {
        SCOPED_TRACE("orientation " + std::to_string(o));
        // Even orientations are progressive and 5..8 use Motorola byte order, so both decoders and
        // both byte orders meet the tag.
        JpegPicture pic = {w, h, JCS_RGB, o % 2 == 0, false, o, o > 4, [&](int x, int y, uint8_t *out) {
                               const int *rgb = quadrant(x, y, w, h);
                               for (int i = 0; i < 3; i++)
                                   out[i] = (uint8_t)rgb[i];
                           }};
        ASSERT_TRUE(write_jpeg(path("o.jpg"), pic));
        cleardevice();
        ASSERT_EQ(load(path("o.jpg")), 1);
        // Orientations 5..8 turn the picture a quarter, so the window reports 24 x 48 instead of
        // 48 x 24.
        bool turned = o >= 5;
        EXPECT_EQ(image_info.width, turned ? h : w);
        EXPECT_EQ(image_info.height, turned ? w : h);
        for (int qy = 0; qy < 2; qy++)
            for (int qx = 0; qx < 2; qx++) {
                // Centres are (12, 6), (36, 6), (12, 18) and (36, 18).
                int x = qx * w / 2 + w / 4, y = qy * h / 2 + h / 4;   // a stored quadrant's centre
                int u, v;
                // Maps stored (x, y) to upright screen (u, v); e.g. orientation 6 sends the red
                // centre (12, 6) to u = 24 - 1 - 6 = 17, v = 12, inside the 24-wide upright
                // picture.
                switch (o) {
                case 1: u = x; v = y; break;
                case 2: u = w - 1 - x; v = y; break;
                case 3: u = w - 1 - x; v = h - 1 - y; break;
                case 4: u = x; v = h - 1 - y; break;
                case 5: u = y; v = x; break;
                case 6: u = h - 1 - y; v = x; break;
                case 7: u = h - 1 - y; v = w - 1 - x; break;
                default: u = y; v = w - 1 - x; break;
                }
                expect_colour_near(u, v, quadrant(x, y, w, h));
            }
    }
}

TEST(ExifOrientation, BlocksThatSayNothingUsableMeanUpright)
{
    std::vector<uint8_t> good = exif_block(6, true);
    EXPECT_EQ(exif_orientation(good.data(), good.size()), 6);
    std::vector<uint8_t> little = exif_block(8, false);
    EXPECT_EQ(exif_orientation(little.data(), little.size()), 8);
    // Cut anywhere before the orientation's value ends: upright, no overrun
    // (the sanitizers watch the reads).
    for (size_t keep = 0; keep < good.size() - 4; keep++) {
        // keep runs 0..39, every cut that ends before the next-IFD offset, so each one leaves part
        // of the orientation entry (bytes 28..39) missing.
        std::vector<uint8_t> cut(good.begin(), good.begin() + keep);
        // Requests that the vector drop spare capacity, so a read past size() is more likely to
        // leave the allocation where the sanitizers see it.
        cut.shrink_to_fit();
        EXPECT_EQ(exif_orientation(cut.data(), cut.size()), 1) << keep;
    }
    std::vector<uint8_t> bad = good;
    bad[6] = 'X';   // byte order
    EXPECT_EQ(exif_orientation(bad.data(), bad.size()), 1);
    bad = good;
    bad[13] = 200;   // IFD offset past the end
    EXPECT_EQ(exif_orientation(bad.data(), bad.size()), 1);
    bad = good;
    bad[15] = 1;   // the orientation left out of the count
    EXPECT_EQ(exif_orientation(bad.data(), bad.size()), 1);
    // 9 lies outside the eight defined orientations.
    bad = exif_block(9, true);
    EXPECT_EQ(exif_orientation(bad.data(), bad.size()), 1);
}

TEST_F(JpegTest, LargePhotoIsScaledDownToCoverTheScreen)
{
    // Left half red, right half blue, split at stored x 1000.
    JpegPicture pic = {2000, 1500, JCS_RGB, false, false, 0, false, [](int x, int, uint8_t *out) {
                           const int *rgb = x < 1000 ? RED : BLUE;
                           for (int i = 0; i < 3; i++)
                               out[i] = (uint8_t)rgb[i];
                       }};
    ASSERT_TRUE(write_jpeg(path("photo.jpg"), pic));
    ASSERT_EQ(load(path("photo.jpg")), 1);
    // The window reports the stored width, not the scaled one.
    EXPECT_EQ(image_info.width, 2000);
    // Covering the 640 x 480 screen needs a scale of 640 / 2000 = 0.32, which takes the 1500 rows
    // to exactly 480; the split at x 1000 lands at 320, between the checks at 315 and 325.
    expect_colour_near(5, 5, RED);
    expect_colour_near(315, 240, RED);
    expect_colour_near(325, 240, BLUE);
    expect_colour_near(639, 479, BLUE);
}

TEST_F(JpegTest, DamagedFilesAreRefusedOrShowWhatWasRead)
{
    JpegPicture pic = {64, 256, JCS_RGB, false, false, 0, false, [](int x, int y, uint8_t *out) {
                           // Bright noise: no black in the picture, and data all the way down.
                           uint32_t h = ((uint32_t)x * 73856093u) ^ ((uint32_t)y * 19349663u);
                           h *= 2654435761u;
                           // h >> 25 and the masks give 0..127, so every component is 128..255:
                           // never black, and a 0 on screen means an undrawn pixel.
                           out[0] = (uint8_t)(128 + (h >> 25));
                           out[1] = (uint8_t)(128 + ((h >> 17) & 127));
                           out[2] = (uint8_t)(128 + ((h >> 9) & 127));
                       }};
    ASSERT_TRUE(write_jpeg(path("whole.jpg"), pic));
    std::vector<uint8_t> whole = file_bytes(path("whole.jpg"));
    write_bytes(path("broken.ccl"), {'9', '0', ' ', '3', '0'});

    // Cuts at 2 and 100 bytes end within the file's headers, before any pixel data.
    for (size_t keep : {(size_t)2, (size_t)100}) {
        SCOPED_TRACE(keep);
        write_bytes(path("broken.jpg"), std::vector<uint8_t>(whole.begin(), whole.begin() + keep));
        expect_refused_untouched(load_jpeg, path("broken.jpg"));
    }

    // Cut half-way through the pixel data: the top is drawn, the bottom
    // (never read) is left as the window's Clear left it.
    write_bytes(path("broken.jpg"), std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    answer_image_info();
    // The load reports 0 here but keeps the rows it decoded; row 0 is drawn and row 255, far past
    // the cut, is not.
    EXPECT_EQ(load_jpeg(path("broken.jpg").c_str()), 0);
    EXPECT_TRUE(script_done());
    pointer_hide();
    for (int x = 0; x < 64; x++) {
        ASSERT_NE(getpixel(x, 0), 0) << x;
        ASSERT_EQ(getpixel(x, 255), 0) << x;
    }
}

// A progressive picture keeps every coefficient until its last scan: one
// that declares 9000 x 30000 would need far more than the decoder may
// take for this screen, and is refused before a coefficient is stored.
TEST_F(JpegTest, PictureNeedingTooMuchMemoryIsRefusedQuickly)
{
    JpegPicture pic = {16, 16, JCS_RGB, true, false, 0, false,
                       [](int x, int y, uint8_t *out) { out[0] = out[1] = out[2] = (uint8_t)(x * y); }};
    ASSERT_TRUE(write_jpeg(path("bomb.jpg"), pic));
    std::vector<uint8_t> f = file_bytes(path("bomb.jpg"));
    size_t sof = 0;
    // Finds the SOF2 marker (0xFF 0xC2) the progressive encode writes; after its 2-byte length and
    // 1-byte precision come height then width, big-endian, at offsets 5..8. i + 8 < size keeps
    // those reads inside the file.
    for (size_t i = 0; i + 8 < f.size(); i++)
        if (f[i] == 0xFF && f[i + 1] == 0xC2) {
            sof = i;
            break;
        }
    // The file starts with SOI, so the marker is never at 0 and sof 0 means not found.
    ASSERT_NE(sof, 0u);
    f[sof + 5] = 30000 >> 8;   // height
    f[sof + 6] = 30000 & 255;
    f[sof + 7] = 9000 >> 8;    // width
    f[sof + 8] = 9000 & 255;
    write_bytes(path("bomb.jpg"), f);
    answer_image_info();
    // Only the window's answer is scripted here, unlike the 60000-wide case below, which also
    // needs an Enter.
    EXPECT_EQ(load_jpeg(path("bomb.jpg").c_str()), 0);
    EXPECT_TRUE(script_done());
    pointer_hide();
    std::vector<uint8_t> screen = screen_pixels();
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0), (long)screen.size())
        << "nothing decoded: the screen stays as Clear left it";

    // Past what can be placed at all: the size message before anything.
    f[sof + 7] = 60000 >> 8;
    f[sof + 8] = 60000 & 255;
    write_bytes(path("bomb.jpg"), f);
    script_key(KEY_ENTER, 20);
    EXPECT_EQ(load_jpeg(path("bomb.jpg").c_str()), 1);
    EXPECT_TRUE(script_done());
}

// Pictures written by another program (ImageMagick) open correctly: an
// 8-bit PCX, GIF87a, GIF89a with extensions before the image, interlaced
// GIF, GIF whose colours come in a local map, and a multi-image GIF (whose
// extension record between the images ends the load after the first one).
// Each is loaded with every blend mode over a known screen and compared
// pixel by pixel with an independent decode, and with Clear in every mode.
// Netpbm's 16-colour planar and 1-bit PCX files show their own colours.
// Skipped when ImageMagick's convert (or netpbm's ppmtopcx) is missing.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <string>
#include <vector>

#include "imagefiles/gif.h"
#include "imagefiles/pcx.h"
#include "imagefiles/placement.h"
#include "machine/graphics.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// A decoded picture: palette indices and the 8-bit colour of each pixel.
struct Reference {
    int width = 0, height = 0;
    std::vector<uint8_t> index, rgb;
};

// The first image of a GIF as indices, rows in screen order.
static bool gif_indices(const std::string &path, Reference *ref)
{
    int error;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1;
    if (ok) {
        const SavedImage &im = gif->SavedImages[0];
        ref->width = im.ImageDesc.Width;
        ref->height = im.ImageDesc.Height;
        ref->index.assign(im.RasterBits, im.RasterBits + ref->width * ref->height);
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// An 8-bit, one-plane PCX as indices.
static bool pcx_indices(const std::string &path, Reference *ref)
{
    std::vector<uint8_t> f = file_bytes(path);
    if (f.size() < 128 + 769 || f[3] != 8 || f[65] != 1)
        return false;
    auto u16 = [&](int at) { return f[at] | (f[at + 1] << 8); };
    ref->width = u16(8) - u16(4) + 1;
    ref->height = u16(10) - u16(6) + 1;
    int bytes_per_line = u16(66);
    size_t at = 128;
    for (int y = 0; y < ref->height; y++) {
        std::vector<uint8_t> row;
        while ((int)row.size() < bytes_per_line && at < f.size()) {
            int code = f[at++], count = 1;
            if ((code & 0xC0) == 0xC0) {
                count = code & 0x3F;
                code = at < f.size() ? f[at++] : 0;
            }
            row.insert(row.end(), count, (uint8_t)code);
        }
        row.resize(bytes_per_line);
        ref->index.insert(ref->index.end(), row.begin(), row.begin() + ref->width);
    }
    return true;
}

// ImageMagick's own decode of the first image, 8-bit RGB.
static bool magick_rgb(const std::string &path, const std::string &dir, Reference *ref)
{
    std::string out = dir + "/ref.rgb";
    if (run_command("convert '" + path + "[0]' -depth 8 'rgb:" + out + "'") != 0)
        return false;
    ref->rgb = file_bytes(out);
    return ref->rgb.size() == (size_t)ref->width * ref->height * 3;
}

// Moves a GIF's global colour map into its first image descriptor, so the
// picture's colours arrive as a local map.
static bool make_map_local(std::vector<uint8_t> &f)
{
    if (f.size() < 13 || !(f[10] & 0x80))
        return false;
    int bits = f[10] & 7;
    size_t size = 3u << (bits + 1);
    std::vector<uint8_t> map(f.begin() + 13, f.begin() + 13 + size);
    f.erase(f.begin() + 13, f.begin() + 13 + size);
    f[10] &= 0x70;
    size_t i = 13;
    while (i + 1 < f.size() && f[i] == 0x21) {
        i += 2;
        while (i < f.size() && f[i])
            i += f[i] + 1;
        i++;
    }
    if (i + 10 > f.size() || f[i] != 0x2C)
        return false;
    f[i + 9] = (uint8_t)((f[i + 9] & 0x40) | 0x80 | bits);
    f.insert(f.begin() + i + 10, map.begin(), map.end());
    return true;
}

struct Picture {
    const char *what;
    const char *file;      // made in the test directory
    const char *command;   // convert arguments: %s the source, %o the file
    bool local_map;        // then moved into the image descriptor
    const char *signature; // the file's first bytes
};

static const Picture pictures[] = {
    {"8-bit PCX", "p8.pcx", "%s -type Palette %o", false, "\x0a\x05\x01\x08"},
    {"GIF87a", "g87.gif", "%s GIF87:%o", false, "GIF87a"},
    {"GIF89a with a comment first", "g89.gif", "%s -comment 'made elsewhere' %o", false, "GIF89a"},
    {"interlaced GIF", "inter.gif", "%s -interlace GIF %o", false, "GIF8"},
    {"GIF with a local colour map", "local.gif", "%s %o", true, "GIF8"},
    {"multi-image GIF", "multi.gif", "%s %d %o", false, "GIF89a"},
};

class OtherProgramsTest : public UiTest {
protected:
    std::string dir;
    void SetUp() override
    {
        UiTest::SetUp();
        if (!have_convert())
            GTEST_SKIP() << "ImageMagick convert is not installed";
        dir = make_temp_dir("others");
        // 200 x 150, 200 colours of a plasma (index 0 among them), and a
        // second picture for the multi-image file.
        ASSERT_EQ(run_command("convert -size 200x150 -seed 5 plasma:fractal -colors 200 '" +
                              dir + "/src.ppm'"), 0);
        ASSERT_EQ(run_command("convert -size 200x150 gradient:yellow-navy -colors 40 '" + dir +
                              "/second.ppm'"), 0);
        cycle_start = 0;
        cycle_end = 255;
    }
    // Makes the picture; its independent decode in *ref.
    void make(const Picture &p, Reference *ref)
    {
        std::string command = p.command, path = dir + "/" + p.file;
        auto put = [&](const char *key, const std::string &value) {
            size_t at = command.find(key);
            if (at != std::string::npos)
                command.replace(at, 2, "'" + value + "'");
        };
        put("%s", dir + "/src.ppm");
        put("%d", dir + "/second.ppm");
        put("%o", path);
        ASSERT_EQ(run_command("convert " + command), 0) << command;
        std::vector<uint8_t> f = file_bytes(path);
        std::string signature = p.signature;
        ASSERT_GE(f.size(), signature.size());
        ASSERT_EQ(std::string(f.begin(), f.begin() + signature.size()), signature) << p.what;
        if (p.local_map) {
            ASSERT_TRUE(make_map_local(f));
            write_bytes(path, f);
        }
        bool is_pcx = std::string(p.file).find(".pcx") != std::string::npos;
        ASSERT_TRUE(is_pcx ? pcx_indices(path, ref) : gif_indices(path, ref)) << p.what;
        ASSERT_EQ(ref->width, 200);
        ASSERT_EQ(ref->height, 150);
        ASSERT_TRUE(magick_rgb(path, dir, ref)) << p.what;
    }
    void load(const Picture &p, int blend_button)
    {
        std::string path = dir + "/" + p.file;
        if (blend_button >= 0)
            answer_image_info(blend_button);
        answer_image_info(0);
        if (std::string(p.file).find(".pcx") != std::string::npos)
            load_pcx(path.c_str());
        else
            load_gif(path.c_str());
        EXPECT_TRUE(script_done()) << p.what;
        script_clear();
        pointer_hide();
    }
};

static int blended(int blend, int old_pixel, int new_pixel)
{
    if (blend == BLEND_OVERLAY)
        return new_pixel ? new_pixel : old_pixel;
    if (blend == BLEND_AVERAGE) {
        if (!old_pixel || !new_pixel)
            return old_pixel ? old_pixel : new_pixel;
        return (old_pixel + new_pixel) / 2;
    }
    return new_pixel;
}

TEST_F(OtherProgramsTest, EveryBlendModeGivesThePictureOverTheScreen)
{
    start_mode(2);
    struct Blend { int button, mode; };
    const Blend blends[] = {{-1, BLEND_CLEAR}, {2, BLEND_OVERLAY}, {3, BLEND_AVERAGE}};
    for (const Picture &p : pictures) {
        Reference ref;
        make(p, &ref);
        if (HasFatalFailure())
            return;
        long zeros = 0;
        for (uint8_t v : ref.index)
            zeros += v == 0;
        EXPECT_GT(zeros, 0) << p.what << ": index 0 must occur for the blends to differ";
        for (const Blend &b : blends) {
            // A palette no picture has, so each load must bring its own.
            Palette scrambled;
            for (int i = 0; i < 256; i++)
                for (int c = 0; c < 3; c++)
                    scrambled.rgb[i][c] = (uint8_t)((i * (7 + 6 * c) + c) % 64);
            apply_palette(scrambled);
            paint_test_pattern();
            std::vector<uint8_t> before = screen_pixels();
            load(p, b.button);
            EXPECT_EQ(placement.blend_mode, b.mode);
            long wrong = 0;
            for (int y = 0; y < 480 && wrong < 5; y++)
                for (int x = 0; x < 640 && wrong < 5; x++) {
                    int old_pixel = before[y * 640 + x];
                    int expected = b.mode == BLEND_CLEAR ? 0 : old_pixel;
                    if (x < ref.width && y < ref.height)
                        expected = blended(b.mode, b.mode == BLEND_CLEAR ? 0 : old_pixel,
                                           ref.index[y * ref.width + x]);
                    if ((int)getpixel(x, y) != expected) {
                        ADD_FAILURE() << p.what << ", blend " << b.mode << ": pixel " << x << ","
                                      << y << " is " << (int)getpixel(x, y) << ", not " << expected;
                        wrong++;
                    }
                }
            // The picture's own colours: each pixel's entry is the colour
            // ImageMagick decodes there (components / 4).
            restore_image_colours();
            Palette pal;
            read_dac_palette(pal);
            guard_ui_colours();
            for (int i = 0; i < ref.width * ref.height; i++) {
                const uint8_t *c = pal.rgb[ref.index[i]];
                ASSERT_TRUE(c[0] == ref.rgb[i * 3] / 4 && c[1] == ref.rgb[i * 3 + 1] / 4 &&
                            c[2] == ref.rgb[i * 3 + 2] / 4)
                    << p.what << ": colour of pixel " << i % ref.width << "," << i / ref.width;
            }
            int r, g, bl;
            read_dac_entry(255, &r, &g, &bl);
            EXPECT_EQ(r + g + bl, 3 * 63) << p.what << ": the UI colours are guarded after the load";
        }
    }
}

TEST_F(OtherProgramsTest, ClearDrawsThePictureInEveryMode)
{
    for (int mode = 0; mode <= 4; mode++) {
        start_mode(mode);
        for (const Picture &p : pictures) {
            Reference ref;
            make(p, &ref);
            if (HasFatalFailure())
                return;
            paint_test_pattern();
            load(p, -1);
            long wrong = 0;
            for (int y = 0; y <= max_y; y++)
                for (int x = 0; x <= max_x; x++) {
                    int expected = x < ref.width && y < ref.height ? ref.index[y * ref.width + x] : 0;
                    wrong += (int)getpixel(x, y) != expected;
                }
            EXPECT_EQ(wrong, 0) << p.what << " in mode " << mode;
        }
    }
}

// Colour of pixel (x, y) of the netpbm pictures: 16 or 2 colours in bands.
static void band_colour(int colours, int x, int y, int rgb[3])
{
    int v = colours == 16 ? (x / 3 + y) % 16 : (x + y) % 3 == 0;
    rgb[0] = colours == 16 ? v * 16 : v ? 250 : 10;
    rgb[1] = colours == 16 ? 255 - v * 16 : v ? 20 : 200;
    rgb[2] = colours == 16 ? (v * 53) % 256 : v ? 30 : 40;
}

TEST_F(OtherProgramsTest, PlanarFilesFromNetpbmShowTheirColours)
{
    if (run_command("command -v ppmtopcx >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "netpbm's ppmtopcx is not installed";
    start_mode(2);
    struct Case { int colours, planes; };
    for (Case c : {Case{16, 4}, Case{2, 1}}) {
        const int width = 37, height = 23;   // odd: rows end inside a byte
        std::string text = "P3 37 23 255\n";
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int rgb[3];
                band_colour(c.colours, x, y, rgb);
                text += std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                        std::to_string(rgb[2]) + "\n";
            }
        std::string ppm = dir + "/bands.ppm", pcx = dir + "/bands.pcx";
        write_bytes(ppm, std::vector<uint8_t>(text.begin(), text.end()));
        ASSERT_EQ(run_command("ppmtopcx '" + ppm + "' > '" + pcx + "' 2>/dev/null"), 0);
        std::vector<uint8_t> f = file_bytes(pcx);
        ASSERT_GT(f.size(), 128u);
        ASSERT_EQ(f[3], 1) << c.colours << " colours: one bit per plane";
        ASSERT_EQ(f[65], c.planes) << c.colours << " colours";
        paint_test_pattern();
        Picture p = {"netpbm PCX", "bands.pcx", "", false, ""};
        load(p, -1);
        restore_image_colours();
        Palette pal;
        read_dac_palette(pal);
        guard_ui_colours();
        long wrong = 0;
        for (int y = 0; y <= max_y; y++)
            for (int x = 0; x <= max_x; x++) {
                int v = getpixel(x, y);
                if (x >= width || y >= height) {
                    wrong += v != 0;
                    continue;
                }
                int rgb[3];
                band_colour(c.colours, x, y, rgb);
                wrong += v >= c.colours || pal.rgb[v][0] != rgb[0] / 4 ||
                         pal.rgb[v][1] != rgb[1] / 4 || pal.rgb[v][2] != rgb[2] / 4;
            }
        EXPECT_EQ(wrong, 0) << c.colours << " colours";
    }
}

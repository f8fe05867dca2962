// File -> Open and File -> Save through the real binary: a PCX made here is
// picked, continued, drawn and saved again as GIF and PCX, and the files
// written decode to the same picture; a GIF made by ImageMagick is opened
// through the menus and shows ImageMagick's colours.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/image_files.h"

static const int W = 640, H = 480;

static uint8_t pattern(int x, int y) { return (uint8_t)((x / 3 + y * 5 + (x * y) / 97) & 255); }

// An 8-bit PCX of the pattern, each byte coded alone, with the palette block.
static std::string make_pcx()
{
    return test_pcx(W, H, pattern);
}

// Decodes a GIF's first image into indices; false when unreadable.
static bool read_gif(const std::string &path, int *w, int *h, std::vector<uint8_t> *pixels)
{
    int error;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1;
    if (ok) {
        *w = gif->SavedImages[0].ImageDesc.Width;
        *h = gif->SavedImages[0].ImageDesc.Height;
        pixels->assign(gif->SavedImages[0].RasterBits, gif->SavedImages[0].RasterBits + *w * *h);
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// 640x480: File at (30, 20); pull-down items at rows of 16 pixels from 64;
// the picker's slot 2 (the first file after "." and "..") at (324, 55);
// CONTINUE at (271, 295). Three right clicks close the menus and the bar.
static const char open_pcx[] =
    "click 30 20\n"
    "click 40 70\n"     // Open...
    "click 40 70\n"     // Open PCX
    "click 324 55\n"    // the file
    "click 271 295\n"   // CONTINUE
    "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n"
    "dump loaded.pgm\n"
    "palette loaded.pal\n";

TEST(ImageFilesEndToEnd, OpenPcxThenSaveGifAndPcx)
{
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"picture.pcx", make_pcx()}};
    std::string script = std::string(open_pcx) +
        "click 5 300 right\n"   // the bar again
        "click 30 20\n"
        "click 40 54\n"     // Save...
        "click 40 54\n"     // Save GIF
        "type again.bmp\nkey ENTER\n"
        "click 40 70\n"     // Save PCX
        "type again\nkey ENTER\n"
        "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n";
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    PgmImage loaded;
    ASSERT_TRUE(read_pgm(r.dir + "/loaded.pgm", &loaded));
    ASSERT_EQ(loaded.width, W);
    ASSERT_EQ(loaded.height, H);
    long wrong = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            wrong += loaded.at(x, y) != pattern(x, y);
    EXPECT_EQ(wrong, 0);

    std::vector<uint8_t> pal;
    ASSERT_TRUE(read_palette(r.dir + "/loaded.pal", &pal));
    ASSERT_EQ(pal.size(), 768u);
    for (int i = 1; i < 255; i++) {
        ASSERT_EQ(pal[i * 3], (i * 4 & 255) / 4) << i;
        ASSERT_EQ(pal[i * 3 + 1], (255 - i) / 4) << i;
    }

    int w = 0, h = 0;
    std::vector<uint8_t> gif_pixels;
    ASSERT_TRUE(read_gif(r.dir + "/again.gif", &w, &h, &gif_pixels));
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    EXPECT_EQ(gif_pixels, loaded.pixels);
    std::string side;
    ASSERT_TRUE(read_file(r.dir + "/again.ccl", &side));
    EXPECT_EQ(side, "255 1");   // no side file with the picture: the range became 1..255

    // The saved PCX opens again to the same picture.
    RunOptions again;
    std::string pcx;
    ASSERT_TRUE(read_file(r.dir + "/again.pcx", &pcx));
    again.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"again.pcx", pcx}};
    RunResult r2 = run_script_with(open_pcx, again);
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    PgmImage reloaded;
    ASSERT_TRUE(read_pgm(r2.dir + "/loaded.pgm", &reloaded));
    EXPECT_TRUE(same_pgm(reloaded, loaded, r.dir + "/loaded.pgm"));
}

TEST(ImageFilesEndToEnd, SavedFilesOpenInImageMagick)
{
    if (system("convert -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick convert is not installed";
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"picture.pcx", make_pcx()}};
    std::string script = std::string(open_pcx) +
        "click 5 300 right\nclick 30 20\nclick 40 54\nclick 40 54\ntype out\nkey ENTER\n"
        "click 40 70\ntype out\nkey ENTER\n"
        "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n";
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char *name : {"out.gif", "out.pcx"}) {
        std::string command = "identify -format '%w %h' '" + r.dir + "/" + name + "' > '" + r.dir + "/id.txt'";
        ASSERT_EQ(system(command.c_str()), 0) << name;
        std::string id;
        ASSERT_TRUE(read_file(r.dir + "/id.txt", &id));
        EXPECT_EQ(id, "640 480") << name;
    }
}

TEST(ImageFilesEndToEnd, OpenGifMadeByImageMagick)
{
    if (!have_convert())
        GTEST_SKIP() << "ImageMagick convert is not installed";
    std::string dir = make_temp_dir("e2e-gif");
    std::string gif_path = dir + "/picture.gif", rgb_path = dir + "/picture.rgb";
    ASSERT_EQ(run_command("convert -size 200x150 -seed 9 plasma:fractal -colors 180 -interlace GIF '" +
                          gif_path + "'"), 0);
    ASSERT_EQ(run_command("convert '" + gif_path + "' -depth 8 'rgb:" + rgb_path + "'"), 0);
    std::string gif, rgb;
    ASSERT_TRUE(read_file(gif_path, &gif));
    ASSERT_TRUE(read_file(rgb_path, &rgb));
    ASSERT_EQ(rgb.size(), 200u * 150 * 3);
    int w = 0, h = 0;
    std::vector<uint8_t> indices;
    ASSERT_TRUE(read_gif(gif_path, &w, &h, &indices));

    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"picture.gif", gif}};
    RunResult r = run_script_with(
        "click 30 20\n"
        "click 40 70\n"     // Open...
        "click 40 54\n"     // Open GIF
        "click 324 55\n"    // the file, after "." and ".."
        "click 271 295\n"   // CONTINUE
        "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n"
        "dump loaded.pgm\n"
        "palette loaded.pal\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage loaded;
    ASSERT_TRUE(read_pgm(r.dir + "/loaded.pgm", &loaded));
    ASSERT_EQ(loaded.width, W);
    ASSERT_EQ(loaded.height, H);
    std::vector<uint8_t> pal;
    ASSERT_TRUE(read_palette(r.dir + "/loaded.pal", &pal));
    ASSERT_EQ(pal.size(), 768u);
    long wrong_index = 0, wrong_colour = 0, outside = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            int v = loaded.at(x, y);
            if (x >= 200 || y >= 150) {
                outside += v != 0;
                continue;
            }
            int i = y * 200 + x;
            wrong_index += v != indices[i];
            if (v == 0 || v == 255)
                continue;   // shown black and white while the interface is up
            for (int c = 0; c < 3; c++)
                wrong_colour += pal[v * 3 + c] != (uint8_t)rgb[i * 3 + c] / 4;
        }
    EXPECT_EQ(wrong_index, 0);
    EXPECT_EQ(wrong_colour, 0);
    EXPECT_EQ(outside, 0) << "Clear clears the rest of the screen";
}

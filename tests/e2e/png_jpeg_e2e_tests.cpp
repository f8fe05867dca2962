// PNG and JPEG through the real binary: a photo made by ImageMagick is
// opened with File -> Open... -> Open JPEG and the picker, saved with
// File -> Save... -> Save PNG, and the saved file is what any reader sees
// and opens again, with Open PNG, to the very same screen.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/image_files.h"

static const int W = 640, H = 480;

// 640x480: File at (30, 20); pull-down items every 16 pixels from 54; the
// picker's first file at (324, 55); CONTINUE at (271, 295).
static std::string open_item(int item)
{
    return "click 30 20\nclick 40 70\nclick 40 " + std::to_string(54 + 16 * item) +
           "\nclick 324 55\nclick 271 295\n"
           "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n"
           "dump loaded.pgm\npalette loaded.pal\n";
}

static const char save_png_as_saved[] =
    "click 5 300 right\n"
    "click 30 20\nclick 40 54\nclick 40 102\n"   // Save..., Save PNG
    "type saved.bmp\nkey ENTER\n"
    "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n";

TEST(PngJpegEndToEnd, PhotoOpensSavesAsPngAndOpensAgainTheSame)
{
    if (!have_convert())
        GTEST_SKIP() << "ImageMagick convert is not installed";
    std::string dir = make_temp_dir("e2e-photo");
    ASSERT_EQ(run_command("/usr/bin/convert -size 640x480 plasma:fractal -seed 11 -blur 0x2 -quality 92 '" +
                          dir + "/photo.jpg' && /usr/bin/convert '" + dir + "/photo.jpg' '" + dir +
                          "/photo.ppm'"),
              0);
    std::string jpeg, ppm;
    ASSERT_TRUE(read_file(dir + "/photo.jpg", &jpeg));
    ASSERT_TRUE(read_file(dir + "/photo.ppm", &ppm));

    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"photo.jpg", jpeg}};
    RunResult r = run_script_with(open_item(4) + save_png_as_saved, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    PgmImage loaded;
    ASSERT_TRUE(read_pgm(r.dir + "/loaded.pgm", &loaded));
    ASSERT_EQ(loaded.width, W);
    std::vector<uint8_t> pal;
    ASSERT_TRUE(read_palette(r.dir + "/loaded.pal", &pal));
    ASSERT_EQ(pal.size(), 768u);

    // The screen looks like the photo: its colours within a few levels on
    // average (dithering moves single pixels more), the palette dark to light.
    const uint8_t *photo = (const uint8_t *)ppm.data() + ppm.size() - W * H * 3;
    double squared = 0;
    for (int i = 0; i < W * H; i++)
        for (int c = 0; c < 3; c++) {
            double d = pal[loaded.pixels[i] * 3 + c] * 4 + 2 - photo[i * 3 + c];
            squared += d * d;
        }
    double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (W * H * 3)));
    EXPECT_GT(psnr, 27.0);
    for (int i = 1; i < 256; i++)
        ASSERT_LE(299 * pal[i * 3 - 3] + 587 * pal[i * 3 - 2] + 114 * pal[i * 3 - 1],
                  299 * pal[i * 3] + 587 * pal[i * 3 + 1] + 114 * pal[i * 3 + 2])
            << i;

    // The saved file, as any reader decodes it: the screen's indices and
    // colours, 63 written as 255.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (r.dir + "/saved.png").c_str()));
    image.format = PNG_FORMAT_RGB_COLORMAP;
    std::vector<uint8_t> indices(W * H), map(768);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, indices.data(), 0, map.data()));
    EXPECT_EQ(indices, loaded.pixels);
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(map[i], pal[i] * 4 + pal[i] / 16) << i;
    std::string side;
    EXPECT_TRUE(read_file(r.dir + "/saved.ccl", &side));

    std::string png;
    ASSERT_TRUE(read_file(r.dir + "/saved.png", &png));
    RunOptions again;
    again.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"saved.png", png}};
    RunResult r2 = run_script_with(open_item(3), again);
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    PgmImage reloaded;
    ASSERT_TRUE(read_pgm(r2.dir + "/loaded.pgm", &reloaded));
    EXPECT_TRUE(same_pgm(reloaded, loaded, r.dir + "/loaded.pgm"));
    std::vector<uint8_t> pal2;
    ASSERT_TRUE(read_palette(r2.dir + "/loaded.pal", &pal2));
    EXPECT_EQ(pal2, pal);
}

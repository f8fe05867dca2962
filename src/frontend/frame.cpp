// The screen as pixels a host can show or store: see frame.h.
#include "frontend/frame.h"

#include <cstdio>
#include <png.h>
#include <vector>

#include "machine/display.h"

// Builds one opaque word per palette index, with alpha always 0xFF and each six-bit component
// widened by dac_to_8bit; for example, DAC entry (63, 0, 32) becomes 0xFFFF0082.
void frame_colour_table(const uint8_t dac[256][3], uint32_t table[256])
{
    for (int i = 0; i < 256; i++)
        table[i] = 0xFF000000u | (uint32_t)dac_to_8bit(dac[i][0]) << 16 |
                   (uint32_t)dac_to_8bit(dac[i][1]) << 8 | dac_to_8bit(dac[i][2]);
}

void frame_to_argb(const uint8_t *indices, size_t count, const uint32_t table[256], uint32_t *out)
{
    size_t i = 0;
    // Handles four indices per pass, and the tail loop takes what is left: a count of 10 gives
    // eight here and two below.
    for (; i + 4 <= count; i += 4) {
        out[i] = table[indices[i]];
        out[i + 1] = table[indices[i + 1]];
        out[i + 2] = table[indices[i + 2]];
        out[i + 3] = table[indices[i + 3]];
    }
    for (; i < count; i++)
        out[i] = table[indices[i]];
}

static bool screen_indices(std::vector<uint8_t> *indices)
{
    // Without a graphics screen no indices are produced, so each writer returns false before any
    // file is opened.
    if (display.mode == DISPLAY_TEXT_MODE || !display.pixels)
        return false;
    indices->resize((size_t)display.width * display.height);
    display_snapshot_indices(indices->data());
    return true;
}

bool write_screen_png(const char *path)
{
    std::vector<uint8_t> indices;
    if (!screen_indices(&indices))
        return false;
    int w = display.width, h = display.height;
    // Three bytes per pixel, so each row passed to png_write_row starts w * 3 bytes after the
    // previous one.
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (size_t i = 0; i < indices.size(); i++)
        for (int c = 0; c < 3; c++)
            rgb[i * 3 + c] = dac_to_8bit(display.dac[indices[i]][c]);

    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A failed allocation of either libpng structure closes the file and reports failure.
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        fclose(f);
        return false;
    }
    // libpng reports its failures by longjmp: the only way back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, &rgb[(size_t)y * w * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of fclose decides success, because buffered bytes may only fail to reach the file
    // when it is closed.
    return fclose(f) == 0;
}

bool write_screen_pgm(const char *path)
{
    std::vector<uint8_t> indices;
    if (!screen_indices(&indices))
        return false;
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    // The binary PGM stores the palette indices themselves as grey levels, not their DAC colours.
    fprintf(f, "P5\n%d %d\n255\n", display.width, display.height);
    bool ok = fwrite(indices.data(), 1, indices.size(), f) == indices.size();
    return fclose(f) == 0 && ok;
}

bool write_palette_file(const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    // All 256 entries of three six-bit components are written raw, without the 8-bit widening.
    bool ok = fwrite(display.dac, 1, 768, f) == 768;
    return fclose(f) == 0 && ok;
}

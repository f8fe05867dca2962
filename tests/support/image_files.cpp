// Helpers for the image file tests.
#include "support/image_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

#include "machine/display.h"
#include "machine/graphics.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "support/e2e.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

// The button starts with an empty rectangle, and button_layout fills in x1..x2 and y1..y2 for the
// current mode. The centre is the integer midpoint of those edges. For example, a kind-3 "OK" at
// row 14, column 21 in 320x200 lays out as (150, 101)-(168, 113), which gives a centre of (159,
// 107).
void button_centre(int row, int col, const char *label, int kind, int *x, int *y)
{
    Button b = {0, 0, 0, 0, (int16_t)row, (int16_t)col, label, 0, (uint16_t)kind};
    button_layout(&b);
    *x = (b.x1 + b.x2) / 2;
    *y = (b.y1 + b.y2) / 2;
}

void answer_image_info(int index, int polls)
{
    // Index 0 is CONTINUE, 1 is CANCEL, 2 to 4 are the Overlay, Average and Clear choices, and 5
    // to 9 are the five screen sizes. The caller must keep the index within 0..9, because the
    // table is read without a bound.
    static const struct { int row, col; const char *label; int kind; } cells[10] = {
        {19, 15, "CONTINUE", 3}, {19, 25, "CANCEL", 3}, {9, 18, "Overlay", 1},
        {10, 18, "Average", 1}, {11, 18, "Clear", 1}, {15, 14, "320x200", 1},
        {15, 24, "640x400", 1}, {16, 14, "640x480", 1}, {16, 24, "800x600", 1},
        {17, 17, "1024x768", 1},
    };
    int x, y;
    button_centre(cells[index].row, cells[index].col, cells[index].label, cells[index].kind, &x, &y);
    // The click uses the left button (0) and is played once the window has polled `polls` times,
    // so it arrives while the window is already looping for input.
    script_click(x, y, 0, polls);
}

std::vector<uint8_t> file_bytes(const std::string &path)
{
    std::vector<uint8_t> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    // A file that cannot be opened gives an empty vector, the same result as an empty file.
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void paint_image_pattern()
{
    for (int y = 0; y < display.height; y++)
        for (int x = 0; x < display.width; x++)
            display.pixels[y * display.width + x] = (uint8_t)((x * 3 + y * 7 + (x / 64) * (y / 32)) & 255);
    display_touch();
}

bool have_convert()
{
    // The pipeline's status is grep's, so the result is 0 only when the version text names
    // ImageMagick. Errors from a missing convert are discarded.
    return run_command("convert -version 2>/dev/null | grep -q ImageMagick") == 0;
}

int run_command(const std::string &command)
{
    int status = system(command.c_str());
    // system yields -1 when no shell could be started; otherwise the child's exit code is taken
    // from the wait status.
    return status == -1 ? -1 : WEXITSTATUS(status);
}

void screen_colour(int x, int y, int rgb[3])
{
    // DAC components are 6-bit (0..63), so multiplying by 4 gives 0..252; for example, 63 becomes
    // 252.
    read_dac_entry(getpixel(x, y), &rgb[0], &rgb[1], &rgb[2]);
    for (int c = 0; c < 3; c++)
        rgb[c] *= 4;
}

void PictureFileTest::SetUp()
{
    UiTest::SetUp();
    dir = make_temp_dir("picture");
    start_mode(2);
    // The cycle range is reset to the full 0..255 so that any change a loader makes to it shows up
    // in the test.
    cycle_start = 0;
    cycle_end = 255;
}

void PictureFileTest::expect_refused_untouched(int (*loader)(const char *), const std::string &file)
{
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    Palette p0, p1;
    read_dac_palette(p0);
    // Setting the end back to 255 just before the call means the check for 90 below can only pass
    // if the loader set it during this call.
    cycle_end = 255;
    EXPECT_EQ(loader(file.c_str()), 0);
    read_dac_palette(p1);
    EXPECT_EQ(screen_pixels(), before);
    // 768 bytes is 256 entries of three components each.
    EXPECT_EQ(memcmp(p0.rgb, p1.rgb, 768), 0);
    EXPECT_EQ(cycle_end, 90);
}

int PictureFileTest::load(int (*loader)(const char *), const std::string &name, int answer)
{
    // The answer is queued before the loader runs, because the loader itself polls while its
    // window waits. script_done then shows that the click was consumed, meaning the window was
    // really shown.
    answer_image_info(answer);
    int result = loader(name.c_str());
    EXPECT_TRUE(script_done());
    pointer_hide();
    restore_image_colours();
    return result;
}

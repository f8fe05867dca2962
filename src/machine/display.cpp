// The display adapter: one byte per pixel in five 256-colour modes, the DAC
// of 256 six-bit triples, the vertical retrace clock and the overlay that
// lets dumps leave the program's software pointer out.
//
// Setting a mode drops the old framebuffer, allocates a cleared one for the
// new size and tells the front end to show a screen when we come from text
// mode. The DAC survives mode changes, as on the real card. Every change of
// pixels or colours bumps `display.version`; colour changes also bump
// `display.dac_version`.
//
// Retrace: 70 frames per second on the machine's clock. The wait ends at
// the next 1/70 s boundary, so palette writes that follow land between two
// frames.
#include "machine/display.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "machine/host.h"

Display display;

static const int mode_sizes[DISPLAY_MODE_COUNT][2] = {
    {320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768},
};

bool display_mode_size(int mode, int *width, int *height)
{
    if (mode < 0 || mode >= DISPLAY_MODE_COUNT)
        return false;
    if (width)
        *width = mode_sizes[mode][0];
    if (height)
        *height = mode_sizes[mode][1];
    return true;
}

bool display_set_mode(int mode)
{
    int width = 0, height = 0;
    if (!display.vga_present || mode > display.max_mode || !display_mode_size(mode, &width, &height))
        return false;
    bool from_text = display.mode == DISPLAY_TEXT_MODE;
    uint8_t *pixels = (uint8_t *)calloc((size_t)width * height, 1);
    if (!pixels)
        return false;
    free(display.pixels);
    display.pixels = pixels;
    display.width = width;
    display.height = height;
    display.mode = mode;
    display.overlay_on = false;
    display.version++;
    if (from_text && host.open_screen && !host.open_screen()) {
        // No window to show it in: stay in text mode, and do not ask the
        // front end to close what it never opened.
        free(display.pixels);
        display.pixels = nullptr;
        display.width = display.height = 0;
        display.mode = DISPLAY_TEXT_MODE;
        return false;
    }
    return true;
}

void display_text_mode()
{
    bool was_graphics = display.mode != DISPLAY_TEXT_MODE;
    free(display.pixels);
    display.pixels = nullptr;
    display.width = 0;
    display.height = 0;
    display.mode = DISPLAY_TEXT_MODE;
    display.overlay_on = false;
    display.version++;
    if (was_graphics && host.close_screen)
        host.close_screen();
}

static int clamp_dac(int value)
{
    return value & 63;
}

void dac_write_all(const uint8_t rgb[768])
{
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            display.dac[i][c] = (uint8_t)clamp_dac(rgb[i * 3 + c]);
    display.version++;
    display.dac_version++;
}

void dac_read_all(uint8_t rgb[768])
{
    display.reads++;
    memcpy(rgb, display.dac, 768);
}

void dac_write_entry(int index, int red, int green, int blue)
{
    if (index < 0 || index > 255)
        return;
    display.dac[index][0] = (uint8_t)clamp_dac(red);
    display.dac[index][1] = (uint8_t)clamp_dac(green);
    display.dac[index][2] = (uint8_t)clamp_dac(blue);
    display.version++;
    display.dac_version++;
}

void dac_read_entry(int index, int *red, int *green, int *blue)
{
    display.reads++;
    index &= 255;
    if (red)
        *red = display.dac[index][0];
    if (green)
        *green = display.dac[index][1];
    if (blue)
        *blue = display.dac[index][2];
}

static uint32_t real_now_ms()
{
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void display_wait_retrace()
{
    // Frame k starts at k * 1000 / 70 ms; wait for the first start after now.
    uint32_t now = host.now_ms ? host.now_ms() : real_now_ms();
    uint64_t frame = (uint64_t)now * 70 / 1000 + 1;
    uint32_t target = (uint32_t)((frame * 1000 + 69) / 70);
    uint32_t wait = target > now ? target - now : 0;
    if (wait == 0)
        return;
    if (host.sleep_ms)
        host.sleep_ms(wait);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

static uint32_t pointer_start = 0;

void display_pointer_begin() { pointer_start = display.version + display.reads; }

void display_pointer_end() { display.pointer_work += display.version + display.reads - pointer_start; }

void display_set_overlay(int x, int y, int w, int h, const uint8_t *under)
{
    if (w < 0 || h < 0 || w > 16 || h > 16 || !under) {
        display.overlay_on = false;
        return;
    }
    display.overlay_x = x;
    display.overlay_y = y;
    display.overlay_w = w;
    display.overlay_h = h;
    memcpy(display.overlay_under, under, (size_t)w * h);
    display.overlay_on = true;
}

void display_clear_overlay()
{
    display.overlay_on = false;
}

void display_snapshot_indices(uint8_t *out)
{
    if (!display.pixels)
        return;
    memcpy(out, display.pixels, (size_t)display.width * display.height);
    if (!display.overlay_on)
        return;
    for (int row = 0; row < display.overlay_h; row++) {
        int y = display.overlay_y + row;
        if (y < 0 || y >= display.height)
            continue;
        for (int col = 0; col < display.overlay_w; col++) {
            int x = display.overlay_x + col;
            if (x < 0 || x >= display.width)
                continue;
            out[y * display.width + x] = display.overlay_under[row * display.overlay_w + col];
        }
    }
}

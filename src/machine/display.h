// The display adapter: five 256-colour modes over one indexed framebuffer,
// and the DAC of 256 entries of three six-bit components.
//
// Mode numbers: 0 = 320x200, 1 = 640x400, 2 = 640x480, 3 = 800x600,
// 4 = 1024x768. Mode -1 is text mode (no framebuffer, the window closed).
// The adapter may be built able to set only modes up to `max_mode`, and may
// be "not VGA" at all (no display, or --no-vga); the graphics library's
// detection reports that.
//
// Every change of pixels or of the DAC bumps `version` (and `dac_version`
// for the DAC), so front ends repaint only what changed. Reads of pixels
// and of the DAC bump `reads` (once per call), so that together with the
// file calls (dos.h) the headless script can tell a program at work from
// one waiting for input (machine_activity, host.h). A whole palette written
// with `dac_write_all` changes between two presented frames: the program is
// single-threaded and front ends present only from the poll hook.
//
// Software pointer overlay: the program draws its own pointer into the
// framebuffer. It tells the display which pixels lie under it, so that
// dumps and screenshots can show the screen without the pointer.
#pragma once
#include <cstdint>

enum { DISPLAY_MODE_COUNT = 5, DISPLAY_TEXT_MODE = -1 };

struct Display {
    int mode = DISPLAY_TEXT_MODE;
    int width = 0, height = 0;
    uint8_t *pixels = nullptr;    // width * height bytes, row after row
    uint8_t dac[256][3] = {};     // red, green, blue, each 0..63
    uint32_t version = 0;         // bumped on every pixel or DAC change
    uint32_t dac_version = 0;     // bumped on every DAC change
    uint32_t reads = 0;           // bumped on every pixel or DAC read
    uint32_t pointer_work = 0;    // version and reads bumps by the pointer's drawing
    int max_mode = 4;             // highest mode this adapter can set
    bool vga_present = true;      // false: detection finds no VGA
    // Pointer overlay: the pixels under the program's pointer, or none.
    bool overlay_on = false;
    int overlay_x = 0, overlay_y = 0, overlay_w = 0, overlay_h = 0;
    uint8_t overlay_under[16 * 16] = {};
};

extern Display display;

// Width and height of a mode; false for a number outside 0..4.
bool display_mode_size(int mode, int *width, int *height);
// Sets a graphics mode and clears the screen to 0; false when the adapter
// cannot set it (beyond max_mode or no VGA). The DAC is kept.
bool display_set_mode(int mode);
// Back to text mode: the framebuffer goes away.
void display_text_mode();

inline void display_touch() { display.version++; }

// DAC access (the port and video BIOS semantics live in the palette code).
void dac_write_all(const uint8_t rgb[768]);
void dac_read_all(uint8_t rgb[768]);
void dac_write_entry(int index, int red, int green, int blue);
void dac_read_entry(int index, int *red, int *green, int *blue);
// Waits for the start of the next vertical retrace (70 per second).
void display_wait_retrace();

// Brackets around the drawing of the program's own pointer: what it reads
// and writes there is not the program at work (machine_activity).
void display_pointer_begin();
void display_pointer_end();

// The pointer overlay: (x, y) and w x h pixels (at most 16 x 16) that lie
// under the pointer, row after row. Cleared when the pointer is hidden.
void display_set_overlay(int x, int y, int w, int h, const uint8_t *under);
void display_clear_overlay();
// The screen as palette indices with the pointer taken out: width * height
// bytes into `out`.
void display_snapshot_indices(uint8_t *out);

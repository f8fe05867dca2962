// The resident mouse driver, interrupt 33h, over the front end's pointer.
//
// The driver keeps its own position in driver units: x runs 0..639 in a
// mode 320 pixels wide (one screen pixel is two units there) and matches
// screen pixels otherwise. The front ends report the host pointer in screen
// pixels and button edges; the driver counts presses and releases per
// button, remembers where the last of each happened, and clamps every
// position it reports to the ranges set by functions 0, 7 and 8.
//
// The host position is kept unclamped, so narrowing and widening the ranges
// (as a mode change does) never loses where the host pointer really is.
//
// Registers not named by a function are left as they came in, and a driver
// that is not installed leaves every register alone except function 0's AX.
#include "machine/mouse_driver.h"

#include "machine/display.h"
#include "machine/host.h"

uint8_t bios_video_mode = 3;

struct MouseButtonState {
    uint16_t presses, releases;
    int16_t press_x, press_y;
    int16_t release_x, release_y;
};

static bool mouse_installed = true;
static int mouse_x = 0, mouse_y = 0;          // driver units, unclamped
static int range_x1 = 0, range_x2 = 639;
static int range_y1 = 0, range_y2 = 199;
static uint16_t mouse_held = 0;               // bit 0 left, bit 1 right
static MouseButtonState mouse_button[2];
static int warp_x = 0, warp_y = 0;            // screen pixels
static uint32_t warp_serial = 0;

static bool narrow_mode() { return display.width > 0 && display.width <= 320; }

static int clamp_to(int v, int lo, int hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

static int reported_x() { return clamp_to(mouse_x, range_x1, range_x2); }
static int reported_y() { return clamp_to(mouse_y, range_y1, range_y2); }

static void set_range(int *lo, int *hi, uint16_t a, uint16_t b)
{
    int from = (int16_t)a, to = (int16_t)b;
    if (from > to) {
        int t = from;
        from = to;
        to = t;
    }
    *lo = from;
    *hi = to;
}

static void mouse_reset_driver(MouseRegs *regs)
{
    for (MouseButtonState &b : mouse_button)
        b = MouseButtonState{};
    range_x1 = 0;
    range_x2 = 639;
    range_y1 = 0;
    range_y2 = bios_video_mode == 0x12 ? 479 : 199;
    regs->ax = 0xFFFF;
    regs->bx = 2;
}

void mouse_int33(MouseRegs *regs)
{
    machine_poll();
    if (!mouse_installed) {
        if (regs->ax == 0)
            regs->bx = 0;   // AX stays 0: nobody answered
        return;
    }
    switch (regs->ax) {
    case 0:
        mouse_reset_driver(regs);
        break;
    case 3:
        regs->bx = mouse_held;
        regs->cx = (uint16_t)reported_x();
        regs->dx = (uint16_t)reported_y();
        break;
    case 4:
        mouse_x = clamp_to((int16_t)regs->cx, range_x1, range_x2);
        mouse_y = clamp_to((int16_t)regs->dx, range_y1, range_y2);
        warp_x = narrow_mode() ? mouse_x / 2 : mouse_x;
        warp_y = mouse_y;
        warp_serial++;
        break;
    case 5:
    case 6: {
        bool presses = regs->ax == 5;
        uint16_t which = regs->bx;
        regs->ax = mouse_held;
        if (which > 1) {
            regs->bx = regs->cx = regs->dx = 0;
            break;
        }
        MouseButtonState &b = mouse_button[which];
        if (presses) {
            regs->bx = b.presses;
            regs->cx = (uint16_t)b.press_x;
            regs->dx = (uint16_t)b.press_y;
            b.presses = 0;
        } else {
            regs->bx = b.releases;
            regs->cx = (uint16_t)b.release_x;
            regs->dx = (uint16_t)b.release_y;
            b.releases = 0;
        }
        break;
    }
    case 7:
        set_range(&range_x1, &range_x2, regs->cx, regs->dx);
        break;
    case 8:
        set_range(&range_y1, &range_y2, regs->cx, regs->dx);
        break;
    default:
        break;
    }
}

void mouse_set_installed(bool installed) { mouse_installed = installed; }

void mouse_host_move(int x, int y)
{
    if (host.input && host.input(HOST_MOVE, x, y, nullptr))
        return;
    mouse_x = narrow_mode() ? x * 2 : x;
    mouse_y = y;
}

void mouse_host_button(int button, bool down)
{
    if (button < 0 || button > 1)
        return;
    if (host.input && host.input(HOST_BUTTON, button, down, nullptr))
        return;
    uint16_t bit = (uint16_t)(1 << button);
    bool was_down = (mouse_held & bit) != 0;
    if (down == was_down)
        return;
    MouseButtonState &b = mouse_button[button];
    if (down) {
        mouse_held |= bit;
        b.presses++;
        b.press_x = (int16_t)reported_x();
        b.press_y = (int16_t)reported_y();
    } else {
        mouse_held &= (uint16_t)~bit;
        b.releases++;
        b.release_x = (int16_t)reported_x();
        b.release_y = (int16_t)reported_y();
    }
}

void mouse_warp_target(int *x, int *y, uint32_t *serial)
{
    *x = warp_x;
    *y = warp_y;
    *serial = warp_serial;
}

// The resident mouse driver (software interrupt 33h), called with a register
// block. Functions:
//   0  reset: AX = FFFFh and BX = 2 buttons when present, AX = 0 otherwise;
//      press counters cleared, ranges set to the full screen of the mode the
//      BIOS byte 0040:0049 names (12h: 640x480; anything else: 640x200).
//   3  BX button state (bit 0 left, bit 1 right), CX x, DX y.
//   4  set position to CX, DX (clamped to the ranges).
//   5  BX in 0 left / 1 right: BX presses since the last call for that
//      button, CX, DX where the last press happened; AX button state.
//   6  BX in 0: AX button state (bit 0 = left still down), BX releases.
//   7  horizontal range CX..DX;  8  vertical range CX..DX.
// Positions are in driver units: in modes 320 wide the driver counts x from
// 0 to 639, so the program halves what it reads and doubles what it writes.
#pragma once
#include <cstdint>

struct MouseRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

void mouse_int33(MouseRegs *regs);

// The BIOS data byte 0040:0049, the current video mode.
extern uint8_t bios_video_mode;

// Machine set-up: false makes function 0 report no driver.
void mouse_set_installed(bool installed);
// Front ends: the host pointer at screen pixel (x, y) of the current mode,
// and a button going down or up (0 left, 1 right).
void mouse_host_move(int x, int y);
void mouse_host_button(int button, bool down);
// Where the program last asked the pointer to be, in screen pixels, and a
// counter bumped by each function 4 call (the window warps the host pointer).
void mouse_warp_target(int *x, int *y, uint32_t *serial);

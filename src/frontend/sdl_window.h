// The window front end (SDL2): shows the emulated screen, feeds the host's
// mouse and keyboard to the machine, plays the speaker.
//
// The screen is scaled to fit the window, by a whole factor when one fits,
// aspect kept, with 320x200 and 640x400 shown at 4:3 as a monitor would.
// The host cursor is hidden over the window (the program draws its own
// pointer). Ctrl+C or Ctrl+Break in the window is Ctrl-Break; the close
// button asks the program to end as Quit -> "Yes" does.
//
// The poll hook reads a coarse clock and returns unless a few milliseconds
// have passed since it last pumped window events; frames are presented
// only when the screen or the DAC changed, at most about 70 times a second.
#pragma once

// Starts SDL video and fills in the host hooks. False when there is no
// display to show a window on (nothing is installed then).
bool window_install();

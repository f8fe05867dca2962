// The window front end (SDL2): shows the emulated screen, feeds the host's
// mouse and keyboard to the machine, plays the speaker.
//
// The window is made once, at the first graphics mode, and keeps the size
// and place the user gives it: a later mode only changes the screen inside
// it. Alt+Enter toggles desktop full screen.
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
// A program that only polls (waiting for input, nothing on the screen
// changing) is made to block in the event wait instead, woken by any event
// and at least every few milliseconds, so that it costs next to nothing.
#pragma once

// Starts SDL video and fills in the host hooks; full_screen: the window
// starts in desktop full screen. False when there is no display to show a
// window on (nothing is installed then).
bool window_install(bool full_screen);

// The browser front end: the page (web/) shows the emulated screen on a
// canvas, feeds pointer and keyboard events to the machine and plays the
// speaker through Web Audio. Built with emscripten and Asyncify: the
// program's blocking loops run unchanged, and the poll hook hands control
// back to the page now and then.
//
// Yielding: while the program works, the poll hook yields to the page
// about every 16 ms of real time (a zero-delay task, so work goes on at
// once). While it polls with nothing happening (no event, no screen change
// for 250 ms) it rests up to 50 ms per poll; an event wakes it at once.
//
// A script handed over by the page before the program starts runs with the
// headless front end's hooks (virtual clock, same delivery rules), so it
// gives the same screens as a headless run. When its steps are used up the
// page does not close: the clock goes on in real time from where the
// virtual one stood and the page's own events drive the program. Page
// events that arrive while the script runs are dropped.
//
// Called from the page (exported, C names):
//   web_set_script(text, name)  before main: 0 when it parses, else 1 and
//                               the error printed
//   web_mouse_move(x, y), web_mouse_button(button, down), web_key(code),
//   web_break(), web_drop_file(path)
//                               events in screen pixels and key codes, and
//                               a file dropped onto the page (opened as one
//                               dropped onto the window)
//   web_script_running()        1 while the script's steps last
//   web_screen_version()        bumped on each pixel or palette change
//   web_overlay(i)              pointer overlay: on, x, y, w, h for i 0..4
//
// In the page the canvas is the window: the web build links this file in
// place of sdl_window.cpp, and its window_install (sdl_window.h) fills in
// the page's hooks, or the script's when one was set. It always succeeds.
#pragma once

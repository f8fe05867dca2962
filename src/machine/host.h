// The seam between the machine and a front end (the SDL window or the
// headless script runner). The machine calls these hooks; a front end fills
// them in before the program starts. Nothing else in the machine knows which
// front end runs.
//
// `poll` is called on every mouse or keyboard poll and every delay step; it
// must stay cheap (well under a microsecond) unless real time has passed:
// it is where front ends pump window events, deliver script lines and
// present changed frames. A program that only polls, changing nothing, is
// waiting for input: the window may then block in it until an event comes. `now_ms` is the machine's clock: real milliseconds
// in the window, a virtual clock headless.
#pragma once
#include <cstdint>

// What `input` is told about.
enum HostInput {
    HOST_MOVE,     // a, b: the pointer's new screen pixel
    HOST_BUTTON,   // a: 0 left, 1 right; b: 1 down, 0 up
    HOST_KEY,      // a: the key code (keyboard.h)
    HOST_DROP,     // file: the path of a file dropped onto the screen
    HOST_BREAK,    // a Ctrl-Break request acted on
    HOST_CLOSE,    // a close request acted on
};

struct HostHooks {
    void (*poll)() = nullptr;                 // an input poll happened
    uint32_t (*now_ms)() = nullptr;           // milliseconds since start
    void (*sleep_ms)(uint32_t ms) = nullptr;  // let ms pass (virtual headless)
    long (*wall_seconds)() = nullptr;         // calendar time in seconds
    bool (*open_screen)() = nullptr;          // graphics mode begins: show it
    void (*close_screen)() = nullptr;         // back to text mode
    void (*tone)(int hz, int ms) = nullptr;   // the speaker
    // A recorder's look at the input reaching the machine (a move, button,
    // key or drop from the front end; a break or close request as the poll
    // acts on it). True holds a move, button, key or drop back: the
    // recorder hands it on later, with this hook answering false.
    bool (*input)(HostInput what, int a, int b, const char *file) = nullptr;
    // The program seeds its random generator with `seed` (the clock's
    // seconds): yields the seed to use (a script's), or notes it (a recorder).
    uint32_t (*seed)(uint32_t seed) = nullptr;
};

extern HostHooks host;

// Called by the machine at every input poll; runs the front end's hook and
// the pending Ctrl-Break or close request.
void machine_poll();

// All the program has done that shows it at work rather than waiting for
// input: pixel and DAC reads and writes and file calls, less the drawing of
// its own pointer. Unchanged between two polls means a quiet poll.
uint32_t machine_activity();

// What the program wants done when the front end asks to end the run
// (window closed, script used up) and on Ctrl-Break. Both run from a poll.
void machine_set_close_handler(void (*handler)());
void machine_set_break_handler(void (*handler)());
// Front ends and the SIGINT handler request these; they are acted on at the
// next poll, never inside a signal handler.
void machine_request_close();
void machine_request_break();
// A close or break request waits for the next poll.
bool machine_request_pending();

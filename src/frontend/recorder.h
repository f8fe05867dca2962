// --record FILE: the window session written, line by line as it goes, as
// a headless script that replays it exactly (`vesperix --headless --script
// FILE`, from the same files, configuration and picture argument).
//
// The recorder sits between the window and the machine. It keeps the
// clock the headless runner would keep (the program sees that clock, so
// retrace waits and delays fall alike in both runs) and hands the window's
// input to the machine only the way the runner would deliver script steps:
// one at a time, each at an input poll once the program has polled
// HEADLESS_QUIET_POLLS times quietly (written as a plain line), or, when
// the program stays busy (palette cycling, a held dialog arrow, an airbrush
// held still), after a short hold at the poll it is due, written behind a
// `wait` of exactly the runner's milliseconds since the step before. A
// program that has polled quietly that often is held there until input
// comes, as the runner would deliver a step there. Pointer moves that queue
// up are merged into the latest; files dropped onto the window are
// written as `drop` lines. The seeds the program takes for its
// random generator are written as `seed` lines; a break or close acted on
// is written as `break` or `close`.
#pragma once

// Wraps the window's host hooks (window_install first); false with the
// reason on standard error when the file cannot be created. `picture` (may
// be empty) goes into the file's opening comment.
bool recorder_install(const char *path, const char *picture);

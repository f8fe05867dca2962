// The headless front end: no window, no sound, a virtual clock, and input
// from a script (script.h).
//
// The clock starts at 0 ms (calendar time 2000-01-01 00:00:00 UTC, so the
// program's random seed repeats run after run); every input poll adds 1 ms
// and delays add their length. The polls a delay makes while it waits are
// not input polls: they do not advance the clock and count for nothing
// below, except that the step after a finished `wait` may land there.
//
// Delivery: a script step takes effect inside an input poll, once the
// program has polled HEADLESS_QUIET_POLLS times in a row quietly since the
// previous step took effect (quiet: since the poll before, it read or wrote
// no pixel but its pointer's, touched no DAC entry and made no file call;
// machine_activity), so that it lands when the program is waiting for
// input, never inside a fill that pops spans which paint nothing. Three
// would be the least that can tell, but the program's set-up calls to the
// mouse driver, its pointer showing and its input flushes (which throw away
// what arrives) make runs of up to a dozen quiet polls that are not
// waiting; a step landing there would be lost.
//
// A `wait` starts as soon as the step before
// it has taken effect (a first `wait` at the start) and lets its time
// pass on the clock whatever the program does (an idle program skips ahead
// to its end); the step after it takes effect at the first poll after
// that, busy or not. When the steps are used up and the program is waiting
// again the front end asks to close, which the program answers like
// Quit -> "Yes". Sixty virtual minutes without a step taking effect end
// the run with "script stalled at line N" and exit code 3.
//
// Seeds: each time the program seeds its random generator it gets the
// script's next `seed` value instead of the clock's seconds, while there is
// one.
#pragma once
#include "frontend/script.h"

enum { HEADLESS_QUIET_POLLS = 16 };

// Fills in the host hooks to run `script`, from its first step and a clock
// at 0. `script_name` is used in the warnings of steps that cannot write
// their file.
void headless_install(const Script &script, const char *script_name);
// The file line of the step the script is waiting to deliver (the line
// after the last one once all are delivered).
int headless_pending_line();

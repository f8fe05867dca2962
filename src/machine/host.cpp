// The seam to the front end: the hook table and the deferred requests.
//
// Close and Ctrl-Break requests may come from a signal handler, so asking
// only sets a flag; the program's handler runs from the next machine_poll,
// in the program's own thread. A handler that polls again (it usually does:
// it may open a dialog) does not run itself a second time meanwhile.
#include "machine/host.h"

#include <csignal>

#include "machine/display.h"
#include "machine/dos.h"

HostHooks host;

static volatile sig_atomic_t close_requested = 0;
static volatile sig_atomic_t break_requested = 0;
static void (*close_handler)() = nullptr;
static void (*break_handler)() = nullptr;
static bool in_handler = false;

void machine_poll()
{
    if (host.poll)
        host.poll();
    if (in_handler)
        return;
    if (close_requested) {
        close_requested = 0;
        if (host.input)
            host.input(HOST_CLOSE, 0, 0, nullptr);
        if (close_handler) {
            in_handler = true;
            close_handler();
            in_handler = false;
        }
    }
    if (break_requested) {
        break_requested = 0;
        if (host.input)
            host.input(HOST_BREAK, 0, 0, nullptr);
        if (break_handler) {
            in_handler = true;
            break_handler();
            in_handler = false;
        }
    }
}

uint32_t machine_activity()
{
    return display.version + display.reads + dos_file_calls - display.pointer_work;
}

void machine_set_close_handler(void (*handler)()) { close_handler = handler; }
void machine_set_break_handler(void (*handler)()) { break_handler = handler; }
void machine_request_close() { close_requested = 1; }
bool machine_request_pending() { return close_requested || break_requested; }
void machine_request_break() { break_requested = 1; }

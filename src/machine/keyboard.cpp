// The BIOS type-ahead buffer, as DOS reads it: bytes in a ring. An extended
// key takes two slots, a zero then its scan code; a key that does not fit
// whole is dropped (the real buffer beeps and drops it too).
#include "machine/keyboard.h"

#include <cstdint>

#include "machine/host.h"

enum { KBD_BUFFER_SIZE = 64 };

static uint8_t kbd_buffer[KBD_BUFFER_SIZE];
static int kbd_head = 0;   // next byte to read
static int kbd_count = 0;

static void kbd_push(uint8_t byte)
{
    kbd_buffer[(kbd_head + kbd_count) % KBD_BUFFER_SIZE] = byte;
    kbd_count++;
}

int kbd_hit()
{
    machine_poll();
    return kbd_count > 0;
}

int kbd_getch()
{
    if (kbd_count == 0)
        return 0;
    int byte = kbd_buffer[kbd_head];
    kbd_head = (kbd_head + 1) % KBD_BUFFER_SIZE;
    kbd_count--;
    return byte;
}

void kbd_host_key(int code)
{
    if (code < 0 || code > 511)
        return;
    if (host.input && host.input(HOST_KEY, code, 0, nullptr))
        return;
    if (code < 256) {
        if (kbd_count + 1 <= KBD_BUFFER_SIZE)
            kbd_push((uint8_t)code);
        return;
    }
    if (kbd_count + 2 <= KBD_BUFFER_SIZE) {
        kbd_push(0);
        kbd_push((uint8_t)(code - 256));
    }
}

void kbd_clear()
{
    kbd_head = 0;
    kbd_count = 0;
}

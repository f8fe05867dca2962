// The machine's clock, delays and the run-time library's random numbers.
//
// The clock is the front end's (a virtual one headless) or else the real
// monotonic clock counted from the first call. Delays keep polling about
// every 10 ms so that a Ctrl-Break or a closed window is noticed during a
// pause. random15 is the classic C library generator: the state steps by
// state * 1103515245 + 12345 and the result is bits 16..30, 0..32767.
#include "machine/clock.h"

#include <ctime>
#include <time.h>

#include "machine/host.h"

static uint32_t random_state = 1;

static uint64_t monotonic_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)(ts.tv_nsec / 1000000);
}

uint32_t clock_ms()
{
    if (host.now_ms)
        return host.now_ms();
    static uint64_t start = monotonic_ms();
    return (uint32_t)(monotonic_ms() - start);
}

long clock_seconds()
{
    if (host.wall_seconds)
        return host.wall_seconds();
    return (long)time(nullptr);
}

void delay_ms(uint32_t ms)
{
    const uint32_t step = 10;
    if (host.sleep_ms) {
        while (ms > 0) {
            uint32_t now = ms < step ? ms : step;
            host.sleep_ms(now);
            ms -= now;
            machine_poll();
        }
        machine_poll();
        return;
    }
    uint64_t end = monotonic_ms() + ms;
    for (;;) {
        machine_poll();
        uint64_t now = monotonic_ms();
        if (now >= end)
            break;
        uint64_t left = end - now;
        if (left > step)
            left = step;
        struct timespec ts;
        ts.tv_sec = 0;
        ts.tv_nsec = (long)left * 1000000L;
        nanosleep(&ts, nullptr);
    }
}

int random15()
{
    random_state = random_state * 1103515245u + 12345u;
    return (int)((random_state >> 16) & 0x7FFF);
}

void seed_random(uint32_t seed)
{
    if (host.seed)
        seed = host.seed(seed);
    random_state = seed;
}

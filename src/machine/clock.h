// Clock, delays and the run-time library's pseudo-random generator.
#pragma once
#include <cstdint>

uint32_t clock_ms();          // milliseconds on the machine's clock
long clock_seconds();         // calendar seconds, for seeding
void delay_ms(uint32_t ms);   // waits, polling so the run stays responsive
// 0..32767, the classic linear congruential generator.
int random15();
void seed_random(uint32_t seed);
// The floating-point coprocessor (always present here).
inline bool coprocessor_present() { return true; }

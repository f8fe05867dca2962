// The PC's character set, code page 437: the bytes its keyboard gives and
// its screen font draws, and their places in Unicode, for the front ends and
// the program to meet the host's UTF-8. Bytes below 128 are ASCII.
#pragma once
#include <cstdint>

// The Unicode character of byte b.
uint32_t cp437_to_unicode(uint8_t b);
// The byte of Unicode character u, or -1 when the code page has none.
int unicode_to_cp437(uint32_t u);
// The character *p starts with, *p moved past it; a broken sequence yields
// 0xFFFD and moves past its first byte only.
uint32_t utf8_next(const char **p);
// u as UTF-8 into out (at least 4 bytes); yields the byte count.
int utf8_put(uint32_t u, char *out);

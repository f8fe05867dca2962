// Names between the system's UTF-8 and the screen font's code page 437.
#pragma once

// A UTF-8 name as code page 437 glyphs, for showing it: each character the
// font has becomes its byte, any other (and a broken sequence) '?'. The
// real name is kept for opening the file.
void utf8_to_cp437(const char *in, char *out, int size);
// Typed code page 437 text as UTF-8, for a name made from what was typed.
void cp437_to_utf8(const char *in, char *out, int size);

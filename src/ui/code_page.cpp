// Names between UTF-8 and code page 437, through the machine's table of
// the code page (the same everywhere the program runs, the page included).
#include "ui/code_page.h"

#include "machine/code_page.h"

void utf8_to_cp437(const char *in, char *out, int size)
{
    if (size <= 0)
        return;
    int n = 0;
    while (*in && n < size - 1) {
        int b = unicode_to_cp437(utf8_next(&in));
        out[n++] = b < 0 ? '?' : (char)b;
    }
    out[n] = 0;
}

void cp437_to_utf8(const char *in, char *out, int size)
{
    if (size <= 0)
        return;
    int n = 0;
    for (; *in; in++) {
        char bytes[4];
        int length = utf8_put(cp437_to_unicode((uint8_t)*in), bytes);
        if (n + length > size - 1)
            break;
        for (int i = 0; i < length; i++)
            out[n++] = bytes[i];
    }
    out[n] = 0;
}

// Names between UTF-8 and code page 437, through the C library's iconv.
// Should the conversion not be available, ASCII passes and anything else
// becomes '?', so a name is never shown or made as bytes it does not mean.
#include "ui/code_page.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

static void convert(const char *from, const char *to, const char *in, char *out, int size)
{
    if (size <= 0)
        return;
    iconv_t cd = iconv_open(to, from);
    char *in_p = const_cast<char *>(in);
    size_t in_left = strlen(in);
    char *out_p = out;
    size_t out_left = (size_t)size - 1;
    while (in_left > 0 && out_left > 0) {
        if (cd != (iconv_t)-1 && iconv(cd, &in_p, &in_left, &out_p, &out_left) != (size_t)-1)
            break;
        if (cd != (iconv_t)-1 && errno == E2BIG)
            break;
        // A character with no place on the other side: '?' for it, and
        // on to the next lead byte.
        unsigned char c = (unsigned char)*in_p;
        *out_p++ = c < 0x80 ? (char)c : '?';
        out_left--;
        in_p++;
        in_left--;
        while (strcmp(from, "UTF-8") == 0 && in_left > 0 && ((unsigned char)*in_p & 0xC0) == 0x80) {
            in_p++;
            in_left--;
        }
    }
    *out_p = 0;
    if (cd != (iconv_t)-1)
        iconv_close(cd);
}

void utf8_to_cp437(const char *in, char *out, int size)
{
    convert("UTF-8", "IBM437", in, out, size);
}

void cp437_to_utf8(const char *in, char *out, int size)
{
    convert("IBM437", "UTF-8", in, out, size);
}

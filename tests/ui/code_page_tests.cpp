// Names between UTF-8 and the font's code page 437.
#include <gtest/gtest.h>

#include "ui/code_page.h"

TEST(CodePage, Utf8NamesAsGlyphs)
{
    struct Case {
        const char *utf8, *shown;
    } cases[] = {
        {"plain.pcx", "plain.pcx"},
        {"caf\u00e9.gif", "caf\x82.gif"},
        {"\u00c7\u00fc\u00df\u00b1\u2591", "\x80\x81\xE1\xF1\xB0"},
        {"\u20ac and \u4e2d", "? and ?"},               // no glyph
        {"bad\xC3(\xFF.pcx", "bad?(?.pcx"},             // broken sequences
        {"", ""},
    };
    // Each name is converted into a 64-byte buffer, and the UTF-8 input is shown when a case
    // fails.
    for (const Case &c : cases) {
        char out[64];
        utf8_to_cp437(c.utf8, out, sizeof out);
        EXPECT_STREQ(out, c.shown) << c.utf8;
    }
}

TEST(CodePage, TypedLettersAsUtf8AndRoundTrip)
{
    char out[64], back[64];
    cp437_to_utf8("na\x8Bve \x9C", out, sizeof out);
    EXPECT_STREQ(out, "na\u00efve \u00a3");
    // Every byte from 32 to 255 except 127 must come back unchanged after converting to UTF-8 and
    // back.
    for (int c = 32; c < 256; c++) {
        if (c == 127)
            continue;
        char one[2] = {(char)c, 0};
        cp437_to_utf8(one, out, sizeof out);
        utf8_to_cp437(out, back, sizeof back);
        EXPECT_EQ((unsigned char)back[0], c) << c;
    }
}

TEST(CodePage, OutputIsCutToItsSize)
{
    char out[4];
    // Each \x82 becomes a two-byte UTF-8 letter (é, as in the case above), so six bytes cannot
    // fit. The output must stay within 3 bytes plus its terminator.
    cp437_to_utf8("\x82\x82\x82", out, sizeof out);
    EXPECT_LE(strlen(out), 3u);
    utf8_to_cp437("abcdef", out, sizeof out);
    EXPECT_STREQ(out, "abc");
}

// Names outside ASCII through the binary: the picker shows a UTF-8 name in
// the font's glyphs and opens the real file; a name typed with a code page
// letter (and a stray control key) is saved under its UTF-8 name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/messages.h"

TEST(Names, Utf8NameShownInTheFontOpenedAndTypedNameSavedAsUtf8)
{
    const int w = 64, h = 48;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; i++)
        pixels.push_back((uint8_t)(i * 7));
    RunOptions options;
    options.files = {{"VESPERIX.CFG", "4 0 2 0 0"}, {"caf\u00e9.pcx", test_pcx(w, h, pixels)}};
    // 640x480: File at (30, 20), items at (40, 54 + 16 i); the picker's slot
    // 2 (after "." and "..") at (324, 55), on text row 3 from column 15;
    // CONTINUE at (271, 295). Code 139 is the font's "ï".
    std::string back = "click 5 300 right\n";
    std::string script = "click 30 20\nclick 40 70\nclick 40 70\nwait 100\ndump picker.pgm\n"
                         "click 324 55\nclick 271 295\n" + back + back + back + "wait 100\ndump loaded.pgm\n" +
                         back + "click 30 20\nclick 40 54\nclick 40 70\ntype na\nkey 139\nkey TAB\ntype ve\n"
                         "key ENTER\n" + back + back + back;
    RunResult r = run_script_with(script, options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    PgmImage picker, loaded;
    ASSERT_TRUE(read_pgm(r.dir + "/picker.pgm", &picker));
    ASSERT_TRUE(read_pgm(r.dir + "/loaded.pgm", &loaded));
    EXPECT_TRUE(text_shown(picker, 3, 15, "caf\x82.pcx"));
    long wrong = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            wrong += loaded.at(x, y) != pixels[y * w + x];
    EXPECT_EQ(wrong, 0) << "the real file was not opened";
    std::string saved;
    EXPECT_TRUE(read_file(r.dir + "/na\u00efve.pcx", &saved)) << "no file under the UTF-8 name";
}

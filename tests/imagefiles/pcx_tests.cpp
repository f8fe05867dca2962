// PCX: the row encoding, the file the writer makes, round trips, files
// made by other encoders, the planar and packed paths, and malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imagefiles/pcx.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "palette/colour_maps.h"
#include "palette/cycle.h"
#include "palette/dac.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// Each case pairs a row with the exact bytes pcx_encode_row must produce. A byte of 0xC0 or more
// is a count in its low six bits, and the byte after it is the value. Three 5s come out as 0xC2 5
// (two 5s) followed by a lone 5. The 65 nines come out as 0xFF 9 (63 of them), then 0xC1 9, then
// 9. A lone 0xC0 needs the count 0xC1 in front so that it is not read as a count.
TEST(PcxEncoding, Examples)
{
    struct Case { std::vector<uint8_t> row, code; };
    const Case cases[] = {
        {{5, 5, 5}, {0xC2, 5, 5}},
        {{7, 200}, {7, 0xC1, 0xC8}},
        {std::vector<uint8_t>(64, 9), {0xFF, 9, 9}},
        {{0xC0}, {0xC1, 0xC0}},
        {{1, 2, 2}, {1, 0xC1, 2, 2}},
        {std::vector<uint8_t>(65, 9), {0xFF, 9, 0xC1, 9, 9}},
    };
    for (const Case &c : cases) {
        // Any byte may need a count byte in front of it, so twice the row length is the worst
        // case, plus slack. The vector is then trimmed to the n bytes written.
        std::vector<uint8_t> out(c.row.size() * 2 + 2);
        int n = pcx_encode_row(c.row.data(), (int)c.row.size(), out.data());
        out.resize(n);
        EXPECT_EQ(out, c.code);
    }
}

// Each test gets its own temporary directory and mode 2, which later tests show as 640 x 480. The
// cycle range starts at end 255 and start 0, so a test can tell whether a side file changed it.
class PcxTest : public UiTest {
protected:
    std::string dir;
    void SetUp() override
    {
        UiTest::SetUp();
        dir = make_temp_dir("pcx");
        start_mode(2);
        cycle_start = 0;
        cycle_end = 255;
    }
    std::string path(const char *name) { return dir + "/" + name; }
    // Gives every entry a distinct-looking 6-bit colour; for example, entry 1 is (1, 7, 62). Tests
    // can then tell whether a saved or loaded palette kept its order.
    void set_test_palette()
    {
        Palette p;
        for (int i = 0; i < 256; i++) {
            p.rgb[i][0] = (uint8_t)(i % 64);
            p.rgb[i][1] = (uint8_t)((i * 7) % 64);
            p.rgb[i][2] = (uint8_t)(63 - i % 64);
        }
        write_dac_palette(p);
    }
    // Loads with CONTINUE (Clear); true when the screen got the pixels.
    void load(const std::string &name, int answer = 0)
    {
        // The reply is queued before load_pcx runs. script_done then checks that the script ran to
        // its end.
        answer_image_info(answer);
        EXPECT_EQ(load_pcx(name.c_str()), 1);
        EXPECT_TRUE(script_done());
        pointer_hide();
    }
};

TEST_F(PcxTest, SavedFileHasTheHeaderAndPaletteBlock)
{
    paint_image_pattern();
    set_test_palette();
    write_dac_entry(1, 63, 63, 63);
    std::string name = path("head.pcx");
    ASSERT_EQ(save_pcx(name.c_str()), 1);
    std::vector<uint8_t> f = file_bytes(name);
    // The file must be larger than the 128-byte header plus the 769-byte palette block at its end:
    // a marker byte and 768 colour bytes.
    ASSERT_GT(f.size(), 128u + 769u);
    // Header words are little-endian, low byte first.
    auto u16 = [&](int at) { return f[at] | (f[at + 1] << 8); };
    // The fixed fields: manufacturer 10, version 5, run-length encoding 1, and 8 bits per pixel.
    EXPECT_EQ(f[0], 10);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(f[2], 1);
    EXPECT_EQ(f[3], 8);
    // The window is inclusive, so a 640 x 480 screen is stored as 0, 0, 639, 479.
    EXPECT_EQ(u16(4), 0);
    EXPECT_EQ(u16(6), 0);
    EXPECT_EQ(u16(8), 639);
    EXPECT_EQ(u16(10), 479);
    EXPECT_EQ(u16(12), 640);
    EXPECT_EQ(u16(14), 480);
    // One plane of 640 bytes per line, and palette info 1.
    EXPECT_EQ(f[65], 1);
    EXPECT_EQ(u16(66), 640);
    EXPECT_EQ(u16(68), 1);
    EXPECT_EQ(f[16 + 3], 252);   // entry 1 red 63 -> 252, in the header too
    // The 769-byte palette block is the last part of the file.
    size_t block = f.size() - 769;
    EXPECT_EQ(f[block], 12);
    // DAC values are 6-bit and are written times 4, so every stored colour byte is a multiple of
    // 4.
    for (size_t i = block + 1; i < f.size(); i++)
        ASSERT_EQ(f[i] % 4, 0);
    EXPECT_EQ(f[block + 1 + 3], 252);
    // The save also writes the side file, holding the cycle end and then the cycle start (the
    // fixture's 255 and 0).
    EXPECT_EQ(file_bytes(path("head.ccl")), std::vector<uint8_t>({'2', '5', '5', ' ', '0'}));
}

TEST_F(PcxTest, RoundTripGivesBackEveryPixelAndPaletteEntry)
{
    paint_image_pattern();
    set_test_palette();
    std::vector<uint8_t> pixels = screen_pixels();
    Palette before;
    read_dac_palette(before);
    std::string name = path("round.pcx");
    ASSERT_EQ(save_pcx(name.c_str()), 1);
    EXPECT_EQ(screen_pixels(), pixels) << "the progress mark must be undone";

    // Both the palette and the screen are changed before the load, so the checks below pass only
    // if the load puts both back.
    map_default();
    cleardevice();
    load(name);
    EXPECT_EQ(screen_pixels(), pixels);
    restore_image_colours();
    Palette after;
    read_dac_palette(after);
    // 768 bytes is 256 entries of three channels each.
    EXPECT_EQ(memcmp(before.rgb, after.rgb, 768), 0);
}

TEST_F(PcxTest, FileFromImageMagickLoads)
{
    // This case needs the external convert command, so it is skipped where that command is
    // missing.
    if (!have_convert())
        GTEST_SKIP() << "ImageMagick convert is not installed";
    // 40 x 30, 6 colours in bands, written as an 8-bit palette PCX.
    std::string ppm = path("bands.ppm"), pcx = path("bands.pcx");
    std::string text = "P3 40 30 255\n";
    const int colours[6][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {252, 252, 252}};
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            // The band colour is (x / 7 + y / 5) % 6; for example, pixel (14, 5) gets (2 + 1) % 6
            // = 3, which is blue.
            const int *c = colours[(x / 7 + y / 5) % 6];
            text += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
        }
    write_bytes(ppm, std::vector<uint8_t>(text.begin(), text.end()));
    // -type Palette makes convert write an indexed PCX, a file from another encoder than save_pcx.
    ASSERT_EQ(run_command("convert '" + ppm + "' -type Palette '" + pcx + "'"), 0);
    load(pcx);
    restore_image_colours();
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            const int *c = colours[(x / 7 + y / 5) % 6];
            int r, g, b;
            read_dac_entry(getpixel(x, y), &r, &g, &b);
            // The PPM has 8-bit levels and the DAC has 6-bit ones, so each level is divided by 4;
            // both 255 and 252 read back as 63.
            ASSERT_EQ(r, c[0] / 4) << x << "," << y;
            ASSERT_EQ(g, c[1] / 4);
            ASSERT_EQ(b, c[2] / 4);
        }
    // The pixel just right of the 40-wide picture stays 0, because the load cleared the screen.
    EXPECT_EQ(getpixel(40, 0), 0);
}

// A PCX header for the planar and packed tests.
static std::vector<uint8_t> pcx_header(int width, int height, int bits, int planes, int bytes_per_line)
{
    // The 128 bytes start as zeros, so xmin and ymin are 0 and xmax and ymax are the width and
    // height minus one.
    std::vector<uint8_t> h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = (uint8_t)bits;
    h[8] = (uint8_t)(width - 1);
    h[9] = (uint8_t)((width - 1) >> 8);
    h[10] = (uint8_t)(height - 1);
    h[11] = (uint8_t)((height - 1) >> 8);
    // The header palette holds 16 entries of 16i, 255 - 16i, 4i; for example, entry 5 is (80, 175,
    // 20).
    for (int i = 0; i < 16; i++) {
        h[16 + i * 3] = (uint8_t)(i * 16);
        h[16 + i * 3 + 1] = (uint8_t)(255 - i * 16);
        h[16 + i * 3 + 2] = (uint8_t)(i * 4);
    }
    h[65] = (uint8_t)planes;
    h[66] = (uint8_t)bytes_per_line;
    h[67] = (uint8_t)(bytes_per_line >> 8);
    return h;
}

// Appends raw bytes run-length encoded one at a time (each value safe).
static void append_raw(std::vector<uint8_t> &f, const std::vector<uint8_t> &raw)
{
    for (uint8_t b : raw) {
        // A raw byte of 0xC0 or more would read as a count, so it gets a count of one (0xC1) in
        // front. Smaller bytes are written as they are.
        if (b >= 0xC0)
            f.push_back(0xC1);
        f.push_back(b);
    }
}

TEST_F(PcxTest, SixteenColourPlanarFileUsesHeaderColoursOverDefault)
{
    // At one bit per pixel in each plane, 320 pixels fill exactly 40 bytes per plane line.
    const int width = 320, height = 4, bpl = 40;
    std::vector<uint8_t> f = pcx_header(width, height, 1, 4, bpl);
    // Each picture row is written as four plane lines, plane 0 first. Each line holds bit number
    // plane of every pixel's value.
    for (int y = 0; y < height; y++)
        for (int plane = 0; plane < 4; plane++) {
            std::vector<uint8_t> raw(bpl, 0);
            for (int x = 0; x < width; x++) {
                // For example, x = 45 and y = 1 give 3, so that pixel's bit is set in planes 0 and
                // 1 only.
                int v = (x / 20 + y) % 16;
                if (v & (1 << plane))
                    raw[x / 8] |= (uint8_t)(0x80 >> (x % 8));
            }
            append_raw(f, raw);
        }
    write_bytes(path("planar.pcx"), f);
    load(path("planar.pcx"));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            ASSERT_EQ(getpixel(x, y), (x / 20 + y) % 16) << x << "," << y;
    restore_image_colours();
    int r, g, b;
    // Entry 5 comes from the header palette: (80, 175, 20) divided by 4.
    read_dac_entry(5, &r, &g, &b);
    EXPECT_EQ(r, 80 / 4);
    EXPECT_EQ(g, (255 - 80) / 4);
    EXPECT_EQ(b, 20 / 4);
    read_dac_entry(100, &r, &g, &b);   // the Default map: 96 + k = (0, 63, 63 - 2k)
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 63);
    EXPECT_EQ(b, 63 - 8);
}

TEST_F(PcxTest, OneBitAndPackedFilesDecode)
{
    struct Case { int bits; };
    for (Case c : {Case{1}, Case{2}, Case{4}, Case{8}}) {
        const int width = 21, height = 3;
        // Bytes per line are rounded up to whole bytes and then to an even count. At 4 bits, 21
        // pixels need 84 bits, which is 11 bytes, rounded up to 12. At 2 bits they need 42 bits,
        // which is 6 bytes.
        int bpl = (width * c.bits + 7) / 8;
        bpl += bpl & 1;
        std::vector<uint8_t> f = pcx_header(width, height, c.bits, 1, bpl);
        int mask = (1 << c.bits) - 1;
        for (int y = 0; y < height; y++) {
            std::vector<uint8_t> raw(bpl, 0);
            for (int x = 0; x < width; x++) {
                // The mask keeps each value within the bit depth, so 1-bit pixels alternate
                // between 0 and 1.
                int v = (x + y * 3) & mask;
                int bit = x * c.bits;
                // Pixels are packed from the high bit down. At 2 bits, x = 5 starts at bit 10,
                // which is byte 1, shifted left by 8 - 2 - 2 = 4.
                raw[bit / 8] |= (uint8_t)(v << (8 - c.bits - bit % 8));
            }
            append_raw(f, raw);
        }
        write_bytes(path("packed.pcx"), f);
        // Clearing between depths stops pixels left by the previous case from passing this case's
        // checks.
        cleardevice();
        load(path("packed.pcx"));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ASSERT_EQ(getpixel(x, y), (x + y * 3) & mask) << c.bits << " bits at " << x << "," << y;
    }
}

TEST_F(PcxTest, MalformedFilesEndWithAMessageAndNoOverrun)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool shows_window;   // else only a message
    };
    std::vector<uint8_t> huge_line = pcx_header(16, 2, 8, 1, 65535);   // bytes per line far beyond width
    huge_line.insert(huge_line.end(), 2000, 0xFF);
    // With 255 planes of 200 bytes, each pair of 0xC5 bytes decodes as five 0xC5 bytes, so the
    // data far exceeds one line of 16 pixels.
    std::vector<uint8_t> many_planes = pcx_header(16, 2, 1, 255, 200);
    many_planes.insert(many_planes.end(), 3000, 0xC5);
    // Three 8-bit planes make a true colour file.
    std::vector<uint8_t> true_colour = pcx_header(8, 2, 8, 3, 8);
    std::vector<uint8_t> wide = pcx_header(16, 2, 8, 1, 16);
    // xmax becomes 0x2710, which is 10000.
    wide[8] = 0x10;
    wide[9] = 0x27;   // 10001 wide
    std::vector<uint8_t> backwards = pcx_header(16, 2, 8, 1, 16);
    backwards[4] = 50;   // xmin beyond xmax
    std::vector<uint8_t> zero_bpl = pcx_header(16, 3, 1, 4, 0);
    // shows_window chooses the reply below: the info window is answered, and a lone message is
    // closed with Enter.
    const Case cases[] = {
        {"short header", std::vector<uint8_t>(100, 10), false},
        {"not a PCX", std::vector<uint8_t>(400, 9), false},
        {"lines beyond the buffer", huge_line, true},
        {"255 planes", many_planes, true},
        {"true colour", true_colour, false},
        {"too wide", wide, false},
        {"negative width", backwards, false},
        {"zero bytes per line", zero_bpl, false},
        {"planes narrower than the width", pcx_header(640, 2, 1, 4, 2), false},
        {"header only", pcx_header(64, 64, 8, 1, 64), true},
    };
    for (const Case &c : cases) {
        write_bytes(path("bad.pcx"), c.bytes);
        if (c.shows_window)
            answer_image_info();
        else
            script_key(KEY_ENTER, 20);
        // Every malformed case here returns 1; only the missing file at the end returns 0.
        EXPECT_EQ(load_pcx(path("bad.pcx").c_str()), 1) << c.what;
        EXPECT_TRUE(script_done()) << c.what;
        // Leftover script steps and keys are dropped, so one case's input cannot answer the next
        // case's window.
        script_clear();
        kbd_clear();
        pointer_hide();
    }
    EXPECT_EQ(load_pcx(path("missing.pcx").c_str()), 0);
}

TEST_F(PcxTest, EscapeStopsTheLoadAndStillReadsTheSideFile)
{
    paint_image_pattern();
    std::string name = path("stop.pcx");
    ASSERT_EQ(save_pcx(name.c_str()), 1);
    // This side file sets the cycle end to 40 and the start to 20.
    write_bytes(path("stop.ccl"), {'4', '0', ' ', '2', '0'});
    cleardevice();
    answer_image_info();
    script_key(KEY_ESC, 30);
    EXPECT_EQ(load_pcx(name.c_str()), 1);
    EXPECT_EQ(getpixel(0, 0), 0) << "row 0 was not drawn";
    // The load was stopped by Escape, yet the side file's range is still applied.
    EXPECT_EQ(cycle_end, 40);
    EXPECT_EQ(cycle_start, 20);
}

// Answering 1 in the info window is the cancel; the test checks that nothing is drawn and that the
// side file is ignored.
TEST_F(PcxTest, CancelledWindowDrawsNothingAndReadsNoSideFile)
{
    paint_image_pattern();
    std::string name = path("cancel.pcx");
    ASSERT_EQ(save_pcx(name.c_str()), 1);
    write_bytes(path("cancel.ccl"), {'4', '0', ' ', '2', '0'});
    paint_test_pattern();
    std::vector<uint8_t> before = screen_pixels();
    load(name, 1);
    long inside, outside;
    // The counted rectangle is only pixel (0, 0), so outside covers the rest of the screen, and
    // none of it may change.
    count_changes(before, 0, 0, 0, 0, &inside, &outside);
    EXPECT_EQ(outside, 0);
    // The fixture's 255 and 0 are still in place, so the side file's 40 and 20 were never read.
    EXPECT_EQ(cycle_end, 255);
    EXPECT_EQ(cycle_start, 0);
}

TEST_F(PcxTest, RegressionInputsFromFuzzing)
{
    std::string fixtures = std::string(VESPERIX_SOURCE_DIR) + "/tests/imagefiles/fixtures/";
    for (const char *name : {"fuzz_pcx_1.pcx", "fuzz_pcx_2.pcx"}) {
        std::vector<uint8_t> bytes = file_bytes(fixtures + name);
        // A fixture file that yields no bytes is passed over.
        if (bytes.empty())
            continue;
        write_bytes(path("fuzz.pcx"), bytes);
        // Four window answers and four Enter keys are queued, which is enough replies for whatever
        // windows the file opens. Only a return from the load is required, not any result.
        for (int i = 0; i < 4; i++) {
            answer_image_info(0, 20);
            script_key(KEY_ENTER, 20);
        }
        load_pcx(path("fuzz.pcx").c_str());
        script_clear();
        kbd_clear();
        pointer_hide();
    }
}

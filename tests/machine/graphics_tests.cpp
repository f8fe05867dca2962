// The graphics library over the display: block layout and put operations,
// clipping at every edge, line styles, fill patterns, curves, polygon and
// flood fills, text metrics and the set-up calls.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <vector>

#include "machine/display.h"
#include "machine/graphics.h"

// The mode the user driver's detect routine reports, set by start before initgraph.
static int detect_mode = 0;
static int detect_routine()
{
    return detect_mode;
}

// A freshly initialised 320x200 screen with the library's defaults.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override
    {
        display.vga_present = true;
        display.max_mode = 4;
        // Mode 0 is 320×200, which the tests' pixel counts assume.
        start(0);
    }
    void TearDown() override
    {
        // closegraph returns to text mode, and the adapter flags are reset for the next test.
        closegraph();
        display.vga_present = true;
        display.max_mode = 4;
    }
    void start(int mode)
    {
        detect_mode = mode;
        // With DETECT, the mode comes from the installed driver's detect routine, so detect_mode
        // picks the screen size.
        installuserdriver("SVGA256", detect_routine);
        int driver = DETECT, m = 0;
        initgraph(&driver, &m, "");
        ASSERT_EQ(graphresult(), grOk);
    }
    // Pixels are stored row by row, display.width bytes to a row.
    static uint8_t at(int x, int y) { return display.pixels[y * display.width + x]; }
    static int count(uint8_t value)
    {
        int n = 0;
        for (int i = 0; i < display.width * display.height; i++)
            n += display.pixels[i] == value;
        return n;
    }
    static int count_not(uint8_t value)
    {
        return display.width * display.height - count(value);
    }
    static void fill_screen(uint8_t value)
    {
        memset(display.pixels, value, (size_t)display.width * display.height);
    }
    static std::vector<uint8_t> screen()
    {
        return std::vector<uint8_t>(display.pixels, display.pixels + display.width * display.height);
    }
};

// --- set-up

TEST_F(Graphics, SetUpReportsAdapterAndModeFailures)
{
    // The default test screen is closed first, so initgraph starts from text mode.
    closegraph();
    int driver = -1, mode = -1;
    detectgraph(&driver, &mode);
    EXPECT_EQ(driver, VGA);

    display.vga_present = false;
    detectgraph(&driver, &mode);
    EXPECT_EQ(driver, VGA_NONE);
    // This call discards any earlier error, so the next check sees only initgraph's.
    graphresult();
    driver = DETECT;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grNotDetected);
    EXPECT_EQ(display.mode, DISPLAY_TEXT_MODE);

    display.vga_present = true;
    // Mode 3 is reported but max_mode is 2, so initgraph fails with grInvalidMode and stays in
    // text mode. graphresult then reads back grOk because reading clears the code.
    display.max_mode = 2;
    detect_mode = 3;
    installuserdriver("SVGA256", detect_routine);
    driver = DETECT;
    initgraph(&driver, &mode, "C:\\VESPERIX");
    EXPECT_EQ(graphresult(), grInvalidMode);
    EXPECT_EQ(graphresult(), grOk) << "graphresult resets the code";
    EXPECT_EQ(display.mode, DISPLAY_TEXT_MODE);

    // Mode 2 is 640×480, and getmaxx and getmaxy give the last column and row, 639 and 479.
    // initgraph writes the mode it chose back through mode.
    detect_mode = 2;
    driver = DETECT;
    initgraph(&driver, &mode, "C:\\VESPERIX");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(mode, 2);
}

TEST_F(Graphics, FontsRegisterAndErrorMessagesExist)
{
    EXPECT_GE(registerbgifont(SMALL_FONT), 0);
    // A user font gets a number above GOTHIC_FONT. The name given in lower case with a .chr
    // extension returns the same number, so it is the same font.
    int user = installuserfont("TSCR");
    EXPECT_GT(user, GOTHIC_FONT);
    EXPECT_EQ(installuserfont("tscr.chr"), user);
    settextstyle(user, HORIZ_DIR, 2);
    EXPECT_EQ(graphresult(), grOk);
    int font = -1, dir = -1, size = -1;
    gettextsettings(&font, &dir, &size);
    EXPECT_EQ(font, user);
    EXPECT_EQ(size, 2);
    // Every code from grInvalidFontNum up to grOk has a non-empty message.
    for (int code = grInvalidFontNum; code <= grOk; code++)
        EXPECT_GT(strlen(grapherrormsg(code)), 0u) << code;
}

// --- blocks

TEST_F(Graphics, BlockHoldsWidthHeightThenRows)
{
    // The 3×2 area is filled with 1..6 row by row. Its block is 4 + 6 = 10 bytes: the first two
    // bytes hold width minus one (2), the next two height minus one (1), then the pixels.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            putpixel(10 + x, 20 + y, 1 + x + 3 * y);
    uint8_t block[10];
    ASSERT_EQ(imagesize(10, 20, 12, 21), sizeof block);
    getimage(10, 20, 12, 21, block);
    const uint8_t expected[10] = {2, 0, 1, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, memcmp(block, expected, sizeof block));

    // Byte 4 is the block's first pixel, so the edited value lands at (100, 50).
    block[4] = 200;  // callers edit pixel bytes directly
    putimage(100, 50, block, COPY_PUT);
    EXPECT_EQ(at(100, 50), 200);
    EXPECT_EQ(at(102, 51), 6);
}

TEST_F(Graphics, ImageSizeRefusesBlocksOf64KOrMore)
{
    // The size is 4 header bytes plus width × height, so (5,5)-(0,0) is 6 × 6 + 4 = 40. A 1 ×
    // 65531 block is 65535 bytes. One more row reaches 65536 and imagesize returns 0, as it does
    // for the whole 1024×768 screen.
    struct Case { int x1, y1, x2, y2; unsigned size; } cases[] = {
        {0, 0, 0, 0, 5},
        {5, 5, 0, 0, 40},          // corners in either order
        {0, 0, 319, 199, 0},       // 64000 + 4 fits
        {0, 0, 0, 65530, 65535},   // the largest block
        {0, 0, 0, 65531, 0},       // one byte more: 64 KB
        {0, 0, 1023, 767, 0},
    };
    cases[2].size = 64004;
    for (const Case &c : cases)
        EXPECT_EQ(imagesize(c.x1, c.y1, c.x2, c.y2), c.size) << c.x2 << "," << c.y2;
}

TEST_F(Graphics, PutOperationsCombineBlockAndScreen)
{
    // For screen 0x5A and block 0x0F, XOR gives 0x55, OR 0x5F and AND 0x0A. NOT_PUT writes the
    // block inverted, 0xF0, ignoring the screen.
    struct Case { int op; uint8_t screen, block, result; } cases[] = {
        {COPY_PUT, 0x5A, 0x0F, 0x0F}, {XOR_PUT, 0x5A, 0x0F, 0x55}, {OR_PUT, 0x5A, 0x0F, 0x5F},
        {AND_PUT, 0x5A, 0x0F, 0x0A},  {NOT_PUT, 0x5A, 0x0F, 0xF0}, {NOT_PUT, 0, 0, 255},
    };
    for (const Case &c : cases) {
        fill_screen(c.screen);
        // A header of 1 and 1 makes a 2×2 block. At (7, 9) it covers x 7..8 and y 9..10, so (9,
        // 10) is just outside.
        uint8_t block[4 + 4] = {1, 0, 1, 0, c.block, c.block, c.block, c.block};
        putimage(7, 9, block, c.op);
        EXPECT_EQ(at(7, 9), c.result) << "op " << c.op;
        EXPECT_EQ(at(8, 10), c.result) << "op " << c.op;
        EXPECT_EQ(at(9, 10), c.screen) << "op " << c.op << " wrote outside the block";
    }
}

TEST_F(Graphics, InvertingAndXorTwiceRestore)
{
    for (int i = 0; i < 320 * 200; i++)
        display.pixels[i] = (uint8_t)(i * 7);
    std::vector<uint8_t> before = screen();
    std::vector<uint8_t> block(imagesize(20, 30, 120, 90));
    getimage(20, 30, 120, 90, block.data());
    putimage(20, 30, block.data(), NOT_PUT);
    EXPECT_EQ(at(20, 30), 255 - before[30 * 320 + 20]);
    // The second getimage reads the inverted area, so putting it back inverted restores the
    // original picture.
    getimage(20, 30, 120, 90, block.data());
    putimage(20, 30, block.data(), NOT_PUT);
    EXPECT_EQ(screen(), before);

    // XOR with the same block twice cancels out, even where the block lands on other pixels.
    putimage(50, 50, block.data(), XOR_PUT);
    putimage(50, 50, block.data(), XOR_PUT);
    EXPECT_EQ(screen(), before);

    setcolor(255);
    setwritemode(XOR_PUT);
    for (int thickness : {NORM_WIDTH, THICK_WIDTH}) {
        setlinestyle(SOLID_LINE, 0, thickness);
        // In XOR write mode each pass flips the same pixels, so two identical passes must leave
        // the screen as before at both thicknesses.
        for (int pass = 0; pass < 2; pass++) {
            line(3, 4, 250, 170);
            rectangle(10, 10, 200, 150);
            ellipse(160, 100, 0, 360, 60, 30);
            int tri[8] = {10, 190, 100, 120, 300, 195, 10, 190};
            drawpoly(4, tri);
        }
        EXPECT_EQ(screen(), before) << "thickness " << thickness;
    }
}

TEST_F(Graphics, XorFiguresKeepTheirCorners)
{
    setwritemode(XOR_PUT);
    setcolor(255);
    // A 31×21 outline has 2 × 31 + 2 × 19 = 100 pixels. The count only matches if each corner is
    // drawn once, since a corner drawn by two sides would XOR back to 0.
    rectangle(10, 10, 40, 30);
    for (int corner : {0, 1, 2, 3})
        EXPECT_EQ(at(corner & 1 ? 40 : 10, corner & 2 ? 30 : 10), 255) << corner;
    EXPECT_EQ(count(255), 2 * 31 + 2 * 19);

    fill_screen(0);
    int tri[8] = {50, 50, 90, 50, 70, 80, 50, 50};
    // The shared vertices of the closed triangle must also stay set.
    drawpoly(4, tri);
    EXPECT_EQ(at(50, 50), 255);
    EXPECT_EQ(at(90, 50), 255);
    EXPECT_EQ(at(70, 80), 255);

    fill_screen(0);
    // The circle's four extreme points, where its octants meet, must stay set too.
    circle(100, 100, 25);
    EXPECT_EQ(at(75, 100), 255);
    EXPECT_EQ(at(100, 75), 255);
}

// --- clipping

TEST_F(Graphics, EverythingClipsAtEachEdge)
{
    // Sanitizers catch a write outside the framebuffer; the visible part
    // must still be drawn.
    struct Edge { int dx, dy; } edges[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const Edge &e : edges) {
        fill_screen(0);
        // For each edge, a 10×10 square starts 5 pixels past it, so exactly 5 × 10 = 50 of its
        // pixels are on the screen. Along the other axis the square sits near the middle.
        int x = e.dx < 0 ? -5 : e.dx > 0 ? 315 : 150;
        int y = e.dy < 0 ? -5 : e.dy > 0 ? 195 : 100;
        // This point is one pixel past the edge and must draw nothing.
        putpixel(e.dx < 0 ? -1 : e.dx > 0 ? 320 : 10, e.dy < 0 ? -1 : e.dy > 0 ? 200 : 10, 9);
        EXPECT_EQ(count(9), 0);
        setfillstyle(SOLID_FILL, 3);
        bar(x, y, x + 9, y + 9);
        EXPECT_EQ(count(3), 50) << e.dx << "," << e.dy;
        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
        setcolor(4);
        // A thick line runs 400 pixels past the square on both sides along the edge's axis, so
        // both its ends lie off the screen; some of it must still show.
        line(x - 400 * e.dx, y - 400 * e.dy, x + 400 * e.dx + 2 * e.dy, y + 400 * e.dy + 2 * e.dx);
        EXPECT_GT(count(4), 0);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        // The remaining calls only have to stay inside the framebuffer; their results are not
        // checked.
        circle(x, y, 30);
        fillellipse(x, y, 12, 40);
        int poly[6] = {x - 500, y, x + 500, y - 30, x, y + 500};
        fillpoly(3, poly);
        outtextxy(x, y, "Clipped");
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 5);
        outtextxy(x - 20, y - 20, "Clip");
        settextstyle(DEFAULT_FONT, VERT_DIR, 2);
        outtextxy(x, y, "Up");
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        // The flood starts in a screen corner on the tested edge's side, with border colour 4.
        floodfill(e.dx > 0 ? 319 : 0, e.dy > 0 ? 199 : 0, 4);
    }
}

TEST_F(Graphics, BlocksPartlyOffScreenKeepTheirVisiblePart)
{
    // The header 3, 0, 3, 0 makes a 4×4 block, with pixels 1..16 row by row.
    uint8_t block[4 + 16];
    block[0] = 3;
    block[1] = 0;
    block[2] = 3;
    block[3] = 0;
    for (int i = 0; i < 16; i++)
        block[4 + i] = (uint8_t)(i + 1);
    // At x -2 only columns 2 and 3 show, so the first visible pixel is 3. At y -3 only row 3
    // shows, starting with 13.
    struct Case { int x, y, visible_x, visible_y, first; } cases[] = {
        {-2, 10, 0, 10, 3},     // left: columns 2 and 3
        {318, 10, 318, 10, 1},  // right: columns 0 and 1
        {10, -3, 10, 0, 13},    // top: the last row
        {10, 197, 10, 197, 1},  // bottom: rows 0..2
    };
    for (const Case &c : cases) {
        fill_screen(0);
        putimage(c.x, c.y, block, COPY_PUT);
        EXPECT_EQ(at(c.visible_x, c.visible_y), c.first) << c.x << "," << c.y;
        int drawn = 320 * 200 - count(0);
        // The drawn count must equal the visible width times the visible height: for x -2 that is
        // 2 × 4 = 8.
        int w = std::min(c.x + 4, 320) - std::max(c.x, 0);
        int h = std::min(c.y + 4, 200) - std::max(c.y, 0);
        EXPECT_EQ(drawn, w * h) << c.x << "," << c.y;
    }
    putimage(-10, -10, block, COPY_PUT);  // wholly off screen: nothing
    putimage(400, 300, block, XOR_PUT);

    fill_screen(7);
    uint8_t read[4 + 16];
    // Reading 318..321 by 198..201 still gives a 4×4 block, with header 3 and 3, whose off-screen
    // pixels are 0.
    getimage(318, 198, 321, 201, read);
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[2], 3);
    const uint8_t rows[16] = {7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(read + 4, rows, 16)) << "pixels off the screen read as 0";
}

// --- lines

TEST_F(Graphics, LineStylesRepeatTheirBitsAlongTheLine)
{
    setcolor(1);
    // Each style is set with the user bits 0x8421, and getlinesettings reports the bits in use.
    // Pixel x is on when bit 0x8000 >> (x & 15) is set, so the pattern starts at the line's first
    // pixel and repeats every 16. Only SOLID_LINE has all 16 bits set.
    for (int style = SOLID_LINE; style <= USERBIT_LINE; style++) {
        fill_screen(0);
        setlinestyle(style, 0x8421, NORM_WIDTH);
        line(0, 10, 63, 10);
        int style_out = -1, thickness = 0;
        unsigned bits = 0;
        getlinesettings(&style_out, &bits, &thickness);
        EXPECT_EQ(style_out, style);
        for (int x = 0; x < 64; x++) {
            bool on = bits & (0x8000u >> (x & 15));
            EXPECT_EQ(at(x, 10), on ? 1 : 0) << "style " << style << " x " << x;
        }
        if (style == SOLID_LINE)
            EXPECT_EQ(bits, 0xFFFFu);
        else
            EXPECT_NE(bits, 0xFFFFu) << style;
    }
    fill_screen(0);
    // A 16-pixel vertical line with 0x8421 sets one pixel for each of the four set bits.
    setlinestyle(USERBIT_LINE, 0x8421, NORM_WIDTH);
    line(5, 0, 5, 15);
    EXPECT_EQ(count(1), 4);
}

TEST_F(Graphics, ThickLinesAreThreePixelsAcross)
{
    setcolor(2);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    // A thick horizontal line of 51 pixels is three rows deep, 153 pixels in all. A vertical one
    // of 21 pixels is three columns wide.
    line(10, 50, 60, 50);
    EXPECT_EQ(count(2), 51 * 3);
    EXPECT_EQ(at(30, 49), 2);
    EXPECT_EQ(at(30, 51), 2);
    fill_screen(0);
    line(100, 10, 100, 30);
    EXPECT_EQ(count(2), 21 * 3);
    EXPECT_EQ(at(99, 20), 2);
    EXPECT_EQ(at(101, 20), 2);

    // A thick circle is a band about three pixels wide, with no holes.
    fill_screen(0);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    circle(160, 100, 40);
    int thin = count(2);
    fill_screen(0);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    circle(160, 100, 40);
    // The thick circle must have between 2.5 and 3.5 times the thin circle's pixels, and must
    // cover radius 39 to 41 on the axes.
    EXPECT_GT(count(2), thin * 5 / 2);
    EXPECT_LT(count(2), thin * 7 / 2);
    for (int d = -1; d <= 1; d++) {
        EXPECT_EQ(at(200 + d, 100), 2);
        EXPECT_EQ(at(160, 60 + d), 2);
    }
    // Along each row through the band, its pixels on one side are one run.
    for (int y = 100; y <= 136; y++) {
        int runs = 0;
        for (int x = 160; x <= 202; x++)
            runs += at(x, y) == 2 && at(x - 1, y) != 2;
        EXPECT_EQ(runs, 1) << "row " << y;
    }
}

TEST_F(Graphics, LineEndsAndPenPosition)
{
    setcolor(8);
    moveto(10, 10);
    // lineto ends at (20, 15), then linerel moves by (-5, 10) to (15, 25). Every end point is
    // drawn.
    lineto(20, 15);
    linerel(-5, 10);
    EXPECT_EQ(getx(), 15);
    EXPECT_EQ(gety(), 25);
    EXPECT_EQ(at(10, 10), 8);
    EXPECT_EQ(at(20, 15), 8);
    EXPECT_EQ(at(15, 25), 8);
    fill_screen(0);
    // A line from a point to itself draws that one pixel.
    line(40, 40, 40, 40);
    EXPECT_EQ(count(8), 1);
}

// --- fills

TEST_F(Graphics, EmptyFillPaintsBackgroundAndBarHasNoOutline)
{
    fill_screen(9);
    setcolor(5);
    // EMPTY_FILL paints in the background colour 0, not the fill colour 6, and bar draws no
    // outline in colour 5. The 10..19 square is 100 pixels.
    setfillstyle(EMPTY_FILL, 6);
    bar(10, 10, 19, 19);
    EXPECT_EQ(count(0), 100);
    EXPECT_EQ(count(5), 0);
    setfillstyle(SOLID_FILL, 6);
    // Corners (30,25) and (21,20) give x 21..30 and y 20..25, so 10 × 6 = 60 pixels.
    bar(30, 25, 21, 20);  // corners in either order
    EXPECT_EQ(count(6), 60);
}

TEST_F(Graphics, FillPatternsTileEightByEight)
{
    std::vector<std::vector<uint8_t>> seen;
    // Each predefined pattern must use only the fill colour 7 and the background 0, and repeat
    // every 8 pixels in both directions. It must also be neither empty nor full, and differ from
    // every other pattern.
    for (int pattern = LINE_FILL; pattern <= CLOSE_DOT_FILL; pattern++) {
        fill_screen(9);
        setfillstyle(pattern, 7);
        bar(0, 0, 31, 31);
        std::vector<uint8_t> tile;
        int set = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                uint8_t v = at(x, y);
                ASSERT_TRUE(v == 0 || v == 7) << "pattern " << pattern;
                EXPECT_EQ(v, at(x & 7, y & 7)) << "pattern " << pattern;
                if (x < 8 && y < 8)
                    tile.push_back(v);
                set += v == 7;
            }
        EXPECT_GT(set, 0) << pattern;
        EXPECT_LT(set, 32 * 32) << pattern;
        for (const auto &other : seen)
            EXPECT_NE(tile, other) << "pattern " << pattern << " repeats another";
        seen.push_back(tile);
    }
    // Each byte is one row, with its top bit as the leftmost pixel. Row 0 sets column 0, row 1
    // sets column 7, and row 7 sets all eight. The 16×16 bar holds four tiles of 1 + 1 + 8 pixels,
    // 40 in all.
    const uint8_t user[8] = {0x80, 0x01, 0, 0, 0, 0, 0, 0xFF};
    setfillpattern(user, 4);
    fill_screen(9);
    bar(8, 16, 23, 31);
    EXPECT_EQ(at(8, 16), 4);
    EXPECT_EQ(at(9, 16), 0);
    EXPECT_EQ(at(15, 17), 4);
    EXPECT_EQ(at(16, 17), 0);
    EXPECT_EQ(at(12, 23), 4);
    EXPECT_EQ(count(4), 2 * (2 + 2 + 16));
    int pattern = -1, colour = -1;
    getfillsettings(&pattern, &colour);
    EXPECT_EQ(pattern, USER_FILL);
    EXPECT_EQ(colour, 4);
}

TEST_F(Graphics, FillpolyLeavesTheNotchOfAConcaveShape)
{
    // A U: arms 10 wide, the notch from x 20..60, y 10..49 stays open.
    const int u[16] = {10, 10, 20, 10, 20, 50, 60, 50, 60, 10, 70, 10, 70, 60, 10, 60};
    setcolor(3);
    setfillstyle(SOLID_FILL, 4);
    // The outline is drawn in the drawing colour 3 along vertices and edges, and the interior in
    // 4. The notch between the arms and both outsides stay 0.
    fillpoly(8, u);
    EXPECT_EQ(at(15, 30), 4);  // left arm
    EXPECT_EQ(at(65, 30), 4);  // right arm
    EXPECT_EQ(at(40, 55), 4);  // base
    EXPECT_EQ(at(40, 30), 0);  // notch
    EXPECT_EQ(at(40, 11), 0);
    EXPECT_EQ(at(10, 10), 3);  // outline in the drawing colour
    EXPECT_EQ(at(40, 50), 3);
    EXPECT_EQ(at(70, 60), 3);
    EXPECT_EQ(at(5, 30), 0);
    EXPECT_EQ(at(75, 30), 0);
}

TEST_F(Graphics, FloodfillStopsAtTheBorder)
{
    setcolor(5);
    rectangle(10, 10, 50, 40);
    putpixel(30, 25, 8);  // another colour inside is filled over
    setfillstyle(SOLID_FILL, 9);
    // The rectangle's interior is 39 × 29 pixels. The colour-8 pixel inside is filled over because
    // only colour 5 stops the flood.
    floodfill(20, 20, 5);
    EXPECT_EQ(count(9), 39 * 29);
    EXPECT_EQ(at(30, 25), 9);
    EXPECT_EQ(at(5, 5), 0);
    EXPECT_EQ(at(10, 10), 5);

    // A pattern in the border's own colour must not run away or hang.
    setfillstyle(HATCH_FILL, 5);
    // The flood starts outside the rectangle and covers the rest of the screen. The hatch puts
    // colour 5 at (0,0), while the rectangle's filled interior stays 9.
    floodfill(100, 100, 5);
    EXPECT_EQ(at(30, 25), 9);
    EXPECT_EQ(at(0, 0), 5);
    EXPECT_EQ(at(319, 199) == 5 || at(319, 199) == 0, true);

    fill_screen(0);
    putpixel(7, 7, 5);
    floodfill(7, 7, 5);  // starting on the border does nothing
    EXPECT_EQ(count(5), 1);
}

// --- curves

TEST_F(Graphics, CirclesAndEllipsesAreSymmetric)
{
    // Each ellipse must be symmetric about both axes through the centre, and a circle also about
    // the diagonal, with nothing outside its radii. A radius of 0 still has to reach both ends of
    // the other radius. The centre is checked to stay empty only when both radii are above 2.
    struct Case { int rx, ry; } cases[] = {{20, 20}, {1, 1}, {35, 12}, {7, 30}, {0, 5}, {9, 0}};
    const int cx = 160, cy = 100;
    for (const Case &c : cases) {
        fill_screen(0);
        setcolor(6);
        ellipse(cx, cy, 0, 360, c.rx, c.ry);
        EXPECT_EQ(at(cx + c.rx, cy), 6);
        EXPECT_EQ(at(cx - c.rx, cy), 6);
        EXPECT_EQ(at(cx, cy + c.ry), 6);
        EXPECT_EQ(at(cx, cy - c.ry), 6);
        for (int y = -c.ry - 2; y <= c.ry + 2; y++)
            for (int x = -c.rx - 2; x <= c.rx + 2; x++) {
                ASSERT_EQ(at(cx + x, cy + y), at(cx - x, cy + y)) << c.rx << "x" << c.ry;
                ASSERT_EQ(at(cx + x, cy + y), at(cx + x, cy - y)) << c.rx << "x" << c.ry;
                if (c.rx == c.ry) {
                    ASSERT_EQ(at(cx + x, cy + y), at(cx + y, cy + x));
                }
                if (std::abs(x) > c.rx || std::abs(y) > c.ry) {
                    ASSERT_EQ(at(cx + x, cy + y), 0);
                }
            }
        if (c.rx > 2 && c.ry > 2) {
            EXPECT_EQ(at(cx, cy), 0) << "outline only";
        }
    }
    fill_screen(0);
    // A circle of radius 0 is one pixel.
    circle(cx, cy, 0);
    EXPECT_EQ(count(6), 1);
}

TEST_F(Graphics, ArcsKeepToTheirAngles)
{
    setcolor(1);
    // Angles run counter-clockwise from the positive x axis, with y growing downwards. So 0 to 90
    // is the upper right quarter, and every set pixel must lie at x ≥ 100, y ≤ 100.
    arc(100, 100, 0, 90, 30);  // the upper right quarter
    EXPECT_EQ(at(130, 100), 1);
    EXPECT_EQ(at(100, 70), 1);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (at(x, y)) {
                ASSERT_TRUE(x >= 100 && y <= 100) << x << "," << y;
            }

    fill_screen(0);
    // A start angle above the end angle wraps through 0 and gives the right half: (140,100) is set
    // and (60,100) is not.
    ellipse(100, 100, 270, 90, 40, 20);  // right half, through 0 degrees
    EXPECT_EQ(at(140, 100), 1);
    EXPECT_EQ(at(60, 100), 0);
    EXPECT_EQ(at(100, 120), 1);
}

TEST_F(Graphics, FilledEllipseAndPieSlice)
{
    setcolor(255);
    setfillstyle(SOLID_FILL, 4);
    // The outline in colour 255 reaches radii 10 and 6 and stops there. The filled count must be
    // near π × 10.5 × 6.5, about 214, within 25.
    fillellipse(100, 100, 10, 6);
    EXPECT_EQ(at(100, 100), 4);
    EXPECT_EQ(at(110, 100), 255);
    EXPECT_EQ(at(100, 94), 255);
    EXPECT_EQ(at(111, 100), 0);
    EXPECT_EQ(at(100, 93), 0);
    int filled = count(4) + count(255);
    EXPECT_NEAR(filled, 3.14159 * 10.5 * 6.5, 25);

    fill_screen(0);
    // The pie slice fills the upper right quarter with colour 4 and outlines it in 255 out to
    // (240, 100), the end of the radius at 0 degrees.
    pieslice(200, 100, 0, 90, 40);
    EXPECT_EQ(at(215, 85), 4);   // inside the quarter
    EXPECT_EQ(at(185, 85), 0);   // outside it
    EXPECT_EQ(at(215, 115), 0);
    EXPECT_EQ(at(240, 100), 255);
}

// --- text

TEST_F(Graphics, BitmapTextMetricsFollowTheSize)
{
    // The 8×8 font is scaled by the size, with size 0 drawn like 1, giving cells of 8, 8, 16 and
    // 32 pixels.
    struct Case { int size, cell; } cases[] = {{0, 8}, {1, 8}, {2, 16}, {4, 32}};
    for (const Case &c : cases) {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
        EXPECT_EQ(textwidth("H"), c.cell) << c.size;
        EXPECT_EQ(textheight("H"), c.cell) << c.size;
        EXPECT_EQ(textwidth("Hello"), 5 * c.cell) << c.size;
    }
}

TEST_F(Graphics, DialogGlyphsAreDrawnInsideTheirCell)
{
    struct Case { const char *text; int size; } cases[] = {
        {"\x1e", 1}, {"\x1f", 1}, {"\xc4", 1}, {"H", 1}, {"\x1e", 2}, {"A", 0},
    };
    for (const Case &c : cases) {
        fill_screen(0);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
        setcolor(255);
        // Each glyph may set pixels only inside its square cell, and only in colour 255, leaving
        // the 0 background unpainted.
        outtextxy(40, 60, c.text);
        int cell = textwidth(c.text);
        int inside = 0;
        for (int y = 60; y < 60 + cell; y++)
            for (int x = 40; x < 40 + cell; x++)
                inside += at(x, y) == 255;
        EXPECT_GT(inside, 0) << (int)(unsigned char)c.text[0];
        EXPECT_EQ(inside, count(255)) << "drawn outside the cell";
        EXPECT_EQ(count_not(0), count(255)) << "the background is left alone";
    }
    fill_screen(0);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(0, 0, "\x1e");
    std::vector<uint8_t> up = screen();
    fill_screen(0);
    outtextxy(0, 0, "\x1f");
    EXPECT_NE(up, screen()) << "up and down triangles differ";
}

// The arrow buttons are solid triangles: row by row the glyph widens from
// its tip (30) or narrows towards it (31), with no arrow stem.
TEST_F(Graphics, ArrowButtonGlyphsAreTriangles)
{
    struct Case { const char *text; int direction; } cases[] = {{"\x1e", 1}, {"\x1f", -1}};
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(255);
    for (const Case &c : cases) {
        SCOPED_TRACE((int)(unsigned char)c.text[0]);
        fill_screen(0);
        outtextxy(0, 0, c.text);
        std::vector<int> widths;
        // In each non-empty row, the first and last set pixels must bound exactly n pixels, so the
        // row is one run. Widths must not shrink for direction 1 or grow for direction -1, and
        // must reach at least 6.
        for (int y = 0; y < 8; y++) {
            int first = -1, last = -1, n = 0;
            for (int x = 0; x < 8; x++)
                if (at(x, y) == 255) {
                    if (first < 0)
                        first = x;
                    last = x;
                    n++;
                }
            if (n == 0)
                continue;
            EXPECT_EQ(n, last - first + 1) << "row " << y << " is one solid run";
            widths.push_back(n);
        }
        ASSERT_GE(widths.size(), 3u);
        for (size_t i = 1; i < widths.size(); i++)
            EXPECT_GE((widths[i] - widths[i - 1]) * c.direction, 0) << "row " << i;
        EXPECT_GE(*std::max_element(widths.begin(), widths.end()), 6);
    }
}

TEST_F(Graphics, StrokedFontsScaleWithSize)
{
    int user = installuserfont("TSCR");
    // For each font, sizes 1 to 5 must make the text wider and taller. The drawn text must stay in
    // a box from 2 pixels left of the pen to 2 past its width, and down to 9 rows past its height.
    for (int font : {(int)TRIPLEX_FONT, (int)SMALL_FONT, (int)SANS_SERIF_FONT, (int)GOTHIC_FONT, user}) {
        int last_width = 0, last_height = 0;
        for (int size = 1; size <= 5; size++) {
            settextstyle(font, HORIZ_DIR, size);
            int w = textwidth("Font"), h = textheight("H");
            EXPECT_GT(w, last_width) << font << " size " << size;
            EXPECT_GT(h, last_height) << font << " size " << size;
            last_width = w;
            last_height = h;
            fill_screen(0);
            setcolor(12);
            outtextxy(20, 20, "Font");
            int inside = 0;
            for (int y = 20; y < 20 + h + 9; y++)
                for (int x = 18; x < 22 + w; x++)
                    inside += at(x, y) == 12;
            EXPECT_GT(inside, 0) << font;
            EXPECT_EQ(inside, count(12)) << "font " << font << " size " << size;
        }
        // At size 4 each stroked font must be close to 32 pixels high, the bitmap font's height at
        // that size.
        settextstyle(font, HORIZ_DIR, 4);
        EXPECT_NEAR(textheight("H"), 32, 8) << "size 4 is about the 8x8 font at size 4";
    }
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    // At size 0 the user factors apply, so 2/1 across doubles the width of H to within a pixel.
    // The bitmap font ignores them and stays 8 wide.
    setusercharsize(2, 1, 1, 1);
    int wide = textwidth("H");
    setusercharsize(1, 1, 1, 1);
    EXPECT_NEAR(wide, 2 * textwidth("H"), 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    EXPECT_EQ(textwidth("H"), 8) << "user size leaves the bitmap font at 1";
}

TEST_F(Graphics, OuttextAdvancesThePen)
{
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    moveto(10, 10);
    // At size 2 each character is 16 wide, so "ab" moves the pen from 10 to 42 and leaves y
    // unchanged.
    outtext("ab");
    EXPECT_EQ(getx(), 42);
    EXPECT_EQ(gety(), 10);
}

TEST_F(Graphics, LargestModeRoundTripsAWholeScreenBlock)
{
    closegraph();
    // Mode 4 is 1024×768. Its block needs 4 + 786432 bytes, which imagesize refuses to report, so
    // the buffer is sized here by hand; getimage and putimage must still handle it.
    start(4);
    ASSERT_EQ(display.width, 1024);
    for (int i = 0; i < 1024 * 768; i++)
        display.pixels[i] = (uint8_t)(i ^ (i >> 10));
    std::vector<uint8_t> before = screen();
    std::vector<uint8_t> block(4 + 1024 * 768);
    getimage(0, 0, 1023, 767, block.data());
    cleardevice();
    EXPECT_EQ(count(0), 1024 * 768);
    putimage(0, 0, block.data(), COPY_PUT);
    EXPECT_EQ(screen(), before);
}

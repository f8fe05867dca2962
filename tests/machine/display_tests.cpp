// The display adapter: modes and their framebuffer, the front end's
// open/close hooks, the DAC and its version counters, the retrace wait on
// the machine's clock and the pointer overlay in snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/display.h"
#include "machine/host.h"

// Call counters for the front-end hooks and the fake clock's state. They are kept at file scope so
// the capture-less lambdas installed as hooks can reach them.
static int opened = 0, closed = 0;
static uint32_t fake_now = 0;
static std::vector<uint32_t> sleeps;

class DisplayAdapter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global host hooks are saved here and restored in TearDown, so the counting hooks
        // never outlive the test.
        saved_host = host;
        host = HostHooks();
        host.open_screen = [] { opened++; return true; };
        host.close_screen = [] { closed++; };
        opened = closed = 0;
        display.vga_present = true;
        display.max_mode = 4;
        // Each test starts in text mode with max_mode 4. Leaving a mode set by an earlier test can
        // call close_screen, so closed is zeroed again after the switch.
        display_text_mode();
        closed = 0;
    }
    void TearDown() override
    {
        // Text mode is restored while the counting hooks are still installed, so any close runs
        // against them rather than against the saved front end.
        display_text_mode();
        display_clear_overlay();
        display.vga_present = true;
        display.max_mode = 4;
        host = saved_host;
    }
    HostHooks saved_host;
};

TEST_F(DisplayAdapter, ModesHaveTheirSizes)
{
    struct Case { int mode, width, height; } cases[] = {
        {0, 320, 200}, {1, 640, 400}, {2, 640, 480}, {3, 800, 600}, {4, 1024, 768},
    };
    for (const Case &c : cases) {
        int w = 0, h = 0;
        EXPECT_TRUE(display_mode_size(c.mode, &w, &h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        ASSERT_TRUE(display_set_mode(c.mode));
        EXPECT_EQ(display.width, c.width);
        EXPECT_EQ(display.height, c.height);
        // Writing the buffer's last byte makes an undersized framebuffer show up under a memory
        // checker.
        display.pixels[c.width * c.height - 1] = 1;  // the whole buffer is ours
    }
    // Mode 5 is above max_mode and -1 is below mode 0. The null size pointers are not touched on
    // failure.
    EXPECT_FALSE(display_mode_size(5, nullptr, nullptr));
    EXPECT_FALSE(display_mode_size(-1, nullptr, nullptr));
    EXPECT_FALSE(display_set_mode(5));
}

TEST_F(DisplayAdapter, RefusedModesLeaveTheScreenAlone)
{
    ASSERT_TRUE(display_set_mode(1));
    display.pixels[5] = 9;
    // max_mode caps which modes can be set. A refused mode keeps the current mode and its pixels.
    display.max_mode = 2;
    EXPECT_FALSE(display_set_mode(3));
    EXPECT_EQ(display.mode, 1);
    EXPECT_EQ(display.pixels[5], 9);
    // Without a VGA even mode 0 is refused.
    display.vga_present = false;
    EXPECT_FALSE(display_set_mode(0));
    EXPECT_EQ(display.mode, 1);
}

TEST_F(DisplayAdapter, SetModeClearsPixelsAndKeepsTheDac)
{
    // The DAC entry is written before the mode change and read back after it, so setting a mode
    // must not reset the palette.
    dac_write_entry(7, 1, 2, 3);
    ASSERT_TRUE(display_set_mode(0));
    memset(display.pixels, 44, 320 * 200);
    // Setting the mode already in use still bumps the version and clears the 320×200 buffer.
    uint32_t before = display.version;
    ASSERT_TRUE(display_set_mode(0));
    EXPECT_GT(display.version, before);
    for (int i = 0; i < 320 * 200; i++)
        ASSERT_EQ(display.pixels[i], 0);
    int r, g, b;
    dac_read_entry(7, &r, &g, &b);
    // Packing the three components as decimal digits checks 1, 2 and 3 in one comparison.
    EXPECT_EQ(r * 100 + g * 10 + b, 123);
}

TEST_F(DisplayAdapter, FrontEndSeesTheScreenOpenAndClose)
{
    ASSERT_TRUE(display_set_mode(0));
    // Going from mode 0 to mode 2 reuses the open screen, so open_screen runs once, on leaving
    // text mode.
    ASSERT_TRUE(display_set_mode(2));
    EXPECT_EQ(opened, 1) << "only leaving text mode opens a screen";
    display_text_mode();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(display.pixels, nullptr);
    EXPECT_EQ(display.mode, DISPLAY_TEXT_MODE);
    display_text_mode();
    EXPECT_EQ(closed, 1) << "already in text mode";

    // When open_screen fails, the mode stays text and close_screen is not called for a screen that
    // never opened.
    host.open_screen = [] { opened++; return false; };
    EXPECT_FALSE(display_set_mode(0));
    EXPECT_EQ(display.mode, DISPLAY_TEXT_MODE);
    EXPECT_EQ(closed, 1);
}

TEST_F(DisplayAdapter, DacAccessBumpsBothVersions)
{
    // 768 bytes are 256 DAC entries of three components each. i % 64 keeps every component in the
    // six-bit range.
    uint8_t rgb[768], back[768];
    for (int i = 0; i < 768; i++)
        rgb[i] = (uint8_t)(i % 64);
    uint32_t v = display.version, dv = display.dac_version;
    dac_write_all(rgb);
    EXPECT_GT(display.version, v);
    EXPECT_GT(display.dac_version, dv);
    dac_read_all(back);
    EXPECT_EQ(0, memcmp(rgb, back, 768));

    dv = display.dac_version;
    dac_write_entry(255, 63, 0, 31);
    EXPECT_GT(display.dac_version, dv);
    int r, g, b;
    dac_read_entry(255, &r, &g, &b);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 31);

    dv = display.dac_version;
    dac_read_all(back);
    dac_read_entry(3, &r, &g, &b);
    EXPECT_EQ(display.dac_version, dv) << "reading changes nothing";

    // Indices 256 and -1 are out of range and must change nothing. A component of 69 keeps only
    // its low six bits: 69 & 63 = 5.
    dac_write_entry(256, 1, 1, 1);  // out of range: ignored
    dac_write_entry(-1, 1, 1, 1);
    dac_write_entry(0, 64 + 5, 0, 0);
    dac_read_entry(0, &r, &g, &b);
    EXPECT_EQ(r, 5) << "six bits only";
}

TEST_F(DisplayAdapter, RetraceWaitsForTheNextSeventiethOfASecond)
{
    // Each fake sleep advances fake_now by its length, so the summed sleeps are the time waited.
    // The expected waits end at the next multiple of 1000/70 ms after now, rounded up. From 15 the
    // next is 28.57, so 29 and a wait of 14. From 1000, which is the 70th, the next is 1014.29, so
    // a wait of 15.
    host.now_ms = [] { return fake_now; };
    host.sleep_ms = [](uint32_t ms) { sleeps.push_back(ms); fake_now += ms; };
    struct Case { uint32_t now, wait; } cases[] = {
        {0, 15}, {14, 1}, {15, 14}, {1000, 15}, {999, 1},
    };
    for (const Case &c : cases) {
        sleeps.clear();
        fake_now = c.now;
        display_wait_retrace();
        uint32_t total = 0;
        for (uint32_t s : sleeps)
            total += s;
        EXPECT_EQ(total, c.wait) << "at " << c.now;
    }
}

TEST_F(DisplayAdapter, SnapshotLeavesThePointerOut)
{
    ASSERT_TRUE(display_set_mode(0));
    for (int i = 0; i < 320 * 200; i++)
        display.pixels[i] = (uint8_t)i;
    std::vector<uint8_t> clean(display.pixels, display.pixels + 320 * 200);
    // The cases put the pointer inside the screen, across the bottom-right corner and across the
    // top-left corner.
    struct Case { int x, y; } cases[] = {{100, 50}, {315, 195}, {-3, -2}};
    for (const Case &c : cases) {
        // under keeps what the 8×8 pointer covers, with 0 for the parts off the screen. The
        // pointer is then painted as 255 over the visible part.
        uint8_t under[8 * 8];
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++) {
                int x = c.x + col, y = c.y + row;
                bool on = x >= 0 && x < 320 && y >= 0 && y < 200;
                under[row * 8 + col] = on ? display.pixels[y * 320 + x] : 0;
                if (on)
                    display.pixels[y * 320 + x] = 255;  // the pointer
            }
        // With the saved pixels given as the overlay, the snapshot must show the screen as it was
        // without the pointer.
        display_set_overlay(c.x, c.y, 8, 8, under);
        std::vector<uint8_t> snap(320 * 200);
        display_snapshot_indices(snap.data());
        EXPECT_EQ(snap, clean) << c.x << "," << c.y;
        display_clear_overlay();
        display_snapshot_indices(snap.data());
        EXPECT_NE(snap, clean) << "without the overlay the pointer shows";
        // The framebuffer is reset so the next case starts from the same picture.
        memcpy(display.pixels, clean.data(), clean.size());
    }
}

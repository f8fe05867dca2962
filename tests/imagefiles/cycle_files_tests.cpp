// Colour-cycle side files: the name rule, what is written, and how the
// range read back is checked.
#include <gtest/gtest.h>

#include <string>

#include "imagefiles/cycle_files.h"
#include "palette/cycle.h"
#include "support/e2e.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"

TEST(CycleFileName, ReplacesFromTheFirstDotOfTheName)
{
    // The side name replaces everything from the first dot of the file name with .ccl, and adds it
    // when there is no dot; dots in directory names stay.
    struct Case { const char *image, *side; };
    const Case cases[] = {
        {"pic.gif", "pic.ccl"},
        {"pic.tar.pcx", "pic.ccl"},
        {"pic", "pic.ccl"},
        {"../old.dir/pic.gif", "../old.dir/pic.ccl"},
    };
    for (const Case &c : cases) {
        char out[256];
        cycle_file_name(out, sizeof out, c.image);
        EXPECT_STREQ(out, c.side);
    }
}

// Each test gets its own temporary directory for image and side files.
class CycleFileTest : public UiTest {
protected:
    std::string dir;
    void SetUp() override
    {
        UiTest::SetUp();
        dir = make_temp_dir("ccl");
    }
};

TEST_F(CycleFileTest, WritesHighThenLow)
{
    cycle_start = 16;
    cycle_end = 31;
    std::string image = dir + "/a.gif";
    EXPECT_EQ(write_cycle_file(image.c_str()), 1);
    std::string text;
    ASSERT_TRUE(read_file(dir + "/a.ccl", &text));
    // The high end is written first, then the low end.
    EXPECT_EQ(text, "31 16");
    cycle_start = 0;
    cycle_end = 255;
    read_cycle_file(image.c_str());
    EXPECT_EQ(cycle_start, 16);
    EXPECT_EQ(cycle_end, 31);
}

TEST_F(CycleFileTest, ReadRangeIsChecked)
{
    // start_before and end_before are set before reading; start and end are what must come out.
    struct Case { const char *content; int start_before, end_before, start, end; };
    const Case cases[] = {
        {"2 100", 0, 255, 100, 255},       // high below 3
        {"200 199", 0, 255, 1, 255},       // fewer than three entries
        {nullptr, 0, 255, 1, 255},         // no file: the start values are checked too
        {"300 0", 5, 9, 1, 255},
        {"50 10", 0, 255, 10, 50},
        {"99999999999 -7", 0, 255, 1, 255},
        {"junk", 20, 40, 20, 40},
        {"60", 20, 40, 20, 60},
        {"", 20, 40, 20, 40},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case uses its own image name, so no side file from an earlier case gets read.
        std::string image = dir + "/c" + std::to_string(n++) + ".pcx";
        if (c.content) {
            std::string side = image.substr(0, image.size() - 4) + ".ccl";
            ASSERT_TRUE(write_file(side, c.content));
        }
        cycle_start = (int16_t)c.start_before;
        cycle_end = (int16_t)c.end_before;
        // read_cycle_file reports 1 even when the side file is missing or malformed.
        EXPECT_EQ(read_cycle_file(image.c_str()), 1);
        EXPECT_EQ(cycle_start, c.start) << (c.content ? c.content : "(none)");
        EXPECT_EQ(cycle_end, c.end) << (c.content ? c.content : "(none)");
    }
}

TEST_F(CycleFileTest, UnwritableSideFileIsReported)
{
    start_mode(2);
    // Enter dismisses the error message; write_cycle_file still returns 1.
    script_key(13, 10);   // Enter acknowledges "Error saving color"
    std::string image = dir + "/no/such/dir/a.gif";
    EXPECT_EQ(write_cycle_file(image.c_str()), 1);
    EXPECT_TRUE(script_done());
}

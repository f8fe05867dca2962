// The image information window: blend choice, resolutions up to the
// highest mode, the screen it leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/settings.h"
#include "imagefiles/image_info.h"
#include "imagefiles/placement.h"
#include "machine/display.h"
#include "palette/dac.h"
#include "support/image_files.h"
#include "support/ui_fixture.h"
#include "ui/pointer.h"

// SetUp saves highest_mode and TearDown puts it back, since tests lower or raise it; each test
// starts in mode 2 with the window prepared for a 320 x 200 pic.gif over the test pattern.
class ImageInfoTest : public UiTest {
protected:
    int16_t kept_highest = 0;
    void SetUp() override
    {
        UiTest::SetUp();
        kept_highest = highest_mode;
        start_mode(2);
        current_mode = 2;
        image_info_prepare("pic.gif", 320, 200);
        paint_test_pattern();
    }
    void TearDown() override
    {
        highest_mode = kept_highest;
        UiTest::TearDown();
    }
};

TEST_F(ImageInfoTest, BlendChoiceAndWhatTheScreenKeeps)
{
    // blend_button -1 presses no blend button, leaving the default Clear; answer 0 gives result 1
    // and answer 1 gives 0. Only Clear with answer 0 blanks the screen; a cancelled Clear leaves
    // it as it was.
    struct Case { int blend_button; int answer; int result; int blend; bool cleared; };
    const Case cases[] = {
        {-1, 0, 1, BLEND_CLEAR, true},
        {2, 0, 1, BLEND_OVERLAY, false},
        {3, 0, 1, BLEND_AVERAGE, false},
        {2, 1, 0, BLEND_OVERLAY, false},
        {-1, 1, 0, BLEND_CLEAR, false},
    };
    for (const Case &c : cases) {
        paint_test_pattern();
        std::vector<uint8_t> before = screen_pixels();
        image_info_prepare("pic.gif", 320, 200);
        if (c.blend_button >= 0)
            answer_image_info(c.blend_button);
        answer_image_info(c.answer);
        EXPECT_EQ(image_info_window(320, 200), c.result);
        EXPECT_TRUE(script_done());
        pointer_hide();
        EXPECT_EQ(placement.blend_mode, c.blend);
        std::vector<uint8_t> after = screen_pixels();
        if (c.cleared)
            EXPECT_EQ(after, std::vector<uint8_t>(after.size(), 0));
        else
            EXPECT_EQ(after, before);
        // Drops any answers left over so they cannot reach the next case.
        script_clear();
    }
}

TEST_F(ImageInfoTest, ResolutionsStopAtTheHighestMode)
{
    highest_mode = 2;
    answer_image_info(8);   // where "800x600" would be: nothing there
    answer_image_info(1);
    EXPECT_EQ(image_info_window(320, 200), 0);
    EXPECT_TRUE(script_done());
    // Still the 640-wide mode 2, and no mode recorded as chosen.
    EXPECT_EQ(display.width, 640);
    EXPECT_EQ(image_info.mode_chosen, 0);
}

TEST_F(ImageInfoTest, ChoosingAResolutionSwitchesModeKeepingThePalette)
{
    highest_mode = 4;
    Palette before;
    read_dac_palette(before);
    placement.blend_mode = BLEND_OVERLAY;
    // Overlay pressed, then the 800-wide resolution: the new mode resets the blend to Clear, and
    // the DAC must come through the switch unchanged.
    answer_image_info(2);
    answer_image_info(8);
    EXPECT_EQ(image_info_window(320, 200), 1);
    EXPECT_EQ(display.width, 800);
    EXPECT_EQ(max_x, 799);
    EXPECT_EQ(placement.blend_mode, BLEND_CLEAR);
    EXPECT_EQ(image_info.mode_chosen, 1);
    EXPECT_EQ(image_info.chosen_mode, 3);
    Palette after;
    read_dac_palette(after);
    EXPECT_EQ(memcmp(before.rgb, after.rgb, 768), 0);
}

// Line measure and calibration: the length shown for a line picked with the
// mouse, in pixels until calibrated and in reference lines after, and the
// unit a calibration leaves. The window's text is checked by comparing the
// screen with the same window shown with the expected lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "paint/line_measure.h"
#include "support/ui_fixture.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

namespace {

std::vector<uint8_t> shown;
void take_shot() { shown = screen_pixels(); }

struct Line {
    int x1, y1, x2, y2;
};

class LineMeasureTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        start_mode(2);
        cleardevice();
        unit_length = 1.0f;
        shown.clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(script_done()) << script_steps_left() << " input steps were not used";
        UiTest::TearDown();
    }
    void pick(const Line &l)
    {
        script_click(l.x1, l.y1, 0, 20);
        script_move((l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2 + 1, 12);
        script_click(l.x2, l.y2, 0, 12);
    }
    // The screen while the information window shows these lines.
    std::vector<uint8_t> window_of(const std::string &ends, const std::string &result)
    {
        script_probe(take_shot, 30);
        script_key(KEY_ENTER, 5);
        info_window("The distance from", ends.c_str(), result.c_str());
        return shown;
    }
    // Picks the line, shows the window, and gives back the screen seen.
    std::vector<uint8_t> seen_for(int (*operation)(), const Line &l, bool then_leave)
    {
        pick(l);
        script_probe(take_shot, 30);
        script_key(KEY_ENTER, 5);
        if (then_leave)
            script_click(300, 300, 1, 20);
        EXPECT_EQ(operation(), 1);
        std::vector<uint8_t> seen = shown;
        EXPECT_FALSE(seen.empty()) << "no window was shown";
        return seen;
    }
};

TEST_F(LineMeasureTest, LengthsInPixelsCountTheEndPixels)
{
    struct Case {
        Line line;
        const char *ends, *result;
    } cases[] = {
        {{0, 10, 9, 10}, "0,10 x 9,10", "is 10.000000"},
        {{0, 0, 3, 4}, "0,0 x 3,4", "is 6.000000"},
        {{200, 150, 200, 150}, "200,150 x 200,150", "is 1.000000"},
        {{300, 100, 100, 200}, "300,100 x 100,200", "is 224.606796"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> seen = seen_for(line_measure, c.line, true);
        EXPECT_TRUE(seen == window_of(c.ends, c.result)) << "expected " << c.result;
        pointer_hide();
        EXPECT_TRUE(screen_pixels() == std::vector<uint8_t>(640 * 480, 0)) << "the line stayed";
    }
}

TEST_F(LineMeasureTest, CalibratedUnitIsTheReferenceLine)
{
    std::vector<uint8_t> seen = seen_for(calibrate, {10, 100, 60, 100}, false);
    EXPECT_TRUE(seen == window_of("10,100 x 60,100", "is 1"));
    EXPECT_FLOAT_EQ(unit_length, 50.0f);
    struct Case {
        Line line;
        const char *ends, *result;
    } cases[] = {
        {{10, 200, 110, 200}, "10,200 x 110,200", "is 3.000000"},
        {{10, 100, 60, 100}, "10,100 x 60,100", "is 2.000000"},
        {{0, 0, 30, 40}, "0,0 x 30,40", "is 2.000000"},
    };
    for (const Case &c : cases) {
        seen = seen_for(line_measure, c.line, true);
        EXPECT_TRUE(seen == window_of(c.ends, c.result)) << "expected " << c.result;
    }
}

TEST_F(LineMeasureTest, ShortReferenceLeavesTheUnitAtOnePixel)
{
    unit_length = 7.0f;
    seen_for(calibrate, {40, 40, 40, 40}, false);
    EXPECT_FLOAT_EQ(unit_length, 1.0f);
}

TEST_F(LineMeasureTest, CancelledPickShowsNothingAndKeepsTheUnit)
{
    unit_length = 12.5f;
    script_click(100, 100, 1, 20);
    EXPECT_EQ(calibrate(), 1);
    EXPECT_FLOAT_EQ(unit_length, 12.5f);
    script_click(100, 100, 0, 20);     // a first end, then the line dropped
    script_move(150, 150, 12);
    script_click(150, 150, 1, 12);
    script_click(150, 150, 1, 12);     // then leaves
    EXPECT_EQ(line_measure(), 1);
    pointer_hide();
    EXPECT_TRUE(screen_pixels() == std::vector<uint8_t>(640 * 480, 0));
}

}  // namespace

// "Line Mes" and "Calbrate": the length of a line picked with rubber_line,
// in units of the last reference line (one pixel until one is drawn). A
// line is counted by the pixels it spans, so a reference line measures 2.
#include "paint/line_measure.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "paint/paint_settings.h"
#include "ui/dialogs.h"

float unit_length = 1.0f;

static float line_length(int x1, int y1, int x2, int y2)
{
    float dx = (float)std::abs(x2 - x1);
    float dy = (float)std::abs(y2 - y1);
    float squares = dx * dx + dy * dy;
    return (float)std::sqrt((double)squares);
}

int line_measure()
{
    int16_t x1, y1, x2, y2;
    while (rubber_line(&x1, &y1, &x2, &y2) == 1) {
        float r = line_length(x1, y1, x2, y2) / unit_length + 1.0f;
        char ends[48], result[48];
        snprintf(ends, sizeof ends, "%d,%d x %d,%d", x1, y1, x2, y2);
        snprintf(result, sizeof result, "is %f", r);
        info_window("The distance from", ends, result);
    }
    return 1;
}

int calibrate()
{
    int16_t x1, y1, x2, y2;
    if (rubber_line(&x1, &y1, &x2, &y2) == 0)
        return 1;
    unit_length = line_length(x1, y1, x2, y2);
    if (unit_length < 1.0f)
        unit_length = 1.0f;
    char ends[48];
    snprintf(ends, sizeof ends, "%d,%d x %d,%d", x1, y1, x2, y2);
    info_window("The distance from", ends, "is 1");
    return 1;
}

// Message reading for the end-to-end tests: see messages.h.
#include "support/messages.h"

#include <cstring>

#include "base/settings.h"
#include "machine/display.h"
#include "machine/graphics.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

static int mode_of(const PgmImage &dump)
{
    // The row index is the mode number given to display_set_mode; for example, a 640x480 dump
    // gives mode 2, the same mode that start_mode(2) sets.
    static const int sizes[5][2] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
    for (int m = 0; m < 5; m++)
        if (sizes[m][0] == dump.width && sizes[m][1] == dump.height)
            return m;
    return -1;
}

// A black screen of the dump's size with the interface text style.
static bool blank_screen_like(const PgmImage &dump)
{
    int mode = mode_of(dump);
    // A dump whose size is not in the table, or a mode that cannot be set, makes the comparison
    // fail with a message instead of drawing.
    if (mode < 0 || !display_set_mode(mode))
        return false;
    max_x = (int16_t)(dump.width - 1);
    max_y = (int16_t)(dump.height - 1);
    // hires_shift follows the fixture's rule: a width of 640 gives max_x 639, so the shift is 1,
    // while 320 gives 319, so the shift is 0.
    hires_shift = max_x > 320 ? 1 : 0;
    set_ui_text_style();
    // The black background means that only the freshly drawn text is lit at 255.
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, max_x, max_y);
    return true;
}

// Pixels lit (255) in one and not the other within the rectangle; the
// first such pixel in *at_x, *at_y.
static long lit_differences(const PgmImage &dump, int x1, int y1, int x2, int y2, int *at_x, int *at_y)
{
    long wrong = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if ((dump.at(x, y) == 255) != (display.pixels[y * display.width + x] == 255)) {
                // The scan is in row order, so the reported position is the topmost, then
                // leftmost, differing pixel.
                if (!wrong)
                    *at_x = x, *at_y = y;
                wrong++;
            }
    return wrong;
}

::testing::AssertionResult text_shown(const PgmImage &dump, int row, int column, const char *text)
{
    if (!blank_screen_like(dump))
        return ::testing::AssertionFailure() << "no screen mode of " << dump.width << "x" << dump.height;
    text_at(row, column, text);
    int x = -1, y = -1;
    // The rectangle covers exactly one text row and the text's own cells. For example, with
    // 8-pixel cells, row 9, column 3 and "abc" give x 24..47 and y 72..79.
    long wrong = lit_differences(dump, column * cell_width, row * cell_height,
                                 (column + (int)strlen(text)) * cell_width - 1,
                                 (row + 1) * cell_height - 1, &x, &y);
    // display_text_mode is called on both outcomes, after the comparison and before returning.
    display_text_mode();
    if (!wrong)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " does not read \"" << text << "\": " << wrong
                                         << " pixels differ, the first at (" << x << ", " << y << ")";
}

::testing::AssertionResult message_shown(const PgmImage &dump, const char *line1,
                                         const char *line2, const char *line3, int first_row)
{
    if (!blank_screen_like(dump))
        return ::testing::AssertionFailure() << "no screen mode of " << dump.width << "x" << dump.height;
    const char *lines[3] = {line1, line2, line3};
    for (int i = 0; i < 3; i++)
        text_at(first_row + i, (42 - (int)strlen(lines[i])) / 2, lines[i]);
    // The window's inside, within the text rows.
    int s = hires_shift;
    // The edges are given in 320-wide units, scaled by the shift and inset by 2 pixels: 78..247 at
    // a shift of 0, and 154..496 at a shift of 1.
    int x1 = (76 << s) + 2, x2 = (249 << s) - 2;
    // Three text rows are compared; INFO_FIRST_ROW 9 with 8-pixel cells covers y 72..95.
    int y1 = first_row * cell_height, y2 = (first_row + 3) * cell_height - 1;
    int first_x = -1, first_y = -1;
    long wrong = lit_differences(dump, x1, y1, x2, y2, &first_x, &first_y);
    display_text_mode();
    if (!wrong)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window does not read \"" << line1 << "\" / \""
                                         << line2 << "\" / \"" << line3 << "\": " << wrong
                                         << " pixels differ, the first at (" << first_x << ", "
                                         << first_y << ")";
}

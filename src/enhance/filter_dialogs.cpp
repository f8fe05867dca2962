// The two dialogs of the Filters submenu: the Custom kernel editor and
// "Adjust Boost Level".
//
// Both use arrow buttons that repeat every 150 ms while the left button is
// held on them. The custom kernel keeps its edits whether the dialog ends
// with DONE (which then runs the filter) or CANCEL; the boost changes only
// on DONE.
#include <cstdio>

#include "enhance/filters.h"
#include "machine/graphics.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"



// Draws the nine kernel entries as a 3 x 3 grid: entry k sits at text row 7 + 3 * (k / 3), column
// 10 + 4 * (k % 3), so entry 5 lands at row 10, column 18. Each cell is cleared three wide first
// so a shorter number leaves no old digit behind.
static void show_kernel()
{
    char text[8];
    setfillstyle(EMPTY_FILL, 0);
    for (int k = 0; k < 9; k++) {
        int row = 7 + 3 * (k / 3), col = 10 + 4 * (k % 3);
        clear_cells(row, col, 3);
        snprintf(text, sizeof text, "%-3d", custom_kernel[k]);
        text_at(row, col, text);
    }
}

int filter_custom()
{
    Button arrows[18];
    Button done = {0, 0, 0, 0, 13, 25, " DONE ", 1, 3};
    Button cancel = {0, 0, 0, 0, 15, 24, " CANCEL ", 0, 3};
    int s = hires_shift;

    pointer_hide();
    if (wopen(65, 50, 257, 125, 1, 1) < 0)
        return 0;
    setcolor(255);
    rectangle(67 << s, 52 << s, 170 << s, 123 << s);
    setcolor(draw_colour);
    text_at(7, 22, "Select the");
    text_at(8, 22, "Filter to");
    text_at(9, 24, "apply");
    for (int k = 0; k < 9; k++) {
        int r = k / 3, c = k % 3;
        // Arrow 2k raises entry k by 1 and arrow 2k + 1 lowers it, both under that entry's cell;
        // the press loop relies on this order to find the entry as i / 2.
        arrows[2 * k] = Button{0, 0, 0, 0, (int16_t)(8 + 3 * r), (int16_t)(11 + 4 * c), "", 1, 5};
        arrows[2 * k + 1] = Button{0, 0, 0, 0, (int16_t)(9 + 3 * r), (int16_t)(11 + 4 * c), "", -1, 6};
        button_layout(&arrows[2 * k]);
        button_draw(&arrows[2 * k]);
        button_layout(&arrows[2 * k + 1]);
        button_draw(&arrows[2 * k + 1]);
    }
    button_show(&done);
    button_show(&cancel);
    show_kernel();
    flush_input();
    pointer_show();

    int i;
    // dialog_press gives an arrow index while an arrow is pressed and a negative code for DONE or
    // CANCEL, which ends the loop with that code in i.
    while ((i = dialog_press(arrows, 18, &done, &cancel)) >= 0) {
        int k = i / 2;
        do {
            // A step that would leave -99..99 is skipped rather than clamped, so the entry stays
            // the same and still fits int8_t and the three-cell field.
            int v = custom_kernel[k] + arrows[i].value;
            if (v <= 99 && v >= -99) {
                custom_kernel[k] = (int8_t)v;
                pointer_hide();
                show_kernel();
                pointer_show();
            }
        } while (arrow_still_held());
    }
    int run = i == DIALOG_DONE;
    pointer_hide();
    wclose();
    pointer_show();
    if (run)
        run_custom_kernel();
    return run;
}

static void show_boost(float v)
{
    char text[16];
    setfillstyle(EMPTY_FILL, 0);
    clear_cells(10, 21, 5);
    // One decimal, left-aligned; the five cleared cells hold the widest value, such as "-9.1".
    snprintf(text, sizeof text, "%-2.1f", v);
    text_at(10, 21, text);
}

int adjust_boost()
{
    Button arrows[2] = {{0, 0, 0, 0, 11, 21, "", 1, 5}, {0, 0, 0, 0, 12, 21, "", -1, 6}};
    Button done = {0, 0, 0, 0, 14, 13, " DONE ", 1, 3};
    Button cancel = {0, 0, 0, 0, 14, 23, " CANCEL ", 0, 3};
    float v = boost_factor;

    pointer_hide();
    if (wopen(80, 53, 235, 117, 1, 1) < 0)
        return 0;
    text_at(7, 11, "Adjust Boost Level");
    text_at(10, 13, "Boost:");
    for (Button &b : arrows) {
        button_layout(&b);
        button_draw(&b);
    }
    button_show(&done);
    button_show(&cancel);
    show_boost(v);
    flush_input();
    pointer_show();

    int i;
    while ((i = dialog_press(arrows, 2, &done, &cancel)) >= 0) {
        do {
            // Index 0 is the up arrow and 1 the down arrow, matching the array; the limits of the
            // range live in boost_step_up and boost_step_down.
            v = i == 0 ? boost_step_up(v) : boost_step_down(v);
            pointer_hide();
            show_boost(v);
            pointer_show();
        } while (arrow_still_held());
    }
    int result = i == DIALOG_DONE;
    if (result)
        boost_factor = v;
    pointer_hide();
    wclose();
    pointer_show();
    return result;
}

// "Adjust Clip Values": sets L_CLIP and H_CLIP for the contrast stretches.
//
// Each value has arrows of 1 and of 10 that repeat every 150 ms while the
// left button is held on them, within 1..999. DONE keeps the new values,
// CANCEL the old ones. Low above high is allowed here; the stretches refuse
// a range they cannot use.
#include <cstdio>

#include "enhance/stretch.h"
#include "machine/graphics.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"


struct ClipArrow {
    int16_t row, col;
    int16_t kind;       // 5 up, 6 down
    int16_t high;       // 0 low value, 1 high value
    int16_t step;       // signed
    int16_t limit;      // the step is taken while the value is below (up) or above (down) it
};

static const ClipArrow clip_arrows[8] = {
    {11, 12, 5, 0, 1, 999}, {12, 12, 6, 0, -1, 1}, {11, 14, 5, 0, 10, 990}, {12, 14, 6, 0, -10, 10},
    {11, 21, 5, 1, 1, 999}, {12, 21, 6, 1, -1, 1}, {11, 23, 5, 1, 10, 990}, {12, 23, 6, 1, -10, 10},
};


static void show_clips(int low, int high)
{
    char text[8];
    setfillstyle(EMPTY_FILL, 0);
    clear_cells(10, 14, 4);
    snprintf(text, sizeof text, "%-3d", low);
    text_at(10, 14, text);
    clear_cells(10, 23, 3);
    snprintf(text, sizeof text, "%-3d", high);
    text_at(10, 23, text);
}

int adjust_clip()
{
    int values[2] = {L_CLIP, H_CLIP};
    Button arrows[8];
    Button done = {0, 0, 0, 0, 14, 11, " DONE ", 1, 3};
    Button cancel = {0, 0, 0, 0, 14, 23, " CANCEL ", 0, 3};

    pointer_hide();
    if (wopen(60, 50, 255, 122, 1, 1) < 0)
        return 0;
    text_at(7, 11, "Adjust Clip Values");
    text_at(9, 13, "LOW      HIGH");
    for (int i = 0; i < 8; i++) {
        arrows[i] = Button{0, 0, 0, 0, clip_arrows[i].row, clip_arrows[i].col, "", clip_arrows[i].step,
                           (uint16_t)clip_arrows[i].kind};
        button_layout(&arrows[i]);
        button_draw(&arrows[i]);
    }
    button_show(&done);
    button_show(&cancel);
    show_clips(values[0], values[1]);
    flush_input();
    pointer_show();

    int i;
    while ((i = dialog_press(arrows, 8, &done, &cancel)) >= 0) {
        const ClipArrow &a = clip_arrows[i];
        int &v = values[a.high];
        do {
            if (a.step > 0 ? v < a.limit : v > a.limit) {
                v += a.step;
                pointer_hide();
                show_clips(values[0], values[1]);
                pointer_show();
            }
        } while (arrow_still_held());
    }
    int result = i == DIALOG_DONE;
    if (result) {
        L_CLIP = (int16_t)values[0];
        H_CLIP = (int16_t)values[1];
    }
    pointer_hide();
    wclose();
    pointer_show();
    return result;
}

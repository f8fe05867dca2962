// The image information window: shows the picture's name and size and the
// current resolution, and lets the user pick the blend mode (Overlay,
// Average, Clear), switch to another resolution (which also means Clear and
// go), go on with CONTINUE or give up with CANCEL. Only resolutions up to
// highest_mode are offered. With Clear and a go-ahead the screen is cleared
// (or freshly set to the chosen mode, keeping the palette) before drawing.
#include "imagefiles/image_info.h"

#include <cstdio>
#include <cstring>

#include "base/settings.h"
#include "imagefiles/placement.h"
#include "machine/graphics.h"
#include "palette/dac.h"
#include "storage/region_store.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/video_mode.h"

ImageInfo image_info = {};

static const char *const mode_names[5] = {
    "320x200", "640x400", "640x480", "800x600", "1024x768",
};

static const Button info_template[10] = {
    {0, 0, 0, 0, 19, 15, "CONTINUE", 1, 3},
    {0, 0, 0, 0, 19, 25, "CANCEL", 0, 3},
    {0, 0, 0, 0, 9, 18, "Overlay", BLEND_OVERLAY, 1},
    {0, 0, 0, 0, 10, 18, "Average", BLEND_AVERAGE, 1},
    {0, 0, 0, 0, 11, 18, "Clear", BLEND_CLEAR, 1},
    {0, 0, 0, 0, 15, 14, "320x200", 0, 1},
    {0, 0, 0, 0, 15, 24, "640x400", 1, 1},
    {0, 0, 0, 0, 16, 14, "640x480", 2, 1},
    {0, 0, 0, 0, 16, 24, "800x600", 3, 1},
    {0, 0, 0, 0, 17, 17, "1024x768", 4, 1},
};

void image_info_prepare(const char *file_name, int width, int height)
{
    // A path given from outside the picker (the command line, a dropped
    // file) is shown as the picker would show that file: its name alone.
    const char *slash = strrchr(file_name, '/');
    snprintf(image_info.file_name, sizeof image_info.file_name, "%s", slash ? slash + 1 : file_name);
    image_info.width = (int16_t)width;
    image_info.height = (int16_t)height;
    placement.blend_mode = BLEND_CLEAR;
}

// The number of controls shown: the resolutions stop at highest_mode; a
// highest mode that was never configured offers all of them.
static int shown_controls()
{
    if (highest_mode < 0 || highest_mode > 4)
        return 10;
    return 6 + highest_mode;
}

// Names longer than the window is wide (16 cells) are shown cut, with a '~'
// at the end, so the text stays inside the saved rectangle.
static void show_name(int row)
{
    char text[20], name[300];
    utf8_to_cp437(image_info.file_name, name, (int)sizeof name);
    int len = (int)strlen(name);
    if (len > 16) {
        memcpy(text, name, 15);
        text[15] = '~';
        text[16] = '\0';
    } else {
        memcpy(text, name, len + 1);
    }
    len = (int)strlen(text);
    text_at(row, 20 - len / 2, text);
}

static void mark_blend(Button *controls, int chosen)
{
    int s = hires_shift;
    setfillstyle(SOLID_FILL, 0);
    for (int i = 2; i <= 4; i++) {
        const Button &b = controls[i];
        bar(b.x1 + 2 * s + 1, b.y1 + 2 * s + 1, b.x2 - 2 * s - 1, b.y2 - 2 * s - 1);
    }
    radio_mark(controls[chosen].x1, controls[chosen].y1);
}

int image_info_window(int width, int height)
{
    int s = hires_shift;
    Button controls[10];
    memcpy(controls, info_template, sizeof controls);
    int shown = shown_controls();

    pointer_hide();
    if (!big_save(92 << s, 10, 242 << s, 160 << s)) {
        pointer_show();
        return 0;
    }
    setfillstyle(SOLID_FILL, 0);
    bar(92 << s, 10, 242 << s, 160 << s);
    setcolor(255);
    rectangle(92 << s, 10, 242 << s, 160 << s);
    setcolor(draw_colour);

    for (int i = 0; i < shown; i++)
        button_show(&controls[i]);
    radio_mark(controls[4].x1, controls[4].y1);

    char line[48];
    snprintf(line, sizeof line, "\xC4\xC4\xC4\xC4\xC4 SCREEN \xC4\xC4\xC4\xC4\xC4");
    text_at(6, 12, line);
    text_at(2, 13, "IMAGE INFORMATION");
    show_name(3);
    snprintf(line, sizeof line, "%d x %d", width, height);
    text_at(4, 16, line);
    text_at(12, 12, "\xC4\xC4\xC4 RESOLUTION \xC4\xC4\xC4");
    int mode = current_mode >= 0 && current_mode <= 4 ? current_mode : 0;
    text_at(13, 17, mode_names[mode]);

    image_info.mode_chosen = 0;
    flush_input();
    mouse_move_to(controls[0].x2 + 3, controls[0].y1 + 2);
    pointer_show();

    int result = -1;
    while (result < 0) {
        pointer_track();
        int count, x, y;
        mouse_buttons(0, &count, &x, &y);
        if (count == 0)
            continue;
        for (int i = 0; i < shown && result < 0; i++) {
            Button *b = &controls[i];
            if (!button_hit(b, x, y))
                continue;
            pointer_hide();
            if (i == 0 || i == 1) {
                if (button_press(b))
                    result = b->value;
            } else if (i <= 4) {
                placement.blend_mode = b->value;
                mark_blend(controls, i);
            } else {
                placement.blend_mode = BLEND_CLEAR;
                image_info.mode_chosen = 1;
                image_info.chosen_mode = b->value;
                result = 1;
            }
            pointer_show();
        }
    }

    pointer_hide();
    if (!(placement.blend_mode == BLEND_CLEAR && result == 1))
        big_copy(92 << s, 10);
    big_free();

    if (image_info.mode_chosen && result == 1) {
        Palette kept;
        read_dac_palette(kept);
        set_video_mode(image_info.chosen_mode);
        write_dac_palette(kept);
        placement.blend_mode = BLEND_CLEAR;
    } else if (placement.blend_mode == BLEND_CLEAR && result == 1) {
        cleardevice();
    }
    return result;
}

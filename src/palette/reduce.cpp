// "Reduce" and "Make 16" .. "Make 128": fewer colours, same picture.
//
// Reduce merges entries whose colours are near each other: it runs R passes
// with a tolerance that shrinks from R to 1, and each entry that finds a
// near entry above it gives its pixels to that entry and moves half way
// towards its colour (which matters only to later passes). The user then
// sees how many colours are left and may refuse.
//
// Make N averages fixed groups of 256 / N neighbouring entries, shows the
// averages in place and, once accepted, packs them into the first N entries
// and moves every pixel to its group's entry.
#include "palette/reduce.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "storage/region_store.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

enum { ROW_BYTES = 1030, REDUCE_MAX = 32 };

int16_t reduce_value = 1;

void remap_screen_rows(const uint8_t table[256], uint8_t *row, uint8_t used[256])
{
    int w = max_x + 1;
    if (used)
        memset(used, 0, 256);
    setwritemode(XOR_PUT);
    for (int y = 0; y <= max_y; y++) {
        getimage(0, y, max_x, y, row);
        line(0, y, max_x, y);
        uint8_t *p = row + 4;
        for (int x = 0; x < w; x++) {
            p[x] = table[p[x]];
            if (used)
                used[p[x]] = 1;
        }
        putimage(0, y, row, COPY_PUT);
    }
    setwritemode(COPY_PUT);
}

static void show_reduce_value(int v)
{
    char text[8];
    setfillstyle(EMPTY_FILL, 0);
    clear_cells(10, 23, 5);
    snprintf(text, sizeof text, "%-2d", v);
    text_at(10, 23, text);
}


int ask_reduce_value()
{
    Button arrows[2] = {{0, 0, 0, 0, 11, 23, "", 1, 5}, {0, 0, 0, 0, 12, 23, "", -1, 6}};
    Button done = {0, 0, 0, 0, 14, 13, " DONE ", 1, 3};
    Button cancel = {0, 0, 0, 0, 14, 23, " CANCEL ", 0, 3};
    int v = reduce_value;

    pointer_hide();
    if (wopen(80, 53, 235, 117, 1, 1) < 0) {
        pointer_show();
        return 0;
    }
    text_at(7, 14, "Reduce Value");
    text_at(10, 14, "Reduce:");
    for (Button &b : arrows) {
        button_layout(&b);
        button_draw(&b);
    }
    button_show(&done);
    button_show(&cancel);
    show_reduce_value(v);
    flush_input();
    pointer_show();

    int i;
    while ((i = dialog_press(arrows, 2, &done, &cancel)) >= 0) {
        do {
            if (i == 0 && v < REDUCE_MAX)
                v++;
            else if (i == 1 && v > 1)
                v--;
            pointer_hide();
            show_reduce_value(v);
            pointer_show();
        } while (arrow_still_held());
    }
    int result = i == DIALOG_DONE;
    if (result)
        reduce_value = (int16_t)v;
    pointer_hide();
    wclose();
    pointer_show();
    return result;
}

static bool near_component(int a, int b, int t)
{
    return b - t <= a && a <= b + t - 1;
}

static bool near_colour(const uint8_t a[3], const uint8_t b[3], int t)
{
    return near_component(a[0], b[0], t) && near_component(a[1], b[1], t) &&
           near_component(a[2], b[2], t);
}

// Merges near colours reduce_value times over, remaps the screen and asks
// whether to keep the result; NO puts the saved screen and palette back.
static void reduce_and_ask(uint8_t *row, Palette *p, Palette *q, Palette *undo)
{
    restore_image_colours();
    read_dac_palette(*p);
    *q = *p;
    *undo = *p;

    uint8_t table[256];
    for (int v = 0; v < 256; v++)
        table[v] = (uint8_t)v;
    int passes = reduce_value;
    for (int pass = 0; pass < passes; pass++) {
        int t = passes - pass;
        for (int i = 0; i < 256; i++) {
            for (int j = 255; j > i; j--) {
                if (!near_colour(p->rgb[i], p->rgb[j], t))
                    continue;
                table[i] = (uint8_t)j;
                for (int c = 0; c < 3; c++) {
                    int a = p->rgb[i][c], b = p->rgb[j][c];
                    q->rgb[i][c] = (uint8_t)(a + (b - a) / 2);
                }
                memcpy(p->rgb[i], q->rgb[i], 3);
                break;
            }
        }
    }
    write_dac_palette(*q);
    setcolor(255);
    uint8_t used[256];
    remap_screen_rows(table, row, used);
    setcolor(draw_colour);
    guard_ui_colours();

    int n = 0;
    for (int v = 1; v < 256; v++)
        n += used[v];
    char line1[32];
    snprintf(line1, sizeof line1, "Reduced to %d colors", n);
    if (!ask_yes_no(line1, "Keep the changes", "you made?")) {
        pointer_hide();
        big_copy(0, 0);
        write_dac_palette(*undo);
        guard_ui_colours();
    }
}

int reduce_colours()
{
    if (!ask_reduce_value())
        return 1;
    uint8_t *row = (uint8_t *)far_alloc(ROW_BYTES);
    uint8_t *row2 = (uint8_t *)far_alloc(ROW_BYTES);
    Palette *p = (Palette *)far_alloc(800);
    Palette *q = (Palette *)far_alloc(800);
    Palette *undo = (Palette *)far_alloc(800);
    if (!row || !row2 || !p || !q || !undo)
        fatal_exit("ALLOC error in realign");

    flush_input();
    pointer_hide();
    // Without the whole screen put aside there is no way back: nothing runs.
    if (big_save(0, 0, max_x, max_y)) {
        reduce_and_ask(row, p, q, undo);
        big_free();
    }
    far_free(undo);
    far_free(q);
    far_free(p);
    far_free(row2);
    far_free(row);
    pointer_show();
    return 1;
}

int make_colours(int colours)
{
    if (colours != 16 && colours != 32 && colours != 64 && colours != 128)
        return 1;
    uint8_t *row = (uint8_t *)far_alloc(ROW_BYTES);
    uint8_t *row2 = (uint8_t *)far_alloc(ROW_BYTES);
    uint8_t *table = (uint8_t *)far_alloc(256);
    if (!row || !row2 || !table)
        fatal_exit(out_of_memory_message);
    pointer_hide();

    int g = 256 / colours;
    for (int v = 0; v < 256; v++)
        table[v] = (uint8_t)(v / g);
    Palette p, undo;
    restore_image_colours();
    read_dac_palette(p);
    undo = p;
    for (int k = 0; k < colours; k++) {
        for (int c = 0; c < 3; c++) {
            int sum = 0;
            for (int e = k * g; e < k * g + g; e++)
                sum += p.rgb[e][c];
            for (int e = k * g; e < k * g + g; e++)
                p.rgb[e][c] = (uint8_t)(sum / g);
        }
    }
    write_dac_palette(p);
    guard_ui_colours();

    if (ask_accept_changes()) {
        restore_image_colours();
        pointer_hide();
        for (int k = 0; k < colours; k++)
            memcpy(p.rgb[k], p.rgb[k * g], 3);
        write_dac_palette(p);
        setcolor(255);
        remap_screen_rows(table, row, nullptr);
        setcolor(draw_colour);
    } else {
        pointer_hide();
        restore_image_colours();
        write_dac_palette(undo);
    }
    guard_ui_colours();
    far_free(table);
    far_free(row2);
    far_free(row);
    pointer_show();
    return 1;
}

// "Re-Align": counts the colours the picture uses and, if the user agrees,
// packs the used entries at the top of the palette (their order kept) and
// the unused ones below them, rewriting the pixels to match. Entry 0 and
// pixels of value 0 stay where they are. There is no way back afterwards.
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "palette/reduce.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum { REALIGN_ROW_BYTES = 1030 };

// Marks every value on the screen, a passing XOR line showing the progress.
static void mark_used_values(uint8_t *row, uint8_t used[256])
{
    memset(used, 0, 256);
    int w = max_x + 1;
    setwritemode(XOR_PUT);
    for (int y = 0; y <= max_y; y++) {
        getimage(0, y, max_x, y, row);
        line(0, y, max_x, y);
        const uint8_t *p = row + 4;
        for (int x = 0; x < w; x++)
            used[p[x]] = 1;
        line(0, y, max_x, y);
    }
    setwritemode(COPY_PUT);
}

int realign_colours()
{
    uint8_t *row = (uint8_t *)far_alloc(REALIGN_ROW_BYTES);
    uint8_t *row2 = (uint8_t *)far_alloc(REALIGN_ROW_BYTES);
    Palette *p = (Palette *)far_alloc(800);
    Palette *q = (Palette *)far_alloc(800);
    Palette *spare = (Palette *)far_alloc(800);
    if (!row || !row2 || !p || !q || !spare)
        fatal_exit("ALLOC error in realign");

    flush_input();
    pointer_hide();
    setcolor(255);
    uint8_t used[256];
    mark_used_values(row, used);
    setcolor(draw_colour);

    int n = 0;
    for (int v = 1; v < 256; v++)
        n += used[v];
    char line1[32];
    snprintf(line1, sizeof line1, "%d colors used.", n);
    if (ask_yes_no(line1, "Remap unused to", "bottom?")) {
        int next_used = 256 - n;
        int next_free = 1;
        pointer_hide();
        restore_image_colours();
        read_dac_palette(*p);
        uint8_t table[256];
        table[0] = 0;
        memcpy(q->rgb[0], p->rgb[0], 3);
        for (int i = 1; i < 256; i++) {
            int place = used[i] ? next_used++ : next_free++;
            memcpy(q->rgb[place], p->rgb[i], 3);
            table[i] = (uint8_t)place;
        }
        write_dac_palette(*q);
        setcolor(255);
        remap_screen_rows(table, row, nullptr);
        setcolor(draw_colour);
        guard_ui_colours();
    }
    far_free(spare);
    far_free(q);
    far_free(p);
    far_free(row2);
    far_free(row);
    pointer_show();
    return 1;
}

// Windows with saved backgrounds: a stack of rectangles drawn over the
// image that give back exactly what they covered.
//
// `wopen` takes 320x200 layout coordinates (shifted by hires_shift), keeps
// the covered pixels in one far-heap image block when they fit (under
// 64 KB) and in a spill file "N.WND" in the current directory otherwise,
// clears the inside to 0 when asked and frames it in 255. Spill files are
// created exclusively: an existing file of that name is never overwritten
// or deleted; another free name ("N_1.WND", ...) is taken instead. `wclose`
// puts the pixels back and deletes the spill file it made. The table starts
// with 15 entries and grows when windows nest deeper.
//
// A window whose background cannot be kept whole does not open: `wopen`
// tells the user once and yields -1. Information windows and questions
// fall back on a static reserve, so they open whatever the far heap holds.
#include "ui/windows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "storage/swap_files.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum { WINDOW_TABLE_START = 15, SPILL_NAME_TRIES = 1000 };

uint16_t window_count = 0;
static WindowRecord *window_table = nullptr;
static int window_capacity = 0;

// The background of one message window (an information window or a
// question, at most 351 x 131 pixels) when the far heap cannot hold it, so
// that a failure can always be told and the question always asked.
// Messages never nest, so one is enough.
static uint8_t message_reserve[4 + 351 * 131];
static bool reserve_in_use = false;
// The reserve lies outside the far heap and has no far address of its own.
enum : uint32_t { RESERVE_ADDRESS = 0xFFFFFFFFu };

static void *saved_block(const WindowRecord *w)
{
    return w->saved == RESERVE_ADDRESS ? message_reserve : far_pointer(w->saved);
}

static int grow_table(int entries)
{
    WindowRecord *table = (WindowRecord *)far_alloc((uint32_t)(entries * sizeof(WindowRecord)));
    if (!table)
        return 0;
    memset(table, 0, entries * sizeof(WindowRecord));
    if (window_table) {
        memcpy(table, window_table, window_capacity * sizeof(WindowRecord));
        far_free(window_table);
    }
    window_table = table;
    window_capacity = entries;
    return 1;
}

int window_table_alloc()
{
    if (window_table)
        return 1;
    return grow_table(WINDOW_TABLE_START);
}

static void draw_frame(const WindowRecord *w)
{
    setcolor(255);
    if (w->frame >= 1 && w->frame <= 3)
        rectangle(w->x1, w->y1, w->x2, w->y2);
    if (w->frame == 2)
        rectangle(w->x1 + 1, w->y1 + 1, w->x2 - 1, w->y2 - 1);
    if (w->frame == 3)
        rectangle(w->x1 + 2, w->y1 + 2, w->x2 - 2, w->y2 - 2);
    setcolor(draw_colour);
}

// Forms a spill name for level + 1 in the current directory and creates the
// file exclusively, so no existing file is touched. On success the name is
// in w->spill_name.
static int create_spill_file(WindowRecord *w, int number)
{
    char directory[128];
    if (!getcwd(directory, sizeof directory))
        directory[0] = 0;
    const char *separator = "/";
    if (directory[0] == 0 || directory[strlen(directory) - 1] == '/')
        separator = "";
    // Too long a directory for the record: the relative name still lands in
    // the current directory.
    if (strlen(directory) > sizeof w->spill_name - 24)
        directory[0] = 0, separator = "";
    for (int k = 0; k < SPILL_NAME_TRIES; k++) {
        char name[sizeof w->spill_name];
        int length;
        if (k == 0)
            length = snprintf(name, sizeof name, "%s%s%d.WND", directory, separator, number);
        else
            length = snprintf(name, sizeof name, "%s%s%d_%d.WND", directory, separator, number, k);
        if (length < 0 || length >= (int)sizeof name)
            return 0;
        // Exclusive: a link at the name (even a dangling one) is taken.
        errno = 0;
        FILE *f = dos_fopen(name, "wbx");
        if (f) {
            dos_fclose(f);
            strcpy(w->spill_name, name);
            temp_file_created(name);
            return 1;
        }
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

// Keeps the covered pixels; 0 when they cannot be put aside whole (nothing
// is kept then and nothing was drawn).
static int keep_background(WindowRecord *w, int number, bool may_use_reserve)
{
    if (w->size != 0) {
        w->saved = far_address(far_alloc(w->size));
        if (!w->saved && may_use_reserve && !reserve_in_use && w->size <= sizeof message_reserve) {
            w->saved = RESERVE_ADDRESS;
            reserve_in_use = true;
        }
        if (!w->saved)
            return 0;
        getimage(w->x1, w->y1, w->x2, w->y2, saved_block(w));
        return 1;
    }
    if (!create_spill_file(w, number))
        return 0;
    if (!swap_out_quietly(w->spill_name, w->x1, w->y1, w->x2, w->y2)) {
        remove_temp_file(w->spill_name);
        w->spill_name[0] = 0;
        return 0;
    }
    return 1;
}

static int open_window(int x1, int y1, int x2, int y2, int frame, int fill, bool message)
{
    int n = window_count;
    if (n >= window_capacity &&
        !grow_table(window_capacity ? window_capacity * 2 : WINDOW_TABLE_START))
        fatal_exit(out_of_memory_message);
    WindowRecord w;
    memset(&w, 0, sizeof w);
    w.x1 = (int16_t)(x1 << hires_shift);
    w.y1 = (int16_t)(y1 << hires_shift);
    w.x2 = (int16_t)(x2 << hires_shift);
    w.y2 = (int16_t)(y2 << hires_shift);
    w.frame = (int16_t)frame;
    w.fill = (int16_t)fill;
    w.size = imagesize(w.x1, w.y1, w.x2, w.y2);
    if (!keep_background(&w, n + 1, message)) {
        // A message window that cannot open says nothing: it would only
        // try to open the same way again.
        if (!message)
            say_no_room_to_save();
        return -1;
    }
    setfillstyle(SOLID_FILL, 0);
    if (fill == 1)
        bar(w.x1, w.y1, w.x2, w.y2);
    draw_frame(&w);
    w.level = (int16_t)n;
    window_table[n] = w;
    window_count++;
    return n;
}

int wopen(int x1, int y1, int x2, int y2, int frame, int fill)
{
    return open_window(x1, y1, x2, y2, frame, fill, false);
}

int wopen_message(int x1, int y1, int x2, int y2, int frame, int fill)
{
    return open_window(x1, y1, x2, y2, frame, fill, true);
}

static void put_back(const WindowRecord *w)
{
    if (w->size != 0)
        putimage(w->x1, w->y1, saved_block(w), COPY_PUT);
    else if (w->spill_name[0])
        swap_in_region(w->spill_name, w->x1, w->y1, w->x2, w->y2);
}

int wclose()
{
    if (window_count == 0)
        return 0;
    // A copy: a read error while putting back opens an information window,
    // which may grow the table under this entry.
    WindowRecord w = window_table[window_count - 1];
    put_back(&w);
    if (w.saved == RESERVE_ADDRESS)
        reserve_in_use = false;
    else if (w.size != 0)
        far_free(saved_block(&w));
    else if (w.spill_name[0])
        remove_temp_file(w.spill_name);
    window_table[window_count - 1].saved = 0;
    window_table[window_count - 1].spill_name[0] = 0;
    window_count--;
    return 1;
}

int wrestore()
{
    if (window_count == 0)
        return 0;
    WindowRecord w = window_table[window_count - 1];
    put_back(&w);
    return 1;
}

int wreframe()
{
    if (window_count == 0)
        return 0;
    const WindowRecord *w = &window_table[window_count - 1];
    setcolor(0);
    if (w->fill == 1)
        bar(w->x1, w->y1, w->x2, w->y2);
    draw_frame(w);
    return 1;
}

// The file picker: a column at the right of the menus listing the current
// directory's subdirectories (sorted) and then the files that match the
// caller's pattern (sorted), twenty names a page.
//
// Clicking a directory walks into it and lists it from its first entry;
// clicking a file inverts its slot, puts the screen back and yields the
// file's bare name, leaving the current directory where the file was
// found. PGUP/PGDN (buttons or keys) page; page-up goes back 21 entries
// from the first one shown, as it always has. ESC or a right click puts
// back the screen and the directory that was current on entry.
//
// On this system every real directory is listed (names with dots, "." and
// ".." included) and never a file, patterns match case-insensitively (a
// pattern may hold several, separated by ';'), and
// names too long for a slot are shown cut with a '~' but returned whole.
#include "imagefiles/file_picker.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "storage/region_store.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum { SLOT_COUNT = 21, SHOWN_SLOTS = 20, PAGE_UP = 21, PAGE_DOWN = 22 };
enum { SLOT_TEXT = 14 };

static const char blank_label[] = "              ";   // 14 spaces

int compare_names(const char *a, const char *b)
{
    return strncmp(a, b, strlen(a));
}

const char *entry_text(const PickEntry &e)
{
    const char *block = e.name ? (const char *)far_pointer(e.name) : nullptr;
    return block ? block + 1 : nullptr;
}

int entry_is_directory(const PickEntry &e)
{
    const char *block = e.name ? (const char *)far_pointer(e.name) : nullptr;
    return block && block[0];
}

static int compare_entries(const void *a, const void *b)
{
    return compare_names(entry_text(*(const PickEntry *)a), entry_text(*(const PickEntry *)b));
}

static uint32_t copy_text(const char *text, int is_directory, const char *failure)
{
    char *copy = (char *)far_alloc((uint32_t)strlen(text) + 2);
    if (!copy)
        fatal_exit(failure);
    copy[0] = (char)is_directory;
    strcpy(copy + 1, text);
    return far_address(copy);
}

int list_directory(PickEntry *list, const char *pattern)
{
    int n = 0;
    DosFind find;
    if (dos_findfirst("*.", true, &find) == 0) {
        do {
            if (!find.is_directory)
                continue;
            char text[300];
            snprintf(text, sizeof text, "%-9s<DIR>", find.name);
            list[n].name = copy_text(text, 1, out_of_memory_message);
            n++;
        } while (n < PICK_MAX_DIRECTORIES && dos_findnext(&find) == 0);
        dos_findclose(&find);
    }
    qsort(list, n, sizeof *list, compare_entries);
    int directories = n;
    // Several patterns are separated by ';' ("*.jpg;*.jpeg").
    for (const char *from = pattern; *from;) {
        const char *end = strchr(from, ';');
        size_t length = end ? (size_t)(end - from) : strlen(from);
        char one[64];
        snprintf(one, sizeof one, "%.*s", (int)length, from);
        from += end ? length + 1 : length;
        if (n < PICK_MAX_ENTRIES && dos_findfirst(one, false, &find) == 0) {
            do {
                if (find.is_directory)
                    continue;
                list[n].name = copy_text(find.name, 0, "Out of memory dir picker");
                n++;
            } while (n < PICK_MAX_ENTRIES && dos_findnext(&find) == 0);
            dos_findclose(&find);
        }
    }
    list[n].name = 0;
    qsort(list + directories, n - directories, sizeof *list, compare_entries);
    return n;
}

void free_directory_list(PickEntry *list)
{
    for (int i = 0; list[i].name; i++) {
        far_free(far_pointer(list[i].name));
        list[i].name = 0;
    }
}

// The slot text: at most 14 characters, a '~' marking a cut name.
// The directory's own name, from its entry text.
static void directory_name(const PickEntry &e, char *out, size_t size)
{
    const char *text = entry_text(e);
    size_t len = strlen(text) - 5;
    while (len > 0 && text[len - 1] == ' ')
        len--;
    snprintf(out, size, "%.*s", (int)len, text);
}

// Names are shown in the font's glyphs and cut by what is shown.
static void slot_text(const PickEntry &entry, char out[SLOT_TEXT + 1])
{
    char text[600];
    if (entry_is_directory(entry)) {
        char name[300], shown[300];
        directory_name(entry, name, sizeof name);
        utf8_to_cp437(name, shown, (int)sizeof shown);
        if (strlen(shown) > 9)
            snprintf(out, SLOT_TEXT + 1, "%.8s~<DIR>", shown);
        else
            snprintf(out, SLOT_TEXT + 1, "%-9.9s<DIR>", shown);
        return;
    }
    utf8_to_cp437(entry_text(entry), text, (int)sizeof text);
    if (strlen(text) > SLOT_TEXT) {
        snprintf(out, SLOT_TEXT + 1, "%.13s~", text);
    } else {
        snprintf(out, SLOT_TEXT + 1, "%.14s", text);
    }
}

struct Picker {
    Button controls[23];
    PickEntry *list;
    int slot_entry[SLOT_COUNT];   // entry shown in each slot, -1 for none
    int first, last_slot, pages_down;
    bool page_up_offered, page_down_offered;
};

static void show_page(Picker &p)
{
    for (int slot = 0; slot < SLOT_COUNT; slot++)
        p.slot_entry[slot] = -1;
    for (int slot = 0; slot < SHOWN_SLOTS && p.list[p.first].name; slot++) {
        char text[SLOT_TEXT + 1];
        slot_text(p.list[p.first], text);
        text_at(slot + 1, 15, text);
        p.slot_entry[slot] = p.first;
        p.first++;
        p.last_slot = slot;
    }
    p.page_down_offered = p.list[p.first].name != 0;
    p.page_up_offered = p.pages_down != 0;
    if (p.page_down_offered) {
        button_draw(&p.controls[PAGE_DOWN]);
        button_label(&p.controls[PAGE_DOWN]);
    }
    if (p.page_up_offered) {
        button_draw(&p.controls[PAGE_UP]);
        button_label(&p.controls[PAGE_UP]);
    }
    pointer_show();
    int count, x, y;
    mouse_buttons(0, &count, &x, &y);
    mouse_buttons(1, &count, &x, &y);
}

static void clear_page(Picker &p)
{
    int s = hires_shift;
    pointer_hide();
    setfillstyle(SOLID_FILL, 0);
    bar(111 << s, 1 << s, 231 << s, 198 << s);
    setcolor(draw_colour);
    (void)p;
}

static void close_picker(Picker &p)
{
    pointer_hide();
    big_copy(110 << hires_shift, 0);
    big_free();
    pointer_show();
    free_directory_list(p.list);
    far_free(p.list);
}

int pick_file(const char *pattern, char *destination)
{
    static Picker p;
    int s = hires_shift;
    for (int i = 0; i < SLOT_COUNT; i++)
        p.controls[i] = Button{0, 0, 0, 0, (int16_t)(2 + i), 13, blank_label, (int16_t)i, 4};
    p.controls[PAGE_UP] = Button{0, 0, 0, 0, 24, 17, "PGUP", 1000, 3};
    p.controls[PAGE_DOWN] = Button{0, 0, 0, 0, 24, 24, "PGDN", 1001, 3};

    char start_directory[PATH_MAX];
    if (!getcwd(start_directory, sizeof start_directory))
        start_directory[0] = '\0';
    p.list = (PickEntry *)far_alloc((PICK_MAX_ENTRIES + 1) * sizeof(PickEntry));
    if (!p.list)
        fatal_exit("Out of memory");
    memset(p.list, 0, (PICK_MAX_ENTRIES + 1) * sizeof(PickEntry));
    if (list_directory(p.list, pattern) == 0) {
        info_window("No files with", pattern, "found!");
        far_free(p.list);
        pointer_show();
        return 0;
    }

    pointer_hide();
    if (!big_save(110 << s, 0, 232 << s, 199 << s)) {
        free_directory_list(p.list);
        far_free(p.list);
        pointer_show();
        return 0;
    }
    setfillstyle(SOLID_FILL, 0);
    bar(110 << s, 0, 232 << s, 199 << s);
    setcolor(255);
    rectangle(110 << s, 0, 232 << s, 199 << s);
    setcolor(draw_colour);
    for (int i = 0; i < 23; i++)
        button_layout(&p.controls[i]);
    p.first = 0;
    p.last_slot = 0;
    p.pages_down = 0;
    show_page(p);

    for (;;) {
        int rights, lefts, x, y;
        mouse_buttons(1, &rights, &x, &y);
        mouse_buttons(0, &lefts, &x, &y);
        int key = read_key();
        pointer_track();
        if (rights > 0 || key == KEY_ESC) {
            close_picker(p);
            if (start_directory[0] && chdir(start_directory) != 0)
                start_directory[0] = '\0';
            return 0;
        }
        if (key == KEY_PGUP && p.page_up_offered) {
            lefts = 1;
            x = 136 << s;
            y = 192 << s;
        } else if (key == KEY_PGDN && p.page_down_offered) {
            lefts = 1;
            x = 192 << s;
            y = 192 << s;
        }
        if (lefts == 0)
            continue;
        for (int i = 0; i < 23; i++) {
            Button *b = &p.controls[i];
            if (!button_hit(b, x, y))
                continue;
            if (i < SLOT_COUNT) {
                int e = p.slot_entry[i];
                if (e < 0)
                    continue;
                if (entry_is_directory(p.list[e])) {
                    char name[300];
                    directory_name(p.list[e], name, sizeof name);
                    if (chdir(name) != 0)
                        info_window("Can not enter", "that directory", "");
                    free_directory_list(p.list);
                    list_directory(p.list, pattern);
                    p.first = 0;
                    p.pages_down = 0;
                } else {
                    pointer_hide();
                    invert_rect(b->x1, b->y1, b->x2, b->y2);
                    snprintf(destination, PICK_NAME_SIZE, "%s", entry_text(p.list[e]));
                    close_picker(p);
                    return 1;
                }
            } else if (i == PAGE_DOWN) {
                if (!p.page_down_offered || !p.list[p.first].name || !button_press(b))
                    continue;
                p.pages_down++;
            } else {
                if (!p.page_up_offered || !button_press(b))
                    continue;
                p.pages_down--;
                p.first -= p.last_slot + 22;
                if (p.first < 0)
                    p.first = 0;
            }
            clear_page(p);
            show_page(p);
            break;
        }
    }
}

// Text entry on the band at the bottom of the layout (text rows 20..23),
// the overwrite question and the save-name rule.
//
// `get_text` shows the typed characters over a line of dashes, accepts at
// most maximum - 1 of them (codes 32..126 and 128..255: control codes and
// DEL are ignored, the rest of the line is kept),
// takes Backspace or Left arrow to rub out, Enter or a left click to
// confirm, ESC or a right click to abandon; it yields 1 for a confirmed
// non-empty line and 2 otherwise. Typed keys are never thrown away by the
// right-button check, so fast typing keeps every character.
// `force_extension` works on the last path component only.
#include "ui/text_entry.h"

#include <cstdio>
#include <cstring>

#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"
#include "ui/windows.h"

enum { ENTRY_ROW = 23, ENTRY_MAX = 256 };

static const char forty_spaces[] = "                                        ";

// Rubs out the cell at `col` of the entry line (fill style solid 0 inside
// the band) and writes `text` there.
static void entry_cell(int col, const char *text)
{
    int c = cell_width, h = cell_height;
    bar(col * c, ENTRY_ROW * h, col * c + c - 1, ENTRY_ROW * h + (7 << hires_shift) + 1);
    text_at(ENTRY_ROW, col, text);
}

int get_text(char *destination, int maximum, const char *prompt)
{
    if (maximum > ENTRY_MAX - 1)
        maximum = ENTRY_MAX - 1;
    char slots[ENTRY_MAX + 1];
    memset(slots, 0, sizeof slots);
    text_at(20, 1, "  Return when done or ESC to Abandon");
    text_at(22, 1, forty_spaces);
    text_at(22, 1, prompt);
    text_at(ENTRY_ROW, 1, forty_spaces);
    for (int col = 2; col <= 35; col++)
        text_at(ENTRY_ROW, col, "-");
    setcolor(255);
    flush_input();
    int p = 1;
    int key = 0;
    do {
        delay_ms(60);
        key = read_key();
        if ((key >= 1 && key <= 255) || key == KEY_LEFT) {
            if (key == KEY_BACKSPACE || key == KEY_LEFT) {
                slots[p] = 0;
                p = p - 1 < 1 ? 1 : p - 1;
                entry_cell(p + 1, "-");
            } else if (key >= 32 && key != 127) {
                if (p + 1 <= maximum) {
                    slots[p] = (char)key;
                    p++;
                    char shown[2] = {(char)key, 0};
                    entry_cell(p, shown);
                }
            }
        }
        int presses, x, y;
        mouse_buttons(1, &presses, &x, &y);
        if (presses)
            key = KEY_ESC;
        if (left_clicks())
            key = KEY_ENTER;
    } while (key != KEY_ESC && key != KEY_ENTER);
    slots[p] = 0;
    memcpy(destination, slots + 1, (size_t)p);
    setcolor(draw_colour);
    return (key == KEY_ESC || p == 1) ? 2 : 1;
}

int prompt_text(char *destination, const char *prompt, int maximum)
{
    pointer_hide();
    if (wopen(0, 150, 319, 199, 1, 1) < 0)
        return 2;
    char typed[ENTRY_MAX + 1];
    int result = get_text(typed, maximum, prompt);
    wclose();
    // Typed in the font's code page; names on this system are UTF-8.
    cp437_to_utf8(typed, destination, 3 * maximum + 1);
    return result;
}

int confirm_overwrite(const char *file_name)
{
    if (!dos_file_exists(file_name))
        return 0;
    return ask_yes_no("File already", "exists.", "Overwrite it?") == 1 ? 0 : 1;
}

void force_extension(char *name, int size, const char *extension)
{
    char *component = strrchr(name, '/');
    component = component ? component + 1 : name;
    char *dot = strchr(component, '.');
    if (dot)
        *dot = 0;
    size_t room = (size_t)size - 1;
    size_t extension_length = strlen(extension);
    if (extension_length > room)
        return;
    if (strlen(name) + extension_length > room)
        name[room - extension_length] = 0;
    strcat(name, extension);
}

int prompt_save_name(char *name, int size, const char *prompt, const char *extension)
{
    char typed[ENTRY_MAX];
    pointer_hide();
    if (prompt_text(typed, prompt, 35) == 2)
        return 0;
    snprintf(name, (size_t)size, "%s", typed);
    force_extension(name, size, extension);
    if (confirm_overwrite(name) == 1)
        return 0;
    return 1;
}

// Dialog controls: text cells, buttons, the press animation, the
// information window and the yes/no question.
#pragma once
#include <cstdint>

struct Button {
    int16_t x1, y1, x2, y2;   // hit rectangle, filled in by button_layout
    int16_t row, col;
    const char *label;
    int16_t value;
    uint16_t kind;            // 1, 2 round; 3 boxed; 4 menu item; 5 up; 6 down
};

extern int16_t cell_width, cell_height;

void measure_cells();         // cell size from textwidth/textheight of "H"
void set_ui_text_style();     // default font, horizontal, size 2 (0 at 320 wide)
void button_layout(Button *b);
void button_draw(const Button *b);
// Lays out, draws and labels a button as the dialogs do.
void button_show(Button *b);
void button_label(const Button *b);
int button_hit(const Button *b, int x, int y);
int button_press(const Button *b);
// The arrow buttons' repeat: waits one repeat step (150 ms) and yields 1
// while the left button is still held. One pause and one look per step, so
// a held arrow moves about seven times a second and a scripted run sees the
// dialog polling.
int arrow_still_held();
// Waits for a left press in a dialog of arrow buttons with DONE and CANCEL:
// the index of the arrow pressed, or DIALOG_DONE / DIALOG_CANCEL once their
// press animation ends over them. Presses elsewhere are ignored.
enum { DIALOG_DONE = -1, DIALOG_CANCEL = -2 };
int dialog_press(const Button *arrows, int arrow_count, const Button *done, const Button *cancel);
void text_at(int row, int col, const char *text);
void clear_cells(int row, int col, int n);
void radio_mark(int x, int y);
int invert_rect(int x1, int y1, int x2, int y2);
// Both are shown in black and white whatever the picture's palette, and put
// entries 0 and 255 back as they were. Their windows always open (a reserve
// holds the background when the far heap cannot); should even that fail,
// info_window yields 0 and ask_yes_no answers NO.
int info_window(const char *line1, const char *line2, const char *line3);
int ask_yes_no(const char *line1, const char *line2, const char *line3);
// "Can not save the" / "screen: no memory" / "or disk space": a window or
// a saved region could not put aside what lies beneath it.
int say_no_room_to_save();
// The usual question after a change: "Do you want to" / "accept the
// changes" / "you made?"; 1 for YES.
int ask_accept_changes();

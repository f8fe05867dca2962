// Dialog controls: text on 40 x 25 cells, buttons described by `Button`
// records, the press animation, and the two ready-made windows every
// operation uses: the information window (three lines and OK) and the
// yes/no question (three lines, YES, NO and VIEW).
//
// Everything is drawn in 255 on 0; the UI colour guard keeps those two
// entries white and black while a dialog is up. Layout coordinates are for
// 320x200 and doubled (hires_shift) on larger screens; cell positions scale
// by themselves because cells are 16 pixels there.
#include "ui/dialogs.h"

#include <cstring>

#include "base/settings.h"
#include "machine/clock.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "palette/dac.h"
#include "ui/pointer.h"
#include "ui/windows.h"

// Defaults for an 8-pixel font; measure_cells replaces them with the measured size of one "H", and
// every cell-to-pixel conversion below multiplies by these.
int16_t cell_width = 8, cell_height = 8;

void measure_cells()
{
    cell_width = (int16_t)textwidth("H");
    cell_height = (int16_t)textheight("H");
}

// Size 0 on screens up to 320 wide, size 2 above. The style must be set before measuring, or the
// cells keep the old font's size.
void set_ui_text_style()
{
    settextstyle(DEFAULT_FONT, HORIZ_DIR, max_x <= 320 ? 0 : 2);
    measure_cells();
}

// Turns a button's cell position into its pixel rectangle. Kinds 3 and 4 also move row and column
// to where their label goes, so each such button must be laid out only once: a second call shifts
// it again. For example, with 8-pixel cells a kind 3 button at row 14, column 21 gets x1 = 19*8-2
// = 150 and y1 = 13*8-3 = 101, and its label cell becomes row 13, column 19.
void button_layout(Button *b)
{
    int c = cell_width, h = cell_height;
    switch (b->kind) {
    case 1:
    case 2:
        b->x1 = (int16_t)((b->col - 2) * c - 1);
        b->x2 = (int16_t)(b->x1 + h - 2);
        b->y1 = (int16_t)((b->row - 1) * h);
        b->y2 = (int16_t)(b->y1 + c - 2);
        break;
    case 3:
        b->x1 = (int16_t)((b->col - 2) * c - 2);
        b->x2 = (int16_t)(b->x1 + textwidth(b->label) + 2);
        b->y1 = (int16_t)((b->row - 1) * h - 3);
        b->y2 = (int16_t)(b->y1 + c + 4);
        b->row = (int16_t)(b->row - 1);
        b->col = (int16_t)(b->col - 2);
        break;
    case 4:
        b->x1 = (int16_t)((b->col + 1) * c);
        b->x2 = (int16_t)(b->x1 + textwidth(b->label) + 2);
        b->y1 = (int16_t)((b->row - 1) * h);
        b->y2 = (int16_t)(b->y1 + c - 2);
        b->row = (int16_t)(b->row - 1);
        b->col = (int16_t)(b->col - 2);
        break;
    case 5:
    case 6:
        b->x1 = (int16_t)((b->col - 2) * c - 1);
        b->x2 = (int16_t)(b->x1 + h - 1);
        b->y1 = (int16_t)((b->row - 1) * h - 2);
        b->y2 = (int16_t)(b->y1 + c - 2);
        break;
    // Any other kind keeps the rectangle it was given.
    default:
        break;
    }
}

// Kind 3 gets a frame plus a one-pixel shadow line on its right and bottom. Kind 4 draws no
// outline, only its label. The drawing colour goes back to draw_colour afterwards.
void button_draw(const Button *b)
{
    setcolor(255);
    switch (b->kind) {
    case 1:
    case 2:
        circle(b->x1 + (b->x2 - b->x1) / 2, b->y1 + (b->y2 - b->y1) / 2, 4 << hires_shift);
        break;
    case 3:
        rectangle(b->x1, b->y1, b->x2, b->y2);
        line(b->x1 + 1, b->y2 + 1, b->x2 + 1, b->y2 + 1);
        line(b->x2 + 1, b->y1 + 1, b->x2 + 1, b->y2);
        break;
    case 5:
        outtextxy(b->x1, b->y1, "\x1e");
        break;
    case 6:
        outtextxy(b->x1, b->y1, "\x1f");
        break;
    default:
        break;
    }
    setcolor(draw_colour);
}

// Kinds 1 and 2 put the label one row above and one column left of their stored cell. Kinds 3 and
// 4 use the cell that button_layout already shifted. Kinds 5 and 6 get no label.
void button_label(const Button *b)
{
    if (!b->label)
        return;
    if (b->kind == 1 || b->kind == 2)
        text_at(b->row - 1, b->col - 1, b->label);
    else if (b->kind == 3 || b->kind == 4)
        text_at(b->row, b->col, b->label);
}

// Layout comes first, because drawing and labelling read the rectangle and cell it writes.
void button_show(Button *b)
{
    button_layout(b);
    button_draw(b);
    button_label(b);
}

// Bounds are inclusive on all four sides.
int button_hit(const Button *b, int x, int y)
{
    return x >= b->x1 && x <= b->x2 && y >= b->y1 && y <= b->y2;
}

void text_at(int row, int col, const char *text)
{
    setcolor(255);
    outtextxy(col * cell_width, row * cell_height, text);
    setcolor(draw_colour);
}

// Covers n cells, ending two pixels short of the last cell's right edge. The height is 8 rows at
// 320x200 and 16 when hires_shift is 1. The current fill style is used.
void clear_cells(int row, int col, int n)
{
    int c = cell_width, h = cell_height;
    bar(col * c, row * h, col * c + n * c - 2, row * h + (7 << hires_shift) + 1);
}

void radio_mark(int x, int y)
{
    setfillstyle(SOLID_FILL, 255);
    // The mark is offset 3 pixels into the box at low resolution and 7 at high.
    int k = (3 << hires_shift) + hires_shift;
    fillellipse(x + k, y + k, 2 << hires_shift, 2 << hires_shift);
    // Leaves the fill style empty in colour 0 afterwards.
    setfillstyle(EMPTY_FILL, 0);
}

// Inverts by putting the area's own image back with NOT_PUT. It yields 0 and draws nothing when
// the area is empty or no block can be had.
int invert_rect(int x1, int y1, int x2, int y2)
{
    unsigned size = imagesize(x1, y1, x2, y2);
    if (size == 0)
        return 0;
    void *block = far_alloc(size);
    if (!block)
        return 0;
    getimage(x1, y1, x2, y2, block);
    putimage(x1, y1, block, NOT_PUT);
    far_free(block);
    return 1;
}

static void put_hidden(int x, int y, const void *block)
{
    // Hiding the pointer keeps its sprite out of the redrawn area.
    pointer_hide();
    putimage(x, y, block, COPY_PUT);
    pointer_show();
}

enum { ARROW_REPEAT_MS = 150 };

int arrow_still_held()
{
    // The 150 ms wait sets the repeat rate while an arrow is held.
    delay_ms(ARROW_REPEAT_MS);
    return mouse_left_down();
}

// Polls until a click lands on something. An arrow returns its index at once, with no press
// animation. DONE and CANCEL count only when button_press reports a release inside. Clicks
// elsewhere are ignored.
int dialog_press(const Button *arrows, int arrow_count, const Button *done, const Button *cancel)
{
    for (;;) {
        int count, x, y;
        pointer_track();
        mouse_buttons(0, &count, &x, &y);
        if (!count)
            continue;
        for (int i = 0; i < arrow_count; i++)
            if (button_hit(&arrows[i], x, y))
                return i;
        if (button_hit(done, x, y) && button_press(done))
            return DIALOG_DONE;
        if (button_hit(cancel, x, y) && button_press(cancel))
            return DIALOG_CANCEL;
    }
}

int button_press(const Button *b)
{
    int x1 = b->x1, y1 = b->y1, x2 = b->x2, y2 = b->y2;
    // The block reaches one pixel above and left of the button. Drawing it one pixel down and
    // right gives the pushed look, and drawing it back at the original corner undoes it.
    unsigned size = imagesize(x1 - 1, y1 - 1, x2, y2);
    void *block = size ? far_alloc(size) : nullptr;
    // No memory for the press animation: the press counts as it is, so
    // that a question can still be answered when memory is gone.
    if (!block)
        return 1;
    pointer_hide();
    getimage(x1 - 1, y1 - 1, x2, y2, block);
    putimage(x1, y1, block, COPY_PUT);
    pointer_show();
    int pressed = 1;
    while (mouse_left_down()) {
        int buttons, x, y;
        mouse_position(&buttons, &x, &y);
        pointer_track();
        // The pushed image covers one more pixel to the right and below. Leaving that wider area
        // pops the button up, and only re-entering the original rectangle pushes it again.
        int inside_pushed = x >= x1 && x <= x2 + 1 && y >= y1 && y <= y2 + 1;
        int inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        if (pressed && !inside_pushed) {
            put_hidden(x1 - 1, y1 - 1, block);
            pressed = 0;
        } else if (!pressed && inside) {
            put_hidden(x1, y1, block);
            pressed = 1;
        }
    }
    // A release while pushed redraws the button up and counts as a press. A release outside yields
    // 0.
    if (pressed)
        put_hidden(x1 - 1, y1 - 1, block);
    far_free(block);
    return pressed;
}

enum { LINE_ROOM = 21 };

// Lines are centred inside the frame. A longer line (a file name with its
// directory) would run over the frame onto the image, where closing the
// window could not take it back: it shows as "..." and its last characters.
static void centred_lines(int first_row, const char *line1, const char *line2,
                          const char *line3)
{
    const char *lines[3] = {line1, line2, line3};
    for (int i = 0; i < 3; i++) {
        if (!lines[i])
            continue;
        const char *text = lines[i];
        char shortened[LINE_ROOM + 1];
        int length = (int)strlen(text);
        if (length > LINE_ROOM) {
            strcpy(shortened, "...");
            // The last 18 characters are kept after "...". For example, a 30-character path shows
            // characters 12 to 29.
            strcat(shortened, text + length - (LINE_ROOM - 3));
            text = shortened;
            length = LINE_ROOM;
        }
        // A line starts at column (42 - length) / 2, so a 21-character line starts at column 10.
        text_at(first_row + i, (42 - length) / 2, text);
    }
}

// Entries 0 and 255 as they were before a message, so that a message
// shown over the picture's own colours (a save, a clip) is readable and the
// picture's colours come back after it.
struct ShownColours {
    // DAC values of entry 0, then entry 255.
    int rgb[2][3];
    bool forced;
};

static ShownColours ui_colours_on()
{
    ShownColours c;
    read_dac_entry(0, &c.rgb[0][0], &c.rgb[0][1], &c.rgb[0][2]);
    read_dac_entry(255, &c.rgb[1][0], &c.rgb[1][1], &c.rgb[1][2]);
    // Forced unless entry 0 is already black and entry 255 already full white (63, 63, 63); only a
    // forced change is undone.
    c.forced = c.rgb[0][0] || c.rgb[0][1] || c.rgb[0][2] || c.rgb[1][0] != 63 ||
               c.rgb[1][1] != 63 || c.rgb[1][2] != 63;
    if (c.forced)
        force_ui_colours();
    return c;
}

static void ui_colours_back(const ShownColours &c)
{
    if (!c.forced)
        return;
    // Nothing is written when the entries were already black and white.
    write_dac_entry(255, c.rgb[1][0], c.rgb[1][1], c.rgb[1][2]);
    write_dac_entry(0, c.rgb[0][0], c.rgb[0][1], c.rgb[0][2]);
}

int info_window(const char *line1, const char *line2, const char *line3)
{
    pointer_hide();
    // Yields 0 when the window cannot be opened; nothing is shown then.
    if (wopen_message(75, 59, 250, 116, 1, 1) < 0)
        return 0;
    ShownColours colours = ui_colours_on();
    flush_input();
    Button ok = {0, 0, 0, 0, 14, 21, "OK", 0, 3};
    button_show(&ok);
    centred_lines(9, line1, line2, line3);
    int s = hires_shift;
    setfillstyle(SOLID_FILL, 255);
    // The title bar runs across the window's top edge. The small cleared square inside it is a
    // close box: a click there ends the window like OK.
    bar(75 << s, 59 << s, 250 << s, 69 << s);
    setfillstyle(EMPTY_FILL, 0);
    bar(77 << s, 61 << s, 83 << s, 67 << s);
    setcolor(0);
    // Title text is drawn in colour 0 so it reads on the white bar.
    outtextxy(16 * cell_width, 8 * cell_height - (3 << s), "INFO WINDOW");
    setcolor(draw_colour);
    mouse_move_to(ok.x1 + 3, ok.y1 + 2);
    pointer_show();
    left_clicks();
    for (;;) {
        int count, x, y;
        mouse_buttons(0, &count, &x, &y);
        int key = read_key();
        pointer_track();
        // Only Enter, a completed OK press or a click in the close box end the loop.
        if (key == KEY_ENTER)
            break;
        if (count) {
            if (button_hit(&ok, x, y) && button_press(&ok))
                break;
            if (x >= (77 << s) && x <= (83 << s) && y >= (61 << s) && y <= (67 << s))
                break;
        }
    }
    // Order on closing: hide the pointer, close the window, bring back the picture's entries 0 and
    // 255, then show the pointer.
    pointer_hide();
    wclose();
    ui_colours_back(colours);
    pointer_show();
    flush_input();
    return 1;
}

int say_no_room_to_save()
{
    return info_window("Can not save the", "screen: no memory", "or disk space");
}

static void clear_right_presses()
{
    // Reading the right button's count discards presses made so far.
    int count, x, y;
    mouse_buttons(1, &count, &x, &y);
}

int ask_yes_no(const char *line1, const char *line2, const char *line3)
{
    pointer_hide();
    flush_input();
    // Unasked, nothing is accepted: every caller can put back what it saved.
    if (wopen_message(75, 60, 250, 125, 1, 1) < 0)
        return 0;
    ShownColours colours = ui_colours_on();
    Button buttons[3] = {
        {0, 0, 0, 0, 13, 17, "YES", 1, 3},
        {0, 0, 0, 0, 13, 24, "NO", 0, 3},
        {0, 0, 0, 0, 15, 20, "VIEW", 2, 3},
    };
    for (Button &b : buttons)
        button_show(&b);
    centred_lines(8, line1, line2, line3);
    mouse_move_to(buttons[0].x2 + 3, buttons[0].y1 + 2);
    pointer_show();
    clear_right_presses();
    left_clicks();
    // -1 stands for "not yet answered". The answer is 1 for YES and 0 for NO.
    int result = -1;
    while (result < 0) {
        int count, x, y;
        mouse_buttons(0, &count, &x, &y);
        pointer_track();
        int key = read_key();
        // Enter answers YES and Esc answers NO. The matching button's press is animated, but its
        // outcome does not change the answer.
        if (key == KEY_ENTER || key == KEY_ESC) {
            pointer_hide();
            result = key == KEY_ENTER ? 1 : 0;
            button_press(&buttons[key == KEY_ENTER ? 0 : 1]);
            break;
        }
        if (!count)
            continue;
        for (Button &b : buttons) {
            if (!button_hit(&b, x, y))
                continue;
            if (button_press(&b)) {
                // VIEW (value 2) never answers. It shows the picture until a right press, then
                // rebuilds the dialog and keeps waiting.
                if (b.value != 2) {
                    result = b.value;
                } else {
                    pointer_hide();
                    // The picture's colours go back before the area under the window is restored,
                    // so the picture is seen as it really looks.
                    restore_image_colours();
                    wrestore();
                    // Right clicks made on the dialog before VIEW do not
                    // count as the one that ends the view.
                    clear_right_presses();
                    int presses = 0;
                    while (!presses) {
                        int px, py;
                        mouse_buttons(1, &presses, &px, &py);
                    }
                    force_ui_colours();
                    wreframe();
                    // Redrawn with label and outline, not button_show, because laying out again
                    // would shift the kind 3 labels.
                    for (Button &redraw : buttons) {
                        button_label(&redraw);
                        button_draw(&redraw);
                    }
                    centred_lines(8, line1, line2, line3);
                    pointer_show();
                }
            }
            // Only the first button under the click is tried.
            break;
        }
    }
    pointer_hide();
    wclose();
    ui_colours_back(colours);
    pointer_show();
    return result;
}

int ask_accept_changes()
{
    return ask_yes_no("Do you want to", "accept the changes", "you made?");
}

// The software pointer, thin wrappers over the mouse driver, the screen
// metrics, and the polled keyboard and click routines.
#pragma once
#include <cstdint>

extern int16_t max_x, max_y;     // getmaxx, getmaxy of the current mode
extern int16_t hires_shift;      // 0 at 320x200, 1 above
extern int16_t draw_colour;      // the current drawing colour, initially 255

extern int16_t pointer_hidden;   // -1 hidden, 0 shown
extern int16_t pointer_drawn;
extern int16_t pointer_x, pointer_y;
extern int16_t pointer_edge;
extern const uint8_t arrow_shape[8];
extern const uint8_t brush_shapes[13][8];

void pointer_draw(int x, int y);
void pointer_show();
void pointer_hide();
int pointer_track();
void select_arrow_pointer();
void select_brush_pointer(int n);

int mouse_reset(int *buttons);       // driver status, 0 = none
void mouse_reinit();                 // after a mode set; fatal after 10 retries
void screen_metrics();
void mouse_buttons(int button, int *count, int *x, int *y);
void mouse_position(int *buttons, int *x, int *y);
void mouse_move_to(int x, int y);
void mouse_confine(int x1, int y1, int x2, int y2);
void mouse_confine_full_screen();
int mouse_left_down();

int read_key();
int left_clicks();
int right_clicks();
void flush_input();

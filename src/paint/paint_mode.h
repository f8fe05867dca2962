// Paint mode with its tool box: a block of 40 buttons, the palette bar and
// the style sample over the upper left corner of the picture. paint_mode
// runs until a right press; each tool button starts its tool as a modal
// loop of its own. The tool box's parts are public for the tests.
#pragma once
#include <cstdint>

struct ToolRect {
    int16_t x1, y1, x2, y2;   // inclusive corners
};

enum { TOOL_BUTTONS = 40 };

// The buttons in screen coordinates, scaled on entry to paint mode.
extern ToolRect tool_buttons[TOOL_BUTTONS];

// Enters paint mode; 1 always.
int paint_mode();
// Default font, horizontal, size 2 above 320 wide (1 there), and the cells.
void reset_ui_text();

// The tool box pieces paint mode draws (toolbox.cpp).
void scale_tool_buttons();                       // design table -> tool_buttons
void draw_tool_box();                            // every button but 12 and 13
void draw_palette_bar();
void draw_style_sample();
void highlight_tool_button(int n);               // inverts it; again removes it
int tool_box_right();                            // the saved area's corner
int tool_box_bottom();

// The fill pattern, line style and thickness picker of button 13.
int style_picker();

// Paint mode with its tool box.
#pragma once

int paint_mode();
void reset_ui_text();

// Helpers for the image file tests: answering the image information
// window, and reading and writing whole files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Queues a click on the image information window's CONTINUE (or CANCEL,
// or the button at that index of the window) once the window polls.
void answer_image_info(int index = 0, int polls = 20);
// The centre of a button laid out from a template cell, in this mode.
void button_centre(int row, int col, const char *label, int kind, int *x, int *y);
std::vector<uint8_t> file_bytes(const std::string &path);
void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes);
// Fills the screen with pixels that differ from row to row and column to
// column (all 256 values, 0 and 255 included).
void paint_image_pattern();
// True when ImageMagick's convert is installed.
bool have_convert();
// Runs a shell command; its exit status.
int run_command(const std::string &command);

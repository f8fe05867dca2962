// Helpers for the image file tests: answering the image information
// window, and reading and writing whole files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/ui_fixture.h"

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

// The colour of the screen pixel (x, y) in 8-bit terms (DAC value * 4).
void screen_colour(int x, int y, int rgb[3]);

// A 640x480 screen, a fresh directory for the test's files and the cycle
// range at its start values; load() answers the image information window
// (CONTINUE, or the button of that index), runs the loader and leaves the
// picture's own colours in the DAC.
class PictureFileTest : public UiTest {
protected:
    std::string dir;
    void SetUp() override;
    std::string path(const char *name) { return dir + "/" + name; }
    int load(int (*loader)(const char *), const std::string &name, int answer = 0);
    // loader refuses file before its information window: it yields 0 and
    // leaves the screen and the palette as they were, and the side file
    // "broken.ccl" (90 30) is still read.
    void expect_refused_untouched(int (*loader)(const char *), const std::string &file);
};

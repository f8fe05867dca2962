// The image information window shown between reading an image header and
// drawing its pixels: file name, size, current resolution, blend mode and
// an optional switch to another screen resolution.
#pragma once
#include <cstdint>

struct ImageInfo {
    char file_name[256];   // as chosen in the picker
    int16_t width, height;
    int16_t mode_chosen;   // 1 when a resolution button was used
    int16_t chosen_mode;   // 0..4
};

extern ImageInfo image_info;

// Records the name and size and sets the blend mode to Clear, as every
// loader does before showing the window.
void image_info_prepare(const char *file_name, int width, int height);
// 1 to go on loading, 0 to cancel. May switch the screen mode (keeping the
// palette) or clear the screen.
int image_info_window(int width, int height);

// JPEG load through libjpeg-turbo.
#pragma once
#include <cstdint>

// 1 when loaded, cancelled or refused with its own message; 0 when the
// file could not be read (the menu then says "Error Loading").
int load_jpeg(const char *file_name);
// The orientation (1..8) of an APP1 "Exif" block (its data after the
// marker length); 1 when the block says nothing usable.
int exif_orientation(const uint8_t *data, unsigned long length);

// The kinds of picture file the program opens, told apart by extension.
#pragma once

enum PictureKind { PICTURE_GIF, PICTURE_PCX, PICTURE_PRF, PICTURE_PNG, PICTURE_JPEG, PICTURE_UNKNOWN };

// The kind a file name's last extension names, in any letter case.
PictureKind picture_kind_of(const char *file_name);
// Loads file_name with the reader of its kind, as File -> Open does once the
// file is chosen; a failure the reader reports is followed by the Open
// menu's "Error Loading" window. Yields the reader's result (0: failed).
int load_picture(const char *file_name, PictureKind kind);

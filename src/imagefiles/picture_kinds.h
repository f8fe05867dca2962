// The kinds of picture file the program opens, told apart by extension.
#pragma once

enum PictureKind { PICTURE_GIF, PICTURE_PCX, PICTURE_PRF, PICTURE_PNG, PICTURE_JPEG, PICTURE_UNKNOWN };

// The kind a file name's last extension names, in any letter case.
PictureKind picture_kind_of(const char *file_name);
// Loads file_name with the reader of its kind, as File -> Open does once the
// file is chosen; a failure the reader reports is followed by the Open
// menu's "Error Loading" window. Yields the reader's result (0: failed).
int load_picture(const char *file_name, PictureKind kind);
// A save item's whole entry: asks for a name with prompt (extension forced,
// the overwrite question), then saves the whole screen in the picture's own
// colours with the writer of kind (GIF, PCX or PNG), the bar out of the way.
// Yields 1.
int save_picture_prompt(const char *prompt, const char *extension, PictureKind kind);

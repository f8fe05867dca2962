// The clipboard: cut, paste, view, save and open rectangular clips.
//
// The clip is one rectangle of the picture kept in a spill file in the
// temporary directory (raw rows, w + 1 bytes each, no header) and never
// held in memory whole. A ".clb" clip file is the same rows followed by the
// ASCII trailer "DIMS:x1 y1 x2 y2"; the palette is not stored.
#pragma once
#include <cstdint>

// The clip's spill file, deleted on every way out; empty when none. It only
// ever names a file this program created.
extern char clip_spill_name[256];
void delete_clip_spill();
// Makes sure the spill file exists as a file of our own: the one named in
// clip_spill_name, or a new one created exclusively in temp_directory
// ("clipfile.$$$", or "clip0001.$$$" and on when that name is taken by
// someone else). 1 with the path in clip_spill_name; 0 when no file could be
// created, with the name that failed in `failed` (size bytes).
int claim_clip_spill(char *failed, int size);

// Clip state, process-wide. The rectangle is where the clip was cut from
// (inclusive, x1 <= x2, y1 <= y2).
extern int16_t clip_present;
extern int16_t clip_x1, clip_y1, clip_x2, clip_y2;

int clip_cut();     // 1 when a rectangle was stored, 0 when cancelled
int clip_paste();   // 0 when no clip or larger than the screen
int clip_save();    // 0 when no clip
int clip_open();    // 1
int clip_view();    // 0 when no clip or larger than the screen

enum { PASTE_COPY = 0, PASTE_AVERAGE = 1, PASTE_OVERLAY = 2 };
// Combines the rows of a clip file with the screen rectangle (x1, y1)-(x2,
// y2) in bands of about 30 KB. 1, or 0 when the file cannot be opened.
int paste_rows(const char *file_name, int x1, int y1, int x2, int y2, int mode);
// Bands put by the last paste_rows and the rows of its last band (tests).
extern int paste_bands_put;
extern int paste_last_band_rows;

// Copies a file in 32,000-byte pieces; 1 when the whole file was copied,
// else 0 after "A disk error" / "has occured." / "Drive may be full". The
// destination is not touched when the source cannot be opened.
int copy_file(const char *destination, const char *source);
// Sets the clip rectangle from the first "DIMS:" trailer in the last 100
// bytes of the file. 1, or 0 when the file cannot be opened.
int read_clip_dims(const char *file_name);
// Appends "DIMS:x1 y1 x2 y2" of the clip rectangle. 1, or 0 on failure.
int append_clip_dims(const char *file_name);

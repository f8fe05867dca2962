// The clipboard: cut, paste, view, save and open rectangular clips.
#pragma once

// The clip's spill file, deleted on every way out; empty when none.
extern char clip_spill_name[256];
void delete_clip_spill();

int clip_cut();     // 1 when a rectangle was stored, 0 when cancelled
int clip_paste();   // 0 when no clip or larger than the screen
int clip_save();    // 0 when no clip
int clip_open();    // 1
int clip_view();    // 0 when no clip or larger than the screen

// The clipboard: cut, paste, view, save and open rectangular clips.
#pragma once

// The clip's spill file, deleted on every way out; empty when none.
extern char clip_spill_name[256];
void delete_clip_spill();

// The clipboard's spill file: the one temporary file that lives from a Cut
// or Open until the program ends. Every way out (Quit, the fatal stop,
// Ctrl-Break) calls delete_clip_spill, which removes the file named in
// clip_spill_name and forgets the name, so a second call does nothing.
#include "clipboard/clipboard.h"

#include "machine/dos.h"

char clip_spill_name[256] = "";

void delete_clip_spill()
{
    if (clip_spill_name[0] == 0)
        return;
    dos_remove(clip_spill_name);
    clip_spill_name[0] = 0;
}

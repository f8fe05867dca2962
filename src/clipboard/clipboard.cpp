// The clip state and the clipboard's spill file: the one temporary file that
// lives from a Cut or Open until the program ends. Every way out (Quit, the
// fatal stop, Ctrl-Break) calls delete_clip_spill, which removes the file
// named in clip_spill_name and forgets the name, so a second call does
// nothing.
//
// The spill file is created exclusively, so the name in clip_spill_name is
// always a file this program made: a "clipfile.$$$" left by someone else
// (another run, a user's own file) is never written over nor deleted; the
// clip takes the next free "clipNNNN.$$$" instead.
#include "clipboard/clipboard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/dos.h"

char clip_spill_name[256] = "";

int16_t clip_present = 0;
int16_t clip_x1 = 0, clip_y1 = 0, clip_x2 = 0, clip_y2 = 0;

void delete_clip_spill()
{
    if (clip_spill_name[0] == 0)
        return;
    remove_temp_file(clip_spill_name);
    clip_spill_name[0] = 0;
}

enum { LAST_SPILL_NUMBER = 9999 };

int claim_clip_spill(char *failed, int size)
{
    if (clip_spill_name[0] != 0)
        return 1;
    char path[sizeof clip_spill_name];
    // A name cut short by the buffer could be anybody's file.
    if (strlen(temp_directory) + 14 >= sizeof path) {
        snprintf(failed, (size_t)size, "%s", temp_directory);
        return 0;
    }
    for (int n = 0; n <= LAST_SPILL_NUMBER; n++) {
        char name[16];
        if (n == 0)
            snprintf(name, sizeof name, "clipfile.$$$");
        else
            snprintf(name, sizeof name, "clip%04d.$$$", n);
        join_directory(path, (int)sizeof path, temp_directory, name);
        errno = 0;
        FILE *f = dos_fopen(path, "wbx");
        if (f) {
            dos_fclose(f);
            strcpy(clip_spill_name, path);
            temp_file_created(path);
            return 1;
        }
        if (errno != EEXIST)
            break;
    }
    snprintf(failed, (size_t)size, "%s", path);
    return 0;
}

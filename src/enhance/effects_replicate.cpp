// The Enhance menu's "Rplcate...": "x2" puts two half-width copies of the
// picture side by side, "x4" four half-size copies in the quadrants.
//
// Every second pixel of each row (of every second row for x4) goes to the
// scratch file "TEMPFIL$.$$$" in the current directory, in the region swap
// file layout, which is then drawn back once per tile. For the odd max_x and
// max_y of every mode the file holds exactly one tile. The screen changes at
// once: there is no question and no undo. A scratch file that cannot be
// created or fully written changes nothing and yields 0.
#include "enhance/effects.h"

#include <cstdint>
#include <cstdio>

#include "base/fatal.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "storage/swap_files.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"


// Writes the sampled picture; 0 after a failed write.
static int write_samples(FILE *f, int row_step)
{
    uint8_t row[1024];
    for (int y = 0; y < max_y + (row_step == 1); y += row_step) {
        int n = 0;
        for (int x = 0; x < max_x; x += 2)
            row[n++] = (uint8_t)getpixel(x, y);
        if (dos_fwrite(row, 1, (size_t)n, f) != (size_t)n)
            return 0;
    }
    return dos_fflush(f) == 0;
}

int replicate(int factor)
{
    pointer_hide();
    char scratch_name[300];
    FILE *f = create_scratch_file(scratch_name, sizeof scratch_name, "", "TEMPFIL$.$$$");
    if (!f) {
        info_window("Coudn't open a", "Temporary file.", "I/O Error");
        return 0;
    }
    int row_step = factor == 4 ? 2 : 1;
    int written = write_samples(f, row_step);
    dos_fclose(f);
    if (!written) {
        remove_temp_file(scratch_name);
        info_window("A disk error", "has occured.", "Drive may be full");
        return 0;
    }
    int half_x = max_x / 2, right_x = (max_x + 1) / 2;
    if (factor == 4) {
        int half_y = max_y / 2, lower_y = (max_y + 1) / 2;
        swap_in_region(scratch_name, 0, 0, half_x, half_y);
        swap_in_region(scratch_name, right_x, 0, max_x, half_y);
        swap_in_region(scratch_name, 0, lower_y, half_x, max_y);
        swap_in_region(scratch_name, right_x, lower_y, max_x, max_y);
    } else {
        swap_in_region(scratch_name, 0, 0, half_x, max_y);
        swap_in_region(scratch_name, right_x, 0, max_x, max_y);
    }
    remove_temp_file(scratch_name);
    return 1;
}

// Region swap files: a screen rectangle on disk as raw rows of palette
// indices, w bytes each, no header. The writer keeps the rectangle; the
// reader must pass one of the same width.
//
// Both directions use a 32,000-byte stream buffer; reading draws blocks of
// the fewest rows whose bytes pass 30,050 with one putimage each. A file
// shorter than the rectangle repeats its last row; a file empty from the
// start leaves the rectangle as it was. Only a short count with the
// stream's error indicator set counts as an error. Writing without the far
// buffers ends the program (or, quietly, yields 0). Reading never fails
// for want of memory, as it is what gives the user's picture back: without
// the far buffers the rows go one at a time through a small buffer of our
// own and the file's default stream buffer.
#include "storage/swap_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/memory.h"
#include "ui/dialogs.h"
#include "ui/pointer.h"

enum {
    ROW_BUFFER_BYTES = 1030,
    BLOCK_BUFFER_BYTES = 32001,
    STREAM_BUFFER_BYTES = 32001,
    STREAM_BUFFER_USED = 32000,
    BLOCK_THRESHOLD = 30050,
};

int swap_in_blocks_put = 0;
int swap_in_last_block_rows = 0;

struct SwapBuffers {
    uint8_t *row;
    uint8_t *block;
    char *stream;
};

static void free_buffers(SwapBuffers *b)
{
    if (b->stream)
        far_free(b->stream);
    if (b->block)
        far_free(b->block);
    if (b->row)
        far_free(b->row);
    b->row = nullptr;
    b->block = nullptr;
    b->stream = nullptr;
}

// Yields 0 with nothing taken when a buffer is missing; a loud caller ends
// the program then.
static int take_buffers(SwapBuffers *b, bool loud)
{
    b->row = (uint8_t *)far_alloc(ROW_BUFFER_BYTES);
    b->block = b->row ? (uint8_t *)far_alloc(BLOCK_BUFFER_BYTES) : nullptr;
    b->stream = b->block ? (char *)far_alloc(STREAM_BUFFER_BYTES) : nullptr;
    if (!b->stream) {
        free_buffers(b);
        if (loud)
            fatal_exit(out_of_memory_message);
        return 0;
    }
    return 1;
}

static void disk_error()
{
    info_window("Disk Error!!!", "Error swaping. Disk", "may be full");
}

static void put_u16(uint8_t *p, int value)
{
    p[0] = (uint8_t)(value & 0xFF);
    p[1] = (uint8_t)((value >> 8) & 0xFF);
}

// Loud: every failure is shown in its window and only a file that cannot
// be created yields 0. Quiet: nothing is shown and any failure yields 0.
static int write_region(const char *file_name, int x1, int y1, int x2, int y2, bool loud)
{
    SwapBuffers b;
    if (!take_buffers(&b, loud))
        return 0;
    FILE *f = dos_fopen(file_name, "wb");
    if (!f) {
        free_buffers(&b);
        if (loud)
            info_window("ERROR swaping", "File:", file_name);
        return 0;
    }
    setvbuf(f, b.stream, _IOFBF, STREAM_BUFFER_USED);
    pointer_hide();
    rewind(f);
    size_t w = (size_t)(x2 - x1 + 1);
    bool failed = false;
    for (int y = y1; y <= y2; y++) {
        getimage(x1, y, x2, y, b.row);
        if (dos_fwrite(b.row + 4, 1, w, f) != w && ferror(f)) {
            failed = true;
            break;
        }
    }
    if (!failed && dos_fflush(f) != 0 && ferror(f))
        failed = true;
    if (dos_fclose(f) != 0)
        failed = true;
    free_buffers(&b);
    if (failed && loud)
        disk_error();
    return loud || !failed;
}

int swap_out_region(const char *file_name, int x1, int y1, int x2, int y2)
{
    return write_region(file_name, x1, y1, x2, y2, true);
}

int swap_out_quietly(const char *file_name, int x1, int y1, int x2, int y2)
{
    return write_region(file_name, x1, y1, x2, y2, false);
}

// One row in the image layout, for drawing back when the far heap is out.
static uint8_t spare_row_block[4 + 1024 + 2];

int swap_in_region(const char *file_name, int x1, int y1, int x2, int y2)
{
    SwapBuffers b;
    bool roomy = take_buffers(&b, false) != 0;
    int w = x2 - x1 + 1;
    if (w > 1024)
        w = 1024;
    uint8_t *row = roomy ? b.row : spare_row_block + 4;
    uint8_t *block = roomy ? b.block : spare_row_block;
    int threshold = roomy ? BLOCK_THRESHOLD : 0;
    swap_in_blocks_put = 0;
    swap_in_last_block_rows = 0;
    FILE *f = dos_fopen(file_name, "rb");
    if (!f) {
        free_buffers(&b);
        info_window("Error reading", "File:", file_name);
        return 0;
    }
    if (roomy)
        setvbuf(f, b.stream, _IOFBF, STREAM_BUFFER_USED);
    pointer_hide();
    rewind(f);
    put_u16(block, w - 1);
    int top = y1, n = 0;
    uint16_t s = 0;
    uint8_t *fill = block + 4;
    bool have_row = false;
    for (int y = y1; y <= y2; y++) {
        size_t got = dos_fread(row, 1, (size_t)w, f);
        if (got != (size_t)w) {
            if (ferror(f)) {
                disk_error();
                n = 0;
                s = 0;
                break;
            }
            if (!have_row) {
                // Nothing to repeat: an empty file leaves the rectangle as
                // it was; a partial first row keeps the screen's pixels for
                // the bytes that are missing.
                if (got == 0)
                    break;
                uint8_t screen_row[4 + 1024];
                getimage(x1 + (int)got, y, x2, y, screen_row);
                memcpy(row + got, screen_row + 4, (size_t)w - got);
            }
        }
        have_row = true;
        if (fill != row)
            memcpy(fill, row, (size_t)w);
        fill += w;
        n++;
        s = (uint16_t)(s + w);
        if (s > threshold) {
            put_u16(block + 2, n - 1);
            putimage(x1, top, block, COPY_PUT);
            swap_in_blocks_put++;
            swap_in_last_block_rows = n;
            top += n;
            n = 0;
            s = 0;
            fill = block + 4;
        }
    }
    if (s != 0) {
        put_u16(block + 2, n - 1);
        putimage(x1, top, block, COPY_PUT);
        swap_in_blocks_put++;
        swap_in_last_block_rows = n;
    }
    dos_fclose(f);
    free_buffers(&b);
    return 1;
}

FILE *create_scratch_file(char *path, int size, const char *directory, const char *name)
{
    const char *dot = strchr(name, '.');
    int stem = dot ? (int)(dot - name) : (int)strlen(name);
    for (int k = 0; k < 100; k++) {
        char candidate[64];
        if (k == 0)
            snprintf(candidate, sizeof candidate, "%s", name);
        else
            snprintf(candidate, sizeof candidate, "%.*s_%d%s", stem, name, k, dot ? dot : "");
        if (directory[0])
            join_directory(path, size, directory, candidate);
        else
            snprintf(path, size, "%s", candidate);
        // An exclusive create never follows a link: a link at the name,
        // dangling or not, is a taken name like any file, and its target is
        // never made.
        errno = 0;
        FILE *f = dos_fopen(path, "w+bx");
        if (f) {
            temp_file_created(path);
            return f;
        }
        if (errno != EEXIST)
            return nullptr;   // not taken, just not creatable: no use trying others
    }
    return nullptr;
}

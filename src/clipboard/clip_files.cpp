// Clip files on disk: the plain copy between the spill file and a ".clb"
// file, and the "DIMS:x1 y1 x2 y2" trailer that follows the rows.
//
// The trailer is searched for in the last 100 bytes (the whole file when it
// is shorter); the first "DIMS:" found there counts, so a file saved again
// after Open, which carries two trailers, reads the same. A trailer whose
// numbers do not make a rectangle (missing, reversed, or past 16 bits) is
// reported as missing and the rectangle is left as it was.
#include "clipboard/clipboard.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/settings.h"
#include "machine/dos.h"
#include "machine/memory.h"
#include "ui/dialogs.h"

enum { COPY_BUFFER_BYTES = 32001, COPY_PIECE = 32000, TRAILER_WINDOW = 100 };

static void copy_error()
{
    info_window("A disk error", "has occured.", "Drive may be full");
}

int copy_file(const char *destination, const char *source)
{
    // The source first: a copy that cannot start must not have emptied
    // the destination already.
    FILE *in = dos_fopen(source, "rb");
    if (!in) {
        copy_error();
        return 0;
    }
    FILE *out = dos_fopen(destination, "wb");
    if (!out) {
        copy_error();
        dos_fclose(in);
        return 0;
    }
    char *out_buffer = (char *)far_alloc(COPY_BUFFER_BYTES);
    char *in_buffer = out_buffer ? (char *)far_alloc(COPY_BUFFER_BYTES) : nullptr;
    char *piece = in_buffer ? (char *)far_alloc(COPY_BUFFER_BYTES) : nullptr;
    if (!piece) {
        if (in_buffer)
            far_free(in_buffer);
        if (out_buffer)
            far_free(out_buffer);
        dos_fclose(out);
        dos_fclose(in);
        fatal_exit(out_of_memory_message);
    }
    setvbuf(out, out_buffer, _IOFBF, COPY_PIECE);
    setvbuf(in, in_buffer, _IOFBF, COPY_PIECE);
    bool failed = false;
    for (;;) {
        size_t got = dos_fread(piece, 1, COPY_PIECE, in);
        if (got == 0) {
            failed = ferror(in) != 0;
            break;
        }
        if (dos_fwrite(piece, 1, got, out) != got) {
            failed = true;
            break;
        }
    }
    if (dos_fclose(out) != 0)
        failed = true;
    dos_fclose(in);
    far_free(piece);
    far_free(in_buffer);
    far_free(out_buffer);
    // A copy cut short (a full disk) is no copy: said, and reported as such.
    if (failed) {
        copy_error();
        return 0;
    }
    return 1;
}

// One "%d" of scanf: optional white space, a sign, digits. Values beyond
// 16 bits are refused rather than wrapped.
static bool scan_int(const char **p, const char *end, long *value)
{
    const char *s = *p;
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f'))
        s++;
    bool negative = false;
    if (s < end && (*s == '-' || *s == '+'))
        negative = *s++ == '-';
    if (s >= end || *s < '0' || *s > '9')
        return false;
    long v = 0;
    while (s < end && *s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        if (v > 32768)
            return false;
    }
    v = negative ? -v : v;
    if (v < -32768 || v > 32767)
        return false;
    *value = v;
    *p = s;
    return true;
}

// The four numbers after "DIMS:" when they make a rectangle whose sides
// fit 16 bits.
static bool parse_dims(const char *p, const char *end, long v[4])
{
    for (int i = 0; i < 4; i++)
        if (!scan_int(&p, end, &v[i]))
            return false;
    return v[0] <= v[2] && v[1] <= v[3] && v[2] - v[0] <= 32767 && v[3] - v[1] <= 32767;
}

int read_clip_dims(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "rb");
    if (!f) {
        info_window("Error in", "clip image", "do not use!");
        return 0;
    }
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    long start = size < TRAILER_WINDOW ? 0 : size - TRAILER_WINDOW;
    fseek(f, start, SEEK_SET);
    char tail[TRAILER_WINDOW];
    size_t got = dos_fread(tail, 1, (size_t)(size - start), f);
    dos_fclose(f);
    bool found = false;
    for (size_t i = 0; i + 5 <= got; i++) {
        if (memcmp(tail + i, "DIMS:", 5) != 0)
            continue;
        long v[4];
        if (parse_dims(tail + i + 5, tail + got, v)) {
            clip_x1 = (int16_t)v[0];
            clip_y1 = (int16_t)v[1];
            clip_x2 = (int16_t)v[2];
            clip_y2 = (int16_t)v[3];
            found = true;
        }
        break;
    }
    if (!found)
        info_window("ERROR IN CLIPBOARD", "FILE", "DO NOT USE!!!");
    return 1;
}

int append_clip_dims(const char *file_name)
{
    FILE *f = dos_fopen(file_name, "r+b");
    if (!f) {
        info_window("Error in", "SAVE_DIM", "");
        return 0;
    }
    fseek(f, 0, SEEK_END);
    char trailer[64];
    int n = snprintf(trailer, sizeof trailer, "DIMS:%d %d %d %d", clip_x1, clip_y1, clip_x2, clip_y2);
    dos_fwrite(trailer, 1, (size_t)n, f);
    dos_fclose(f);
    return 1;
}

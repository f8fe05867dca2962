// End-to-end harness: runs the real binary headless on a script and reads
// back what it wrote.
//
//   RunResult r = run_script("move 10 10\ndump a.pgm\n");
//   EXPECT_EQ(r.exit_code, 0);
//   PgmImage a;
//   ASSERT_TRUE(read_pgm(r.dir + "/a.pgm", &a));
//
// Every run gets a fresh directory (r.dir) that is the program's current
// directory, its home (VESPERIX_HOME, so a VESPERIX.CFG placed there with
// `files` is the one read) and its temporary directory (TMP; TEMP and
// TMPDIR are removed). The script is written there as "script.txt", so the
// program's script messages read "script.txt:N: ...". The directories live
// under $VESPERIX_E2E_DIR or else /tmp; they are removed when the test
// program ends with every test passed, and left for inspection after a
// failure (or always, with VESPERIX_KEEP_TEST_DIRS set).
//
// A run is killed after `timeout_seconds` (exit_code -1 then, and the error
// text says so); a run ended by a signal gets 128 + the signal number.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

typedef std::vector<std::pair<std::string, std::string>> NameValues;

struct RunResult {
    int exit_code = -1;
    std::string out, err;   // the program's standard output and error
    std::string dir;        // the run's directory, without a trailing '/'
};

// Extra settings of one run, all optional.
struct RunOptions {
    std::vector<std::string> args;   // options after --headless --script FILE
    NameValues files;                // file name (relative to dir), content
    NameValues env;                  // variables to set; an empty value unsets
    int timeout_seconds = 240;
    bool headless = true;            // false: no --headless --script (the window)
    long file_size_limit = 0;        // bytes a file may reach (RLIMIT_FSIZE); 0: no limit
};

// The binary given explicitly (test executables use the wrappers below).
RunResult run_binary_script(const std::string &binary, const std::string &script,
                            const RunOptions &options);

#ifdef VESPERIX_BINARY
// The script run by this build's vesperix.
inline RunResult run_script(const std::string &script, const std::vector<std::string> &args = {},
                            const NameValues &files = {})
{
    RunOptions options;
    options.args = args;
    options.files = files;
    return run_binary_script(VESPERIX_BINARY, script, options);
}
inline RunResult run_script_with(const std::string &script, const RunOptions &options)
{
    return run_binary_script(VESPERIX_BINARY, script, options);
}
#endif

// A fresh empty directory for a test's own files (removed as above).
std::string make_temp_dir(const char *prefix);

// --- files
// The names in a directory, sorted, "." and ".." left out (empty when it
// cannot be read).
std::vector<std::string> names_in(const std::string &dir);
bool read_file(const std::string &path, std::string *content);
bool write_file(const std::string &path, const std::string &content);
// An 8-bit PCX file (version 5, one plane, each byte coded alone) of a
// w x h picture given row after row, with the palette block: entry i is
// (i & 63, (255 - i) / 4, (3i) & 63) in DAC terms.
std::string test_pcx(int w, int h, const std::vector<uint8_t> &pixels);
// The same, each pixel given by pixel(x, y).
std::string test_pcx(int w, int h, uint8_t (*pixel)(int x, int y));
// A PRF file of a w x h picture given row after row, as the writer makes
// it: the header, then maximal runs (colour, count) from the bottom row up.
std::string test_prf(int w, int h, const std::vector<uint8_t> &pixels);

// --- screen dumps: binary PGM (P5, maxval 255) of palette indices
struct PgmImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;   // width * height, row after row
    uint8_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};
bool read_pgm(const std::string &path, PgmImage *image);
bool write_pgm(const std::string &path, const PgmImage &image);
// Compares two dumps; on a difference the actual one is also written as
// "<expected>.actual.pgm" beside the expected one and the message names the
// first differing pixel and how many differ.
::testing::AssertionResult same_pgm(const PgmImage &actual, const PgmImage &expected,
                                    const std::string &expected_path);

// --- screenshots: PNG, 8-bit RGB (palette, grey and alpha are converted)
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;   // red, green, blue per pixel, row after row
    const uint8_t *at(int x, int y) const { return &pixels[((size_t)y * width + x) * 3]; }
};
bool read_png_rgb(const std::string &path, RgbImage *image);

// --- palette files: 768 bytes, red, green, blue per entry, each 0..63
bool read_palette(const std::string &path, std::vector<uint8_t> *rgb);

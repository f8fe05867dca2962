// End-to-end harness: see e2e.h. Runs the binary with fork/exec, its output
// going to files in the run's directory, and polls for its end so a hung
// run is killed instead of hanging the test suite.
#include "support/e2e.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Every directory make_temp_dir created, kept for removal when the test program ends.
static std::vector<std::string> made_dirs;

// Callback for nftw: removes each entry and ignores failures; returning 0 keeps the walk going.
// With FTW_DEPTH a directory's contents come before it, so it is empty by the time remove reaches
// it.
static int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    remove(path);
    return 0;
}

// Removes the directories this test program made once it has passed: a
// test suite run again and again must not fill /tmp.
class TempDirCleaner : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest &unit_test) override
    {
        // Any value of VESPERIX_KEEP_TEST_DIRS keeps them, even an empty one. FTW_PHYS below
        // removes symbolic links themselves rather than following them.
        if (!unit_test.Passed() || getenv("VESPERIX_KEEP_TEST_DIRS"))
            return;
        for (const std::string &dir : made_dirs)
            nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
        made_dirs.clear();
    }
};

std::string make_temp_dir(const char *prefix)
{
    static bool cleaner_installed = false;
    // The listener is appended once, on the first call; Google Test owns and deletes it.
    if (!cleaner_installed) {
        cleaner_installed = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new TempDirCleaner);
    }
    const char *base = getenv("VESPERIX_E2E_DIR");
    // An empty VESPERIX_E2E_DIR counts as unset.
    if (!base || !*base)
        base = "/tmp";
    // The result is ignored: the base usually exists already, and if it cannot be used mkdtemp
    // fails below.
    mkdir(base, 0777);
    std::string pattern = std::string(base) + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    // An empty string signals failure, which run_binary_script checks for.
    if (!mkdtemp(buf.data()))
        return std::string();
    made_dirs.push_back(buf.data());
    return std::string(buf.data());
}

bool read_file(const std::string &path, std::string *content)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // The content is cleared only once the file is open, so a failed read leaves it untouched.
    content->clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        content->append(buf, n);
    fclose(f);
    return true;
}

std::string test_pcx(int w, int h, const std::vector<uint8_t> &pixels)
{
    std::string f(128, '\0');
    // PCX header: maker 10, version 5, encoding 1 (run-length), 8 bits per pixel; bytes 8 to 11
    // hold the largest x and y little-endian, byte 65 the plane count, 66 to 67 the bytes per
    // line.
    f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
    f[8] = (char)((w - 1) & 255), f[9] = (char)((w - 1) >> 8);
    f[10] = (char)((h - 1) & 255), f[11] = (char)((h - 1) >> 8);
    f[65] = 1;
    f[66] = (char)(w & 255), f[67] = (char)(w >> 8);
    for (uint8_t p : pixels) {
        // A byte with both top bits set is a run count in PCX, so such a pixel is written as a
        // count of one first: 0xC5 becomes C1 C5, while 0x20 stays 20.
        if (p >= 0xC0)
            f += (char)0xC1;
        f += (char)p;
    }
    // Byte 12 introduces the 256-entry palette; each 0..63 value is scaled by 4, so entry 1 is (4,
    // 252, 12).
    f += (char)12;
    for (int i = 0; i < 256; i++)
        f += std::string{(char)((i & 63) * 4), (char)((255 - i) / 4 * 4), (char)(((i * 3) & 63) * 4)};
    return f;
}

std::string test_prf(int w, int h, const std::vector<uint8_t> &pixels)
{
    std::string f;
    // Each character of the signature, and each header value after it, is followed by a zero byte.
    for (const char *c = "FASTGRAF"; *c; c++) {
        f += *c;
        f += '\0';
    }
    for (int v : {(w - 1) & 255, (w - 1) >> 8, (h - 1) & 255, (h - 1) >> 8, 0}) {
        f += (char)v;
        f += '\0';
    }
    // The first run starts at the bottom row's first pixel, so w and h must be at least 1. A run
    // ends on a new colour or at 255: 300 equal pixels give (c, 255), (c, 45). Runs carry on
    // across row ends.
    int colour = pixels[(size_t)(h - 1) * w], count = 0;
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++) {
            int p = pixels[(size_t)y * w + x];
            if (p == colour && count < 255) {
                count++;
                continue;
            }
            f += (char)colour;
            f += (char)count;
            colour = p;
            count = 1;
        }
    // The run still open when the loops end is written here, so at least one pair always follows
    // the header.
    f += (char)colour;
    f += (char)count;
    return f;
}

bool write_file(const std::string &path, const std::string &content)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(content.data(), 1, content.size(), f) == content.size();
    // fclose runs even after a short write, and a failed flush on close also counts as failure.
    return fclose(f) == 0 && ok;
}

static void sleep_a_little()
{
    // A 5 ms pause between polls keeps the wait from spinning.
    struct timespec ts = {0, 5 * 1000000L};
    nanosleep(&ts, nullptr);
}

RunResult run_binary_script(const std::string &binary, const std::string &script,
                            const RunOptions &options)
{
    RunResult result;
    result.dir = make_temp_dir("vesperix-e2e");
    if (result.dir.empty()) {
        result.err = "cannot make a temporary directory";
        return result;
    }
    // Write failures are not checked here; a missing script shows up in the run's own result.
    write_file(result.dir + "/script.txt", script);
    for (const auto &file : options.files)
        write_file(result.dir + "/" + file.first, file.second);

    std::vector<std::string> args = {binary};
    if (options.headless) {
        args.push_back("--headless");
        args.push_back("--script");
        args.push_back("script.txt");
    }
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::string out_path = result.dir + "/stdout.txt";
    std::string err_path = result.dir + "/stderr.txt";

    // Flushing before fork keeps the child from writing the parent's buffered output a second
    // time.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        result.err = "fork failed";
        return result;
    }
    if (pid == 0) {
        // The child leaves with _exit so no exit handlers of the test program run in it; 126 means
        // the setup failed and 127 that execv did, both seen by the parent as exit codes.
        if (chdir(result.dir.c_str()) != 0)
            _exit(126);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("VESPERIX_HOME", result.dir.c_str(), 1);
        setenv("TMP", result.dir.c_str(), 1);
        unsetenv("TEMP");
        unsetenv("TMPDIR");
        unsetenv("VESPERIX_DRIVES");
        // Without a window no X or SDL library runs, so a leak reported
        // is the program's own; the window has leaks of those libraries.
        if (!options.headless)
            setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        // Applied after the fixed settings, so these can override VESPERIX_HOME or TMP or restore
        // the removed variables.
        for (const auto &v : options.env) {
            if (v.second.empty())
                unsetenv(v.first.c_str());
            else
                setenv(v.first.c_str(), v.second.c_str(), 1);
        }
        // SIGXFSZ keeps its default: the program itself must ignore it.
        if (options.file_size_limit > 0) {
            // Soft and hard limits are equal, so the program cannot raise its limit again.
            struct rlimit limit = {(rlim_t)options.file_size_limit, (rlim_t)options.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(binary.c_str(), argv.data());
        _exit(127);
    }

    int status = 0;
    bool finished = false;
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        // WNOHANG returns 0 while the child runs; EINTR is retried, and any other error ends the
        // polling with finished still false.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            finished = true;
            break;
        }
        if (r < 0 && errno != EINTR)
            break;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Only whole seconds are compared, so with 240 the kill comes once tv_sec has advanced by
        // 240.
        if (now.tv_sec - start.tv_sec >= options.timeout_seconds) {
            kill(pid, SIGKILL);
            // Waiting after the kill reaps the child, leaving no zombie behind.
            waitpid(pid, &status, 0);
            break;
        }
        sleep_a_little();
    }
    // Output written before a kill is still read.
    read_file(out_path, &result.out);
    read_file(err_path, &result.err);
    if (!finished) {
        result.exit_code = -1;
        result.err += "\n[e2e: the run timed out and was killed]\n";
    } else if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A run killed by a signal gets 128 + its number, e.g. 139 for SIGSEGV (11); when neither
        // case holds, exit_code keeps its default of -1.
        result.exit_code = 128 + WTERMSIG(status);
    }
    return result;
}

// Reads one header field of a PGM: a decimal number after white space and
// comments.
static bool pgm_number(const std::string &data, size_t *pos, int *value)
{
    size_t p = *pos;
    for (;;) {
        while (p < data.size() && isspace((unsigned char)data[p]))
            p++;
        if (p < data.size() && data[p] == '#') {
            while (p < data.size() && data[p] != '\n')
                p++;
            continue;
        }
        break;
    }
    if (p >= data.size() || !isdigit((unsigned char)data[p]))
        return false;
    long v = 0;
    // Digits stop being read once the value reaches 1000000, keeping it well within an int.
    while (p < data.size() && isdigit((unsigned char)data[p]) && v < 1000000)
        v = v * 10 + (data[p++] - '0');
    *value = (int)v;
    *pos = p;
    return true;
}

bool read_pgm(const std::string &path, PgmImage *image)
{
    std::string data;
    if (!read_file(path, &data) || data.size() < 2 || data[0] != 'P' || data[1] != '5')
        return false;
    size_t pos = 2;
    int w, h, maxval;
    if (!pgm_number(data, &pos, &w) || !pgm_number(data, &pos, &h) ||
        !pgm_number(data, &pos, &maxval) || maxval != 255 || pos >= data.size())
        return false;
    // The check pos < size above guarantees this separator byte exists.
    pos++;   // the single white space character before the raster
    size_t bytes = (size_t)w * (size_t)h;
    // Bytes after the raster are ignored.
    if (data.size() - pos < bytes)
        return false;
    image->width = w;
    image->height = h;
    image->pixels.assign(data.begin() + pos, data.begin() + pos + bytes);
    return true;
}

bool write_pgm(const std::string &path, const PgmImage &image)
{
    char header[64];
    snprintf(header, sizeof header, "P5\n%d %d\n255\n", image.width, image.height);
    return write_file(path, std::string(header) +
                                std::string(image.pixels.begin(), image.pixels.end()));
}

::testing::AssertionResult same_pgm(const PgmImage &actual, const PgmImage &expected,
                                    const std::string &expected_path)
{
    std::string why;
    // Different sizes are reported without comparing pixels; the pixel loop relies on both images
    // holding width * height bytes.
    if (actual.width != expected.width || actual.height != expected.height) {
        why = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
              ", expected " + std::to_string(expected.width) + "x" +
              std::to_string(expected.height);
    } else {
        long count = 0;
        size_t first = 0;
        for (size_t i = 0; i < actual.pixels.size(); i++) {
            if (actual.pixels[i] != expected.pixels[i]) {
                if (count == 0)
                    first = i;
                count++;
            }
        }
        if (count == 0)
            return ::testing::AssertionSuccess();
        // The first differing index is turned into a position: index 650 at width 320 is (10, 2).
        int x = (int)(first % actual.width), y = (int)(first / actual.width);
        why = std::to_string(count) + " pixels differ, the first at (" + std::to_string(x) +
              ", " + std::to_string(y) + "): " + std::to_string(actual.pixels[first]) +
              ", expected " + std::to_string(expected.pixels[first]);
    }
    std::string actual_path = expected_path + ".actual.pgm";
    // Writing the actual image is only done on failure, and its result is not checked.
    write_pgm(actual_path, actual);
    return ::testing::AssertionFailure() << why << "; actual image written to " << actual_path;
}

bool read_palette(const std::string &path, std::vector<uint8_t> *rgb)
{
    std::string data;
    // Exactly 768 bytes, three per entry for 256 entries; any other size fails.
    if (!read_file(path, &data) || data.size() != 768)
        return false;
    rgb->assign(data.begin(), data.end());
    return true;
}

bool read_png_rgb(const std::string &path, RgbImage *image)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        fclose(f);
        return false;
    }
    // libpng reports its failures by longjmp.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These transforms turn palette, grey and 16-bit images into 8-bit RGB without alpha;
    // png_read_update_info applies them before the width and row size are read.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    image->width = (int)png_get_image_width(png, info);
    image->height = (int)png_get_image_height(png, info);
    image->pixels.resize((size_t)image->width * image->height * 3);
    // Rows are read only if each one is exactly 3 bytes per pixel, so a row never overruns the
    // buffer.
    bool ok = png_get_rowbytes(png, info) == (size_t)image->width * 3;
    if (ok)
        for (int y = 0; y < image->height; y++)
            png_read_row(png, &image->pixels[(size_t)y * image->width * 3], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return ok;
}

std::vector<std::string> names_in(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    // readdir returns names in no fixed order; sorting makes the list comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

std::string test_pcx(int w, int h, uint8_t (*pixel)(int x, int y))
{
    std::vector<uint8_t> pixels;
    pixels.reserve((size_t)w * h);
    // y outer, x inner, so the vector is row after row as the other overload expects.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pixels.push_back(pixel(x, y));
    return test_pcx(w, h, pixels);
}

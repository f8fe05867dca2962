// DOS services over Linux: drives, files, directory search, the
// critical-error and Ctrl-Break interrupts, and the program's directory.
//
// The program's directory (where VESPERIX.CFG lives): $VESPERIX_HOME; else
// the executable's directory, unless that is a "bin" directory (an
// installed program), whose settings go to $XDG_CONFIG_HOME/vesperix, else
// ~/.config/vesperix, made when missing.
//
// Drives. A: and B: are the floppies the equipment word announces and have
// no directory unless VESPERIX_DRIVES gives them one; C: is "/"; more come
// from VESPERIX_DRIVES ("D=/home/me,E=/media/usb"). Every root ends in '/'.
// The current drive is the mapped root holding the current directory (the
// longest one wins). As in DOS, every drive keeps its own current
// directory: selecting another mapped drive goes to where that drive was
// left (its root the first time, or when that directory has gone), and
// selecting the current drive changes nothing. Select-disk, like DOS
// function 0Eh, always answers the number of logical drives: the highest
// mapped letter + 1.
//
// Files. C streams underneath. A name that does not exist as given but
// exists with other letter case in its directory is taken to be that file,
// as DOS names carry no case. Hard failures (I/O errors, read-only media, a
// missing device) are critical errors: the program's handler runs once for
// the failing call (never inside itself), then the call returns failed. A
// missing file, a refused permission, and a full disk, a quota or a
// file-size limit are ordinary failures and run nothing: the operation
// says in its own words that the disk may be full. A stream whose failure was reported
// does not report again when it is closed.
//
// Search. find-first reads the current directory once, keeps what matches
// (sorted by name, so listings are repeatable) and find-next hands it out.
// Patterns are DOS wildcards matched without regard to case: '?' is one
// character, '*' any run, "*.*" everything and a trailing "." (as in "*.")
// names without an extension. Directories are reported only when asked for,
// and then every one of them, "." and ".." included, whatever the pattern.
#include "machine/dos.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "machine/host.h"

enum { DRIVE_COUNT = 26, REPORTED_STREAMS = 16 };

static int dos_floppies = 1;
static std::string drive_roots[DRIVE_COUNT];
static std::string drive_dirs[DRIVE_COUNT];   // where each drive was left
static void (*critical_handler)() = nullptr;
static bool in_critical = false;
static FILE *reported_streams[REPORTED_STREAMS];

// ---------------------------------------------------------------- drives

static std::string as_root(const char *path, size_t length)
{
    std::string root(path, length);
    char resolved[PATH_MAX];
    if (!root.empty() && realpath(root.c_str(), resolved))
        root = resolved;
    if (root.empty() || root.back() != '/')
        root += '/';
    return root;
}

void dos_init(int floppies)
{
    dos_floppies = floppies < 1 ? 1 : floppies > 4 ? 4 : floppies;
    for (int d = 0; d < DRIVE_COUNT; d++) {
        drive_roots[d].clear();
        drive_dirs[d].clear();
    }
    drive_roots[2] = "/";
    const char *mapping = getenv("VESPERIX_DRIVES");
    while (mapping && *mapping) {
        const char *end = strchr(mapping, ',');
        size_t length = end ? (size_t)(end - mapping) : strlen(mapping);
        if (length >= 3 && isalpha((unsigned char)mapping[0]) && mapping[1] == '=')
            drive_roots[toupper((unsigned char)mapping[0]) - 'A'] = as_root(mapping + 2, length - 2);
        mapping = end ? end + 1 : nullptr;
    }
}

uint16_t bios_equipment_word() { return (uint16_t)(1 | ((dos_floppies - 1) << 6)); }

int dos_current_disk();

static int logical_drive_count()
{
    int count = 3;
    for (int d = 0; d < DRIVE_COUNT; d++)
        if (!drive_roots[d].empty() && d + 1 > count)
            count = d + 1;
    return count;
}

int dos_select_disk(int drive)
{
    int current = dos_current_disk();
    if (drive >= 0 && drive < DRIVE_COUNT && drive != current && !drive_roots[drive].empty()) {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            drive_dirs[current] = cwd;
        if (drive_dirs[drive].empty() || chdir(drive_dirs[drive].c_str()) != 0)
            if (chdir(drive_roots[drive].c_str()) != 0) {
                // an unreachable root leaves the current drive as it was
            }
    }
    return logical_drive_count();
}

int dos_current_disk()
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return 2;
    std::string here = cwd;
    if (here.back() != '/')
        here += '/';
    int best = 2;
    size_t best_length = 0;
    for (int d = 0; d < DRIVE_COUNT; d++) {
        const std::string &root = drive_roots[d];
        if (root.empty() || root.size() < best_length)
            continue;
        if (here.compare(0, root.size(), root) == 0 && root.size() > best_length) {
            best = d;
            best_length = root.size();
        }
    }
    return best;
}

std::string dos_drive_root(int drive)
{
    if (drive < 0 || drive >= DRIVE_COUNT)
        return "";
    return drive_roots[drive];
}

// ---------------------------------------------------------------- critical errors

static bool hard_failure(int error)
{
    switch (error) {
    case EIO: case EROFS: case ENXIO: case ENODEV:
    case ENOMEDIUM: case EMEDIUMTYPE: case ESTALE: case EREMOTEIO:
    case ETXTBSY:
        return true;
    default:
        return false;
    }
}

static void critical_error(int error)
{
    if (!hard_failure(error) || in_critical || !critical_handler)
        return;
    in_critical = true;
    critical_handler();
    in_critical = false;
    errno = error;
}

static bool stream_reported(FILE *f)
{
    for (FILE *r : reported_streams)
        if (r == f)
            return true;
    return false;
}

static void forget_stream(FILE *f)
{
    for (FILE *&r : reported_streams)
        if (r == f)
            r = nullptr;
}

// Runs the handler for a failure on a stream, once per stream.
static void stream_failure(FILE *f, int error)
{
    if (!hard_failure(error) || stream_reported(f))
        return;
    for (FILE *&r : reported_streams)
        if (!r) {
            r = f;
            break;
        }
    critical_error(error);
}

void dos_set_critical_handler(void (*handler)()) { critical_handler = handler; }

// ---------------------------------------------------------------- names

static bool same_name(const char *a, const char *b)
{
    return strcasecmp(a, b) == 0;
}

// The path as it exists on disk: the given one, or one differing only in
// the letter case of its last component when exactly that exists.
static std::string disk_path(const char *path)
{
    struct stat st;
    if (!path || !*path || lstat(path, &st) == 0)
        return path ? path : "";
    const char *slash = strrchr(path, '/');
    std::string dir = slash ? std::string(path, (size_t)(slash - path + 1)) : std::string("./");
    const char *base = slash ? slash + 1 : path;
    if (!*base)
        return path;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return path;
    std::string found;
    while (struct dirent *e = readdir(d))
        if (same_name(e->d_name, base)) {
            found = e->d_name;
            break;
        }
    closedir(d);
    if (found.empty())
        return path;
    return slash ? dir + found : found;
}

// ---------------------------------------------------------------- files

uint32_t dos_file_calls = 0;

FILE *dos_fopen(const char *path, const char *mode)
{
    dos_file_calls++;
    char host_mode[8];
    size_t n = 0;
    for (const char *m = mode; *m && n + 1 < sizeof host_mode; m++)
        if (*m != 't')
            host_mode[n++] = *m;
    host_mode[n] = 0;
    std::string real = disk_path(path);
    errno = 0;
    FILE *f = fopen(real.c_str(), host_mode);
    if (!f)
        critical_error(errno);
    else
        forget_stream(f);
    return f;
}

int dos_create(const char *path)
{
    dos_file_calls++;
    std::string real = disk_path(path);
    errno = 0;
    int fd = open(real.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        critical_error(errno);
    return fd;
}

size_t dos_fread(void *buf, size_t size, size_t count, FILE *f)
{
    dos_file_calls++;
    errno = 0;
    size_t done = fread(buf, size, count, f);
    if (done < count && ferror(f))
        stream_failure(f, errno);
    return done;
}

size_t dos_fwrite(const void *buf, size_t size, size_t count, FILE *f)
{
    dos_file_calls++;
    errno = 0;
    size_t done = fwrite(buf, size, count, f);
    if (done < count)
        stream_failure(f, errno);
    return done;
}

int dos_fflush(FILE *f)
{
    dos_file_calls++;
    errno = 0;
    int r = fflush(f);
    if (r != 0)
        stream_failure(f, errno);
    return r;
}

int dos_fclose(FILE *f)
{
    dos_file_calls++;
    if (!f)
        return EOF;
    bool reported = stream_reported(f);
    forget_stream(f);
    errno = 0;
    int r = fflush(f);
    int error = errno;
    if (fclose(f) != 0 && r == 0) {
        r = EOF;
        error = errno;
    }
    if (r != 0 && !reported)
        critical_error(error);
    return r;
}

int dos_remove(const char *path)
{
    dos_file_calls++;
    std::string real = disk_path(path);
    errno = 0;
    int r = remove(real.c_str());
    if (r != 0)
        critical_error(errno);
    return r;
}

bool dos_file_exists(const char *path)
{
    dos_file_calls++;
    struct stat st;
    return path && stat(disk_path(path).c_str(), &st) == 0;
}

// ---------------------------------------------------------------- search

struct FoundEntry {
    std::string name;
    bool is_directory;
    uint32_t size;
};

struct FindState {
    std::vector<FoundEntry> entries;
    size_t next;
};

static bool wild_match(const char *p, const char *s)
{
    while (*p) {
        if (*p == '*') {
            while (*p == '*')
                p++;
            if (!*p)
                return true;
            for (; *s; s++)
                if (wild_match(p, s))
                    return true;
            return false;
        }
        if (!*s)
            return false;
        if (*p != '?' && tolower((unsigned char)*p) != tolower((unsigned char)*s))
            return false;
        p++;
        s++;
    }
    return *s == 0;
}

static bool dos_match(const char *pattern, const char *name)
{
    if (strcmp(pattern, "*.*") == 0)
        return true;
    size_t length = strlen(pattern);
    if (length > 1 && pattern[length - 1] == '.' && strcmp(pattern, "..") != 0) {
        if (strchr(name, '.'))
            return false;
        std::string stem(pattern, length - 1);
        return wild_match(stem.c_str(), name);
    }
    return wild_match(pattern, name);
}

static void fill_find(DosFind *f, const FoundEntry &e)
{
    snprintf(f->name, sizeof f->name, "%s", e.name.c_str());
    f->is_directory = e.is_directory;
    f->size = e.size;
}

int dos_findfirst(const char *pattern, bool want_directories, DosFind *f)
{
    dos_file_calls++;
    f->state = nullptr;
    f->name[0] = 0;
    f->is_directory = false;
    f->size = 0;
    DIR *d = opendir(".");
    if (!d)
        return -1;
    FindState *state = new FindState();
    state->next = 0;
    while (struct dirent *e = readdir(d)) {
        struct stat st;
        if (stat(e->d_name, &st) != 0)
            continue;
        bool is_dir = S_ISDIR(st.st_mode);
        if (is_dir ? !want_directories : !S_ISREG(st.st_mode))
            continue;
        if (!is_dir && !dos_match(pattern ? pattern : "*.*", e->d_name))
            continue;
        uint32_t size = is_dir ? 0 : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : (uint32_t)st.st_size;
        state->entries.push_back(FoundEntry{e->d_name, is_dir, size});
    }
    closedir(d);
    std::sort(state->entries.begin(), state->entries.end(),
              [](const FoundEntry &a, const FoundEntry &b) { return a.name < b.name; });
    f->state = state;
    return dos_findnext(f);
}

int dos_findnext(DosFind *f)
{
    dos_file_calls++;
    FindState *state = (FindState *)f->state;
    if (!state)
        return -1;
    if (state->next >= state->entries.size()) {
        dos_findclose(f);
        return -1;
    }
    fill_find(f, state->entries[state->next++]);
    return 0;
}

void dos_findclose(DosFind *f)
{
    delete (FindState *)f->state;
    f->state = nullptr;
}

// ---------------------------------------------------------------- signals

static void on_sigint(int) { machine_request_break(); }
static void on_end_signal(int) { machine_request_close(); }

static void handle_signal(int number, void (*handler)(int))
{
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(number, &sa, nullptr);
}

void dos_install_signals()
{
    handle_signal(SIGINT, on_sigint);
    handle_signal(SIGTERM, on_end_signal);
    handle_signal(SIGHUP, on_end_signal);
    // Past a file-size limit a write fails (EFBIG) and is reported like a
    // full disk, instead of the signal killing the program mid-write.
    handle_signal(SIGXFSZ, SIG_IGN);
}

// ---------------------------------------------------------------- paths

static std::string without_trailing_slash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The user's own settings directory for the program, made when missing;
// empty when there is no home to put it in.
static std::string user_settings_directory()
{
    std::string base;
    const char *config = getenv("XDG_CONFIG_HOME");
    const char *home = getenv("HOME");
    if (config && config[0] == '/')
        base = without_trailing_slash(config);
    else if (home && home[0] == '/')
        base = without_trailing_slash(home) + "/.config";
    else
        return "";
    mkdir(base.c_str(), 0700);
    std::string dir = base + "/vesperix";
    mkdir(dir.c_str(), 0700);
    return dir;
}

std::string dos_program_directory()
{
    const char *home = getenv("VESPERIX_HOME");
    if (home && *home)
        return without_trailing_slash(home);
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return ".";
    exe[n] = 0;
    char *slash = strrchr(exe, '/');
    if (!slash)
        return ".";
    if (slash == exe)
        return "/";
    *slash = 0;
    // An installed program lives in a "bin" directory that is not the
    // user's to write in: its settings go to the user's own directory.
    const char *last = strrchr(exe, '/');
    if (strcmp(last ? last + 1 : exe, "bin") == 0) {
        std::string own = user_settings_directory();
        if (!own.empty())
            return own;
    }
    return exe;
}

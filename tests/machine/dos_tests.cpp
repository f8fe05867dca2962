// DOS and run-time library services of the emulated PC: the drive table,
// select-disk, directory search with DOS wildcards, the critical-error
// handler on hard failures only, Ctrl-Break by SIGINT, the program's
// directory, delays that keep polling, and the pseudo-random generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/host.h"

// A fresh directory that is the current one for the test's length.
class DosDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd = cwd;
        char tmpl[] = "/tmp/vx_dos_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        char real[4096];
        // realpath resolves /tmp through any symlinks, so dir matches what getcwd later reports.
        ASSERT_NE(realpath(tmpl, real), nullptr);
        dir = real;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Clearing the drive mapping before dos_init leaves C: as the only mapped drive, rooted at
        // /.
        unsetenv("VESPERIX_DRIVES");
        dos_init(1);
    }
    void TearDown() override
    {
        // The process leaves the directory before it is deleted. dos_init(1) then rebuilds the
        // default table, and the critical handler is cleared for later tests.
        if (chdir(old_cwd.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << old_cwd;
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0)
            ADD_FAILURE() << cmd;
        unsetenv("VESPERIX_DRIVES");
        unsetenv("VESPERIX_HOME");
        dos_init(1);
        dos_set_critical_handler(nullptr);
    }
    void make_file(const std::string &name, const std::string &content = "")
    {
        FILE *f = fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    void make_dir(const std::string &name) { ASSERT_EQ(mkdir(name.c_str(), 0755), 0) << name; }
    std::string here()
    {
        char cwd[4096];
        // Returns an empty string when getcwd fails, which no expected directory equals.
        return getcwd(cwd, sizeof cwd) ? cwd : "";
    }
    std::string old_cwd, dir;
};

// ---------------------------------------------------------------- drives

TEST(DosDrives, EquipmentWordCountsTheFloppies)
{
    int floppies[] = {1, 2, 3, 4};
    // Each added floppy adds 0x40 to the expected equipment word.
    uint16_t words[] = {0x01, 0x41, 0x81, 0xC1};
    for (int i = 0; i < 4; i++) {
        dos_init(floppies[i]);
        EXPECT_EQ(bios_equipment_word(), words[i]);
    }
    // Other tests assume one floppy.
    dos_init(1);
}

TEST_F(DosDir, WithoutMappingsOnlyCIsThere)
{
    // Drive numbers start at 0 for A:. An unmapped drive has an empty root.
    EXPECT_EQ(dos_drive_root(0), "");
    EXPECT_EQ(dos_drive_root(1), "");
    EXPECT_EQ(dos_drive_root(2), "/");
    EXPECT_EQ(dos_drive_root(3), "");
    EXPECT_EQ(dos_current_disk(), 2);
    // dos_select_disk returns the drive count, one past the highest lettered drive: C: alone gives
    // 3, a D: mapping 4, an F: mapping 6. A drive without a root is not selected, but the count
    // still comes back.
    EXPECT_EQ(dos_select_disk(dos_current_disk()), 3);
    EXPECT_EQ(here(), dir) << "selecting the current drive stays where it is";
    EXPECT_EQ(dos_select_disk(0), 3) << "A: has no directory: nothing changes";
    EXPECT_EQ(here(), dir);
}

TEST_F(DosDir, MappedDrivesAreSelectedAndCounted)
{
    make_dir("d");
    make_dir("f");
    make_dir("f/deep");
    // Mappings are LETTER=path pairs separated by commas. The letter's case does not matter, and
    // roots come back with one trailing slash whether or not the path had one.
    std::string mapping = "D=" + dir + "/d,f=" + dir + "/f/";
    setenv("VESPERIX_DRIVES", mapping.c_str(), 1);
    dos_init(2);
    EXPECT_EQ(dos_drive_root(3), dir + "/d/");
    EXPECT_EQ(dos_drive_root(4), "");
    EXPECT_EQ(dos_drive_root(5), dir + "/f/");

    EXPECT_EQ(dos_select_disk(3), 6);
    EXPECT_EQ(here(), dir + "/d");
    EXPECT_EQ(dos_current_disk(), 3);
    EXPECT_EQ(dos_select_disk(4), 6) << "E: is not mapped: the count still comes";
    EXPECT_EQ(dos_current_disk(), 3);
    // dos_current_disk works from the current directory. Inside f/deep it is F:, and back in dir
    // only C:'s root / holds it.
    ASSERT_EQ(chdir((dir + "/f/deep").c_str()), 0);
    EXPECT_EQ(dos_current_disk(), 5);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(dos_current_disk(), 2);
    EXPECT_EQ(dos_select_disk(2), 6);
    EXPECT_EQ(here(), dir);
}

TEST_F(DosDir, EachDriveKeepsItsOwnDirectory)
{
    make_dir("d");
    make_dir("d/sub");
    std::string mapping = "D=" + dir + "/d";
    setenv("VESPERIX_DRIVES", mapping.c_str(), 1);
    dos_init(1);
    // The first select of a drive goes to its root. Later selects return to where that drive was
    // left, or to its root again once that directory is gone.
    EXPECT_EQ(dos_select_disk(3), 4);
    EXPECT_EQ(here(), dir + "/d") << "the root the first time";
    ASSERT_EQ(chdir("sub"), 0);
    dos_select_disk(2);
    EXPECT_EQ(here(), dir) << "back where C: was left";
    dos_select_disk(3);
    EXPECT_EQ(here(), dir + "/d/sub");
    dos_select_disk(2);
    ASSERT_EQ(rmdir((dir + "/d/sub").c_str()), 0);
    dos_select_disk(3);
    EXPECT_EQ(here(), dir + "/d") << "a vanished directory falls back to the root";
}

TEST_F(DosDir, TheLongestRootHoldingTheDirectoryWins)
{
    make_dir("outer");
    make_dir("outer/inner");
    make_dir("outer/inner/x");
    // D:'s root contains E:'s, and C:'s / contains both. The drive reported is the one with the
    // longest root holding the current directory.
    std::string mapping = "E=" + dir + "/outer/inner,D=" + dir + "/outer";
    setenv("VESPERIX_DRIVES", mapping.c_str(), 1);
    dos_init(1);
    ASSERT_EQ(chdir("outer/inner/x"), 0);
    EXPECT_EQ(dos_current_disk(), 4);
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(dos_current_disk(), 4);
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(dos_current_disk(), 3);
}

// ---------------------------------------------------------------- search

static std::vector<std::string> find_all(const char *pattern, bool dirs, std::vector<std::string> *found_dirs)
{
    std::vector<std::string> names;
    DosFind f;
    // The search runs until dos_findnext returns nonzero. Directories go to found_dirs and files
    // to the returned list, and the search is closed after the end.
    for (int r = dos_findfirst(pattern, dirs, &f); r == 0; r = dos_findnext(&f)) {
        if (f.is_directory)
            found_dirs->push_back(f.name);
        else
            names.push_back(f.name);
    }
    dos_findclose(&f);
    return names;
}

TEST_F(DosDir, FindMatchesDosWildcardsWithoutCase)
{
    make_file("A.GIF", "12345");
    make_file("b.gif");
    make_file("long name.Gif");
    make_file("c.pcx");
    make_file("noext");
    make_file("two.dots.pcx");
    make_dir("sub");
    // sub.gif is a directory matching *.gif; with dirs false it must not appear.
    make_dir("dir.ext");
    make_dir("sub.gif");
    // "*.*" also matches names with no dot, while "*." matches only those. two.dots.pcx matches
    // *.pcx, and letters match without regard to case.
    struct Case {
        const char *pattern;
        bool dirs;
        std::vector<std::string> files;
    } cases[] = {
        {"*.gif", false, {"A.GIF", "b.gif", "long name.Gif"}},
        {"*.GIF", false, {"A.GIF", "b.gif", "long name.Gif"}},
        {"?.gif", false, {"A.GIF", "b.gif"}},
        {"*.pcx", false, {"c.pcx", "two.dots.pcx"}},
        {"*.*", false, {"A.GIF", "b.gif", "c.pcx", "long name.Gif", "noext", "two.dots.pcx"}},
        {"*.", true, {"noext"}},
        {"*.prf", true, {}},
        {"NOEXT", false, {"noext"}},
    };
    // With dirs true every directory, . and .. included, comes back whatever the pattern; with
    // dirs false none does. Both lists are in byte order, capitals first, so the search must
    // report names in that order.
    std::vector<std::string> all_dirs = {".", "..", "dir.ext", "sub", "sub.gif"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> dirs;
        EXPECT_EQ(find_all(c.pattern, c.dirs, &dirs), c.files);
        EXPECT_EQ(dirs, c.dirs ? all_dirs : std::vector<std::string>{});
    }
}

TEST_F(DosDir, FindReportsSizesAndEndsCleanly)
{
    make_file("one.gif", "12345");
    DosFind f;
    ASSERT_EQ(dos_findfirst("*.gif", false, &f), 0);
    EXPECT_STREQ(f.name, "one.gif");
    EXPECT_EQ(f.size, 5u);
    EXPECT_FALSE(f.is_directory);
    EXPECT_NE(dos_findnext(&f), 0);
    EXPECT_NE(dos_findnext(&f), 0) << "asking again after the end stays at the end";
    dos_findclose(&f);
    // A pattern with no match fails at findfirst, and findclose is still called.
    EXPECT_NE(dos_findfirst("*.pcx", false, &f), 0);
    dos_findclose(&f);
}

// ---------------------------------------------------------------- files

static int critical_calls = 0;
static void count_critical() { critical_calls++; }

// A device that fails every write with EIO: a terminal whose other end has
// hung up. The slave is opened through dos_fopen before the master goes.
static FILE *hung_up_terminal()
{
    // A pseudo-terminal is created and its slave opened through dos_fopen; closing the master then
    // makes writes to the slave fail. The function returns nullptr if no pseudo-terminal can be
    // set up.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return nullptr;
    std::string slave = ptsname(master);
    FILE *f = dos_fopen(slave.c_str(), "wb");
    close(master);
    return f;
}

// The handler itself makes a failing write and flush, which would call it again if it could be
// re-entered.
static void reentering_critical()
{
    critical_calls++;
    FILE *f = hung_up_terminal();
    if (f) {
        dos_fwrite("x", 1, 1, f);
        dos_fflush(f);
        dos_fclose(f);
    }
}

TEST_F(DosDir, HardFailuresRunTheCriticalHandlerOnce)
{
    dos_set_critical_handler(count_critical);
    critical_calls = 0;
    FILE *f = hung_up_terminal();
    ASSERT_NE(f, nullptr);
    // 100000 bytes is more than a stream buffer holds, so the failure comes during dos_fwrite. The
    // handler runs once for the whole call.
    std::vector<char> data(100000, 'x');
    EXPECT_LT(dos_fwrite(data.data(), 1, data.size(), f), data.size());
    EXPECT_EQ(critical_calls, 1);
    dos_fclose(f);
    EXPECT_EQ(critical_calls, 1) << "closing the same failed stream reports nothing new";

    critical_calls = 0;
    f = hung_up_terminal();
    ASSERT_NE(f, nullptr);
    // Three bytes stay buffered, so the failure first shows at dos_fclose, which returns nonzero
    // and runs the handler once.
    EXPECT_EQ(dos_fwrite("abc", 1, 3, f), 3u) << "still in the stream's buffer";
    EXPECT_NE(dos_fclose(f), 0);
    EXPECT_EQ(critical_calls, 1);
}

// A full disk, a quota or a file-size limit is the operation's own failure
// to report ("may be full"), not a device failure.
TEST_F(DosDir, FullDiskAndFileSizeLimitRunNothing)
{
    dos_set_critical_handler(count_critical);
    critical_calls = 0;
    // Writes to /dev/full fail with ENOSPC, a full disk, which must not count as a device failure.
    FILE *f = dos_fopen("/dev/full", "wb");
    ASSERT_NE(f, nullptr);
    std::vector<char> data(100000, 'x');
    EXPECT_LT(dos_fwrite(data.data(), 1, data.size(), f), data.size());
    dos_fclose(f);
    EXPECT_EQ(critical_calls, 0);

    // EFBIG from a file-size limit, in a child so the limit stays there.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // SIGXFSZ is ignored so that passing the 1000-byte limit makes writes fail with EFBIG
        // instead of killing the child. critical_calls here is the child's own copy, zero since
        // before the fork.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        FILE *g = dos_fopen("big.bin", "wb");
        bool short_write = g && dos_fwrite(data.data(), 1, data.size(), g) < data.size();
        if (g)
            dos_fclose(g);
        // _exit ends the child without running exit handlers or flushing stdio buffers inherited
        // from the parent.
        _exit(short_write && critical_calls == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DosDir, OrdinaryFailuresRunNothing)
{
    dos_set_critical_handler(count_critical);
    critical_calls = 0;
    // Missing files and directories are ordinary failures and make no handler call.
    EXPECT_EQ(dos_fopen("missing.pcx", "rb"), nullptr);
    EXPECT_EQ(dos_fopen("no/such/dir/x.pcx", "wb"), nullptr);
    EXPECT_NE(dos_remove("missing.pcx"), 0);
    EXPECT_FALSE(dos_file_exists("missing.pcx"));
    EXPECT_EQ(critical_calls, 0);
}

TEST_F(DosDir, TheHandlerIsNotReentered)
{
    // reentering_critical fails again inside the handler. The count staying at 1 shows that the
    // nested failure does not call the handler.
    dos_set_critical_handler(reentering_critical);
    critical_calls = 0;
    FILE *f = hung_up_terminal();
    ASSERT_NE(f, nullptr);
    dos_fwrite("abc", 1, 3, f);
    EXPECT_NE(dos_fflush(f), 0);
    EXPECT_EQ(critical_calls, 1);
    dos_fclose(f);
}

TEST_F(DosDir, FilesAreFoundWhateverTheCaseOfTheirName)
{
    make_file("image.pcx", "data");
    // Names are matched without regard to case for existence, reading, writing and removal.
    // Writing IMAGE.pcx by a full path replaces image.pcx rather than making a second file.
    EXPECT_TRUE(dos_file_exists("IMAGE.PCX"));
    FILE *f = dos_fopen("Image.Pcx", "rb");
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    // Only four bytes exist. buf was zeroed, so the string comparison ends after them.
    EXPECT_EQ(dos_fread(buf, 1, 8, f), 4u);
    EXPECT_STREQ(buf, "data");
    EXPECT_EQ(dos_fclose(f), 0);
    f = dos_fopen((dir + "/IMAGE.pcx").c_str(), "wt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_fwrite("new", 1, 3, f), 3u);
    EXPECT_EQ(dos_fclose(f), 0);
    std::vector<std::string> dirs;
    EXPECT_EQ(find_all("*.*", false, &dirs), std::vector<std::string>{"image.pcx"})
        << "saving under another case overwrites the one file";
    EXPECT_EQ(dos_remove("IMAGE.PCX"), 0);
    EXPECT_FALSE(dos_file_exists("image.pcx"));
}

// ---------------------------------------------------------------- Ctrl-Break, paths

static int breaks = 0, closes = 0;
static void count_break() { breaks++; }
static void count_close() { closes++; }

// Each signal only asks; the request is acted on once, at the next poll.
TEST(DosSignals, InterruptBreaksTerminateAndHangUpCloseAtThePoll)
{
    machine_set_break_handler(count_break);
    machine_set_close_handler(count_close);
    // Each signal is only recorded, so nothing runs until machine_poll. The second poll must not
    // act on the same signal again.
    dos_install_signals();
    struct {
        int signal, breaks, closes;
    } cases[] = {{SIGINT, 1, 0}, {SIGTERM, 0, 1}, {SIGHUP, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        breaks = closes = 0;
        raise(c.signal);
        EXPECT_EQ(breaks + closes, 0);
        machine_poll();
        machine_poll();
        EXPECT_EQ(breaks, c.breaks);
        EXPECT_EQ(closes, c.closes);
    }
    // A file-size limit does not kill: the signal is ignored.
    raise(SIGXFSZ);
    // Default dispositions are restored so these signals keep their usual effect in later tests.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
        signal(s, SIG_DFL);
    machine_set_break_handler(nullptr);
    machine_set_close_handler(nullptr);
}

TEST(DosPaths, ProgramDirectoryFromTheEnvironmentOrTheExecutable)
{
    // The trailing slash of VESPERIX_HOME is dropped.
    setenv("VESPERIX_HOME", "/opt/vx/", 1);
    EXPECT_EQ(dos_program_directory(), "/opt/vx");
    unsetenv("VESPERIX_HOME");
    // Without the variable, the directory is that of /proc/self/exe. d plus a slash must prefix
    // the executable's path, with no further slash after it.
    std::string d = dos_program_directory();
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    EXPECT_EQ(d + "/", std::string(exe).substr(0, d.size() + 1));
    EXPECT_EQ(std::string(exe).find('/', d.size() + 1), std::string::npos);
}

// ---------------------------------------------------------------- clock and random numbers

static uint32_t virtual_ms = 0;
static int delay_polls = 0;
static uint32_t fake_now() { return virtual_ms; }
static void fake_sleep(uint32_t ms) { virtual_ms += ms; }
static void count_delay_poll() { delay_polls++; }

TEST(Clock, DelaysPassOnTheHostClockAndKeepPolling)
{
    // The fake clock advances only when slept on, so delay_ms(105) ends at exactly 1105. While
    // waiting, it calls the poll hook at least ten times.
    host.now_ms = fake_now;
    host.sleep_ms = fake_sleep;
    host.poll = count_delay_poll;
    virtual_ms = 1000;
    delay_polls = 0;
    delay_ms(105);
    EXPECT_EQ(clock_ms(), 1105u);
    EXPECT_GE(delay_polls, 10);
    // With default hooks the real clock is used, so only a lower bound on the elapsed time can be
    // checked.
    host = HostHooks();
    uint32_t start = clock_ms();
    delay_ms(30);
    EXPECT_GE(clock_ms() - start, 30u);
}

TEST(Random, RepeatableAndInRange)
{
    seed_random(1);
    // The classic generator's first values from seed 1.
    EXPECT_EQ(random15(), 16838);
    EXPECT_EQ(random15(), 5758);
    EXPECT_EQ(random15(), 10113);
    seed_random(12345);
    std::vector<int> first;
    int low = 32767, high = 0;
    // 100000 draws are enough to hit both ends of the 0..32767 range. The first 50 are kept to
    // check that reseeding repeats them.
    for (int i = 0; i < 100000; i++) {
        int r = random15();
        if (i < 50)
            first.push_back(r);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
    seed_random(12345);
    for (int r : first)
        EXPECT_EQ(random15(), r);
}

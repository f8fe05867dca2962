// VESPERIX.CFG reading, the file-name rule, the temporary directory and the
// drive table, called in-process on the start-up pieces.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "base/settings.h"
#include "support/e2e.h"
#include "ui/pointer.h"

namespace {

struct ConfigCase {
    const char *file;   // null: no VESPERIX.CFG at all
    int values_read;
    int highest, current, startup, undo, ems, xms;
};

class ConfigFile : public ::testing::TestWithParam<ConfigCase> {
protected:
    void SetUp() override
    {
        // The settings as the program starts with them.
        current_mode = 0;
        highest_mode = -1;
        startup_mode = 0;
        undo_before_paint = 0;
        use_ems = 1;
        use_xms = 1;
        dir = make_temp_dir("vesperix-config");
        ASSERT_FALSE(dir.empty());
        snprintf(program_directory, sizeof program_directory, "%s", dir.c_str());
    }
    std::string dir;
};

TEST_P(ConfigFile, ReadsAndMendsTheSettings)
{
    const ConfigCase &c = GetParam();
    if (c.file) {
        ASSERT_TRUE(write_file(dir + "/VESPERIX.CFG", c.file));
    }
    EXPECT_EQ(read_config_file(), c.values_read);
    EXPECT_EQ(highest_mode, c.highest);
    EXPECT_EQ(current_mode, c.current);
    EXPECT_EQ(startup_mode, c.startup);
    EXPECT_EQ(undo_before_paint, c.undo);
    EXPECT_EQ(use_ems, c.ems);
    EXPECT_EQ(use_xms, c.xms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFile,
    ::testing::Values(
        // No file: 320x200, every mode offered, EMS and XMS allowed.
        ConfigCase{nullptr, -1, 4, 0, 0, 0, 1, 1},
        // Three numbers: 640x480, and the missing EMS/XMS switches turn on.
        ConfigCase{"4 0 2", 3, 4, 2, 2, 0, 1, 1},
        // A start mode above the highest mode falls back to 320x200.
        ConfigCase{"1 0 3 1 1", 5, 1, 0, 0, 0, 1, 1},
        // Out-of-range modes: highest becomes 4, start becomes 0.
        ConfigCase{"9 0 7 0 0", 5, 4, 0, 0, 0, 0, 0},
        // Too few to check: kept exactly as read, nothing mended.
        ConfigCase{"9 1", 2, 9, 0, 0, 1, 1, 1},
        ConfigCase{"", 0, -1, 0, 0, 0, 1, 1},
        // As the preferences dialog writes it, line end or not.
        ConfigCase{"3 1 3 0 1\n", 5, 3, 3, 3, 1, 0, 1}));

TEST(ConfigFile, NonZeroModeSelectsTheDoubledLayout)
{
    std::string dir = make_temp_dir("vesperix-config");
    snprintf(program_directory, sizeof program_directory, "%s", dir.c_str());
    ASSERT_TRUE(write_file(dir + "/VESPERIX.CFG", "4 0 3 1 1"));
    hires_shift = 0;
    read_config_file();
    EXPECT_EQ(hires_shift, 1);
}

TEST(JoinDirectory, SeparatorOnlyWhenTheDirectoryLacksOne)
{
    struct {
        const char *dir, *expected;
    } cases[] = {
        {"/", "/VESPERIX.CFG"},
        {"/a", "/a/VESPERIX.CFG"},
        {"/home/me/pics", "/home/me/pics/VESPERIX.CFG"},
        {"/home/me/pics/", "/home/me/pics/VESPERIX.CFG"},
    };
    for (const auto &c : cases) {
        char out[64];
        join_directory(out, sizeof out, c.dir, "VESPERIX.CFG");
        EXPECT_STREQ(out, c.expected) << c.dir;
    }
    char small[8];
    join_directory(small, sizeof small, "/home/me", "VESPERIX.CFG");
    EXPECT_STREQ(small, "/home/m");
}

TEST(TempDirectory, TempThenTmpThenTmpdirThenProgramDirectory)
{
    struct {
        const char *temp, *tmp, *tmpdir, *expected;
    } cases[] = {
        {"/t1", "/t2", "/t3", "/t1"},
        {nullptr, "/t2", "/t3", "/t2"},
        {nullptr, nullptr, "/t3", "/t3"},
        {nullptr, nullptr, nullptr, "/prog"},
        {"", "/t2", nullptr, "/t2"},
    };
    snprintf(program_directory, sizeof program_directory, "/prog");
    for (const auto &c : cases) {
        const char *names[] = {"TEMP", "TMP", "TMPDIR"};
        const char *values[] = {c.temp, c.tmp, c.tmpdir};
        for (int i = 0; i < 3; i++) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        choose_temp_directory();
        EXPECT_STREQ(temp_directory, c.expected);
    }
}

struct DriveCase {
    int floppies, logical;
    const char *letters;
};

TEST(DriveTable, FloppiesThenHardDrivesUpToFourteen)
{
    DriveCase cases[] = {
        {1, 5, "ACDEF"},
        {2, 5, "ABCDE"},
        {1, 3, "ACD"},
        {1, 1, "A"},
        {2, 2, "AB"},
        {1, 26, "ACDEFGHIJKLMNO"},
        {4, 6, "ABCDEF"},
    };
    for (const DriveCase &c : cases) {
        build_drive_table(c.floppies, c.logical);
        std::string letters;
        for (int i = 0; i < drive_table_count; i++) {
            letters += drive_table[i][0];
            EXPECT_STREQ(drive_table[i] + 1, ":\\>");
        }
        EXPECT_EQ(letters, c.letters) << c.floppies << " floppies, " << c.logical << " drives";
        EXPECT_EQ(drive_table[drive_table_count][0], 0);
    }
}

}  // namespace

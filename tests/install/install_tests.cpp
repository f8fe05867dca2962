// `make install` into a staging directory, as a packager runs it: the
// program, its manual page, desktop entry and icon land under PREFIX and
// each passes its own checks; the installed program keeps its settings in
// the user's directory; `make uninstall` takes everything away again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/version.h"
#include "support/e2e.h"

namespace {

// The build folder this test belongs to: the one holding the binary.
std::string build_dir()
{
    std::string binary = VESPERIX_BINARY;
    return binary.substr(0, binary.rfind('/'));
}

// Runs a shell command; yields its exit status and its output (both streams
// together, or only the one the command line keeps).
int shell(const std::string &command, std::string *output)
{
    std::string file = make_temp_dir("vesperix-shell") + "/out.txt";
    int status = system(("{ " + command + "; } > '" + file + "'").c_str());
    output->clear();
    read_file(file, output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int make(const std::string &target, const std::string &staging, std::string *output)
{
    return shell("make -s -C '" VESPERIX_SOURCE_DIR "' " + target + " DESTDIR='" + staging +
                     "' PREFIX=/usr BUILD='" + build_dir() + "' JOBS=1 2>&1",
                 output);
}

// The options --help lists, each as the manual page writes it ("\-\-name").
std::vector<std::string> listed_options(const std::string &help)
{
    std::vector<std::string> names;
    for (size_t at = help.find("  --"); at != std::string::npos; at = help.find("  --", at + 1)) {
        size_t end = help.find_first_of(" \n=", at + 2);
        std::string name = help.substr(at + 4, end - at - 4);
        std::string escaped = "\\-\\-";
        for (char c : name)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        names.push_back(escaped);
    }
    return names;
}

}  // namespace

TEST(Install, EveryFileLandsWorksAndGoesAgain)
{
    std::string staging = make_temp_dir("vesperix-install"), out;
    ASSERT_EQ(make("install", staging, &out), 0) << out;
    std::string usr = staging + "/usr";

    // The program.
    ASSERT_EQ(shell("'" + usr + "/bin/vesperix' --version", &out), 0);
    EXPECT_EQ(out, "vesperix " VESPERIX_VERSION "\n");

    // The manual page renders without a warning and names every option.
    std::string man = usr + "/share/man/man1/vesperix.1";
    EXPECT_EQ(shell("MANWIDTH=80 man -l '" + man + "' 2>&1 >/dev/null", &out), 0);
    EXPECT_EQ(out, "") << "man warns";
    EXPECT_EQ(shell("groff -man -ww -z '" + man + "' 2>&1", &out), 0);
    EXPECT_EQ(out, "") << "groff warns";
    std::string page, help;
    ASSERT_TRUE(read_file(man, &page));
    EXPECT_NE(page.find("vesperix " VESPERIX_VERSION), std::string::npos);
    ASSERT_EQ(shell("'" + usr + "/bin/vesperix' --help", &help), 0);
    std::vector<std::string> options = listed_options(help);
    EXPECT_GE(options.size(), 10u) << help;
    for (const std::string &option : options)
        EXPECT_NE(page.find(option), std::string::npos) << option << " is not in the manual page";

    // The desktop entry and its icon.
    std::string desktop = usr + "/share/applications/vesperix.desktop";
    EXPECT_EQ(shell("desktop-file-validate '" + desktop + "' 2>&1", &out), 0);
    EXPECT_EQ(out, "");
    std::string entry, icon;
    ASSERT_TRUE(read_file(desktop, &entry));
    EXPECT_NE(entry.find("\nExec=vesperix %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=vesperix\n"), std::string::npos);
    // Offered for every kind of picture the program opens.
    for (const char *type : {"image/gif;", "image/x-pcx;", "image/png;", "image/jpeg;"})
        EXPECT_NE(entry.find(type), std::string::npos) << type;
    ASSERT_TRUE(read_file(usr + "/share/icons/hicolor/scalable/apps/vesperix.svg", &icon));
    EXPECT_NE(icon.find("<svg"), std::string::npos);

    ASSERT_EQ(make("uninstall", staging, &out), 0) << out;
    EXPECT_EQ(shell("find '" + staging + "' ! -type d", &out), 0);
    EXPECT_EQ(out, "") << "left behind";
}

TEST(Install, InstalledProgramKeepsItsSettingsInTheUsersDirectory)
{
    std::string staging = make_temp_dir("vesperix-install"), out;
    ASSERT_EQ(make("install", staging, &out), 0) << out;
    std::string binary = staging + "/usr/bin/vesperix";
    std::string home = make_temp_dir("vesperix-home");

    // Read from ~/.config/vesperix without XDG_CONFIG_HOME.
    ASSERT_EQ(system(("mkdir -p '" + home + "/.config/vesperix'").c_str()), 0);
    ASSERT_TRUE(write_file(home + "/.config/vesperix/VESPERIX.CFG", "4 0 2 1 1"));
    RunOptions options;
    options.env = {{"VESPERIX_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", home}};
    RunResult r = run_binary_script(binary, "dump a.pgm\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Reading: VESPERIX.CFG"), std::string::npos) << r.out;
    PgmImage a;
    ASSERT_TRUE(read_pgm(r.dir + "/a.pgm", &a));
    EXPECT_EQ(a.width, 640);

    // Set Pref -> SAVE writes into $XDG_CONFIG_HOME/vesperix, made on the way.
    std::string config = make_temp_dir("vesperix-config") + "/not-yet";
    options.env = {{"VESPERIX_HOME", ""}, {"XDG_CONFIG_HOME", config}, {"HOME", home}};
    r = run_binary_script(binary, "click 20 10\nclick 6 67\nclick 115 147\nwait 100\n", options);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("No VESPERIX.CFG file found"), std::string::npos) << r.out;
    std::string saved;
    EXPECT_TRUE(read_file(config + "/vesperix/VESPERIX.CFG", &saved));
    EXPECT_FALSE(read_file(staging + "/usr/bin/VESPERIX.CFG", &saved));

    ASSERT_EQ(make("uninstall", staging, &out), 0) << out;
}

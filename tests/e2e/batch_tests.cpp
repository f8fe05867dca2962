// Scripts run on many pictures from the shell, as the README's "Batch"
// section shows: one Sharpen-and-save script that names its output after
// the picture (${STEM}), run on eight pictures one after another and eight
// at once (xargs -P) in one directory, gives the same files both ways and
// leaves nothing else behind. The script also comes from standard input
// (--script -), where a variable that is not set is reported as "-:N".
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

const int W = 200, H = 150, PICTURES = 8;

std::string picture(int k)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            pixels.push_back((uint8_t)((x * (k + 2) + y * (7 - k) + (x * y) / (k + 5)) % 254 + 1));
    return test_pcx(W, H, pixels);
}

// At 640x480: CONTINUE at the information window; Enhance -> "Filters..."
// -> Sharpen, accepted; the menus closed and the bar opened again; File ->
// "Save..." -> "Save PCX" under the picture's own name.
const char sharpen_and_save[] = "click 271 295\n"
                                "click 410 20\nclick 348 166\nclick 400 70\nkey ENTER\n"
                                "click 5 300 right\nclick 5 300 right\nclick 5 300 right\n"
                                "click 5 300 right\n"
                                "click 30 20\nclick 40 54\nclick 40 70\n"
                                "type ${STEM}-sharp\nkey ENTER\n";

std::string quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A shell command line run in `dir` as the e2e harness runs the program.
int run_in(const std::string &dir, const std::string &command)
{
    std::string line = "cd " + quoted(dir) + " && env -u TEMP -u TMPDIR -u VESPERIX_DRIVES VESPERIX_HOME=" +
                       quoted(dir) + " TMP=" + quoted(dir) + " ASAN_OPTIONS=detect_leaks=0 sh -c " +
                       quoted(command) + " >" + quoted(dir) + "/../out.txt 2>&1";
    int status = system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A directory of its own (inside a fresh one, for the command's output)
// holding the pictures, the script and the configuration.
std::string batch_dir()
{
    std::string dir = make_temp_dir("vesperix-batch") + "/work";
    EXPECT_EQ(mkdir(dir.c_str(), 0755), 0);
    for (int k = 0; k < PICTURES; k++)
        write_file(dir + "/p" + std::to_string(k) + ".pcx", picture(k));
    write_file(dir + "/sharpen.txt", sharpen_and_save);
    write_file(dir + "/VESPERIX.CFG", "4 0 2 0 0");
    return dir;
}

}  // namespace

TEST(Batch, EightAtOnceGiveWhatEightInTurnGiveAndLeaveNoTemporaryFile)
{
    std::string one_by_one = batch_dir(), at_once = batch_dir();
    EXPECT_EQ(run_in(one_by_one, "for p in p*.pcx; do " VESPERIX_BINARY
                                 " --headless --script sharpen.txt \"$p\" >/dev/null || exit 1; done"),
              0);
    EXPECT_EQ(run_in(at_once, "ls p*.pcx | xargs -P 8 -I{} " VESPERIX_BINARY
                              " --headless --script sharpen.txt {} >/dev/null"),
              0);

    std::vector<std::string> expected = {"VESPERIX.CFG", "sharpen.txt"};
    for (int k = 0; k < PICTURES; k++) {
        std::string p = "p" + std::to_string(k);
        expected.insert(expected.end(), {p + ".pcx", p + "-sharp.pcx", p + "-sharp.ccl"});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(one_by_one), expected);
    EXPECT_EQ(names_in(at_once), expected);

    std::vector<std::string> outputs;
    for (int k = 0; k < PICTURES; k++) {
        std::string name = "p" + std::to_string(k) + "-sharp.pcx";
        std::string a, b;
        ASSERT_TRUE(read_file(one_by_one + "/" + name, &a)) << name;
        ASSERT_TRUE(read_file(at_once + "/" + name, &b)) << name;
        EXPECT_TRUE(a == b) << name << " differs between the two ways";
        outputs.push_back(a);
    }
    // Every picture gave its own result (none saved over another's).
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(std::unique(outputs.begin(), outputs.end()), outputs.end());
}

TEST(Batch, ScriptFromStandardInput)
{
    std::string dir = batch_dir();
    EXPECT_EQ(run_in(dir, VESPERIX_BINARY " --headless --script - p3.pcx <sharpen.txt >/dev/null"), 0);
    std::string piped, from_file;
    ASSERT_TRUE(read_file(dir + "/p3-sharp.pcx", &piped));
    EXPECT_EQ(run_in(dir, "rm p3-sharp.pcx && " VESPERIX_BINARY
                          " --headless --script sharpen.txt p3.pcx >/dev/null"),
              0);
    ASSERT_TRUE(read_file(dir + "/p3-sharp.pcx", &from_file));
    EXPECT_TRUE(piped == from_file);

    // Nothing runs when the script cannot be read whole.
    EXPECT_EQ(run_in(dir, "printf 'key a\\ntype ${VESPERIX_SURELY_UNSET}\\n' | env -u VESPERIX_SURELY_UNSET " VESPERIX_BINARY
                          " --headless --script - p3.pcx"),
              2);
    std::string out;
    read_file(dir + "/../out.txt", &out);
    EXPECT_EQ(out, "-:2: VESPERIX_SURELY_UNSET is not set\n");
}

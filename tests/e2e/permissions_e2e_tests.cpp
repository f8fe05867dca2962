// Saved files get the permissions of any editor's saves, 0666 less the
// umask: every kind the program writes for the user, saved through the real
// binary's menus under two umasks.
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

// 640x480 (from the configuration): File at (30, 20), its items and the
// Save submenu's at (40, 54 + 16 i); Color at (280, 20) with its items and
// the Palette submenu's at (246, 54 + 16 i); Enhance at (400, 20).
std::string item_640(int x, int i) { return "click " + std::to_string(x) + " " + std::to_string(54 + 16 * i) + "\n"; }
const std::string save_menu = "click 30 20\n" + item_640(40, 0);
const std::string palette_save = "click 280 20\n" + item_640(246, 5) + item_640(246, 8);
const char config_640[] = "4 0 2 0 0";

struct SavedKind {
    const char *what;
    const char *config;                 // VESPERIX.CFG given beforehand, or none
    std::string script;
    std::vector<const char *> files;    // what the script saves
};

std::vector<SavedKind> saved_kinds()
{
    return {
        {"GIF and its side file", config_640, save_menu + item_640(40, 0) + "type out\nkey ENTER\n",
         {"out.gif", "out.ccl"}},
        {"PCX and its side file", config_640, save_menu + item_640(40, 1) + "type out\nkey ENTER\n",
         {"out.pcx", "out.ccl"}},
        {"PRF", config_640,
         save_menu + item_640(40, 2) + "type out\nkey ENTER\nclick 0 430\nclick 99 479\nclick 190 215\n",
         {"out.prf"}},
        {"PAL and MAP", config_640,
         palette_save + item_640(246, 0) + "type out\nkey ENTER\n" + item_640(246, 1) + "type out\nkey ENTER\n",
         {"out.pal", "out.map"}},
        {"histogram BINS", config_640,
         "click 400 20\n" + item_640(360, 1) + "wait 100\nclick 100 300\nkey S\ntype counts.txt\nkey ENTER\n",
         {"counts.txt"}},
        // 320x200 from here: the Clip menu at (68, 10), its items on rows of 8.
        {"clip", nullptr,
         "click 68 10\nclick 46 27\nclick 10 40\nmove 30 50\nwait 50\nclick 30 50\nclick 46 43\n"
         "type out\nkey ENTER\n",
         {"out.clb"}},
        {"preferences", nullptr, "click 20 10\nclick 6 67\nclick 115 147\n", {"VESPERIX.CFG"}},
    };
}

}  // namespace

TEST(SavedFilePermissions, EveryKindGetsTheModeLessTheUmask)
{
    for (mode_t mask : {(mode_t)022, (mode_t)077}) {
        for (const SavedKind &kind : saved_kinds()) {
            SCOPED_TRACE(std::string(kind.what) + (mask == 022 ? " under umask 022" : " under umask 077"));
            RunOptions options;
            if (kind.config)
                options.files = {{"VESPERIX.CFG", kind.config}};
            mode_t before = umask(mask);
            RunResult r = run_script_with(kind.script + "wait 100\n", options);
            umask(before);
            ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
            for (const char *name : kind.files) {
                struct stat st;
                ASSERT_EQ(stat((r.dir + "/" + name).c_str(), &st), 0) << name << " was not saved";
                EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name;
            }
        }
    }
}

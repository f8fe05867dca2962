#include "base/fatal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/display.h"
#include "machine/dos.h"
#include "machine/graphics.h"
#include "machine/mouse_driver.h"
#include <unistd.h>

const char out_of_memory_message[] = "VESPERIX ABORT: Out of memory";

// Each entry: the name as the owner knows it, and the absolute path.
struct TempFile {
    std::string name;
    std::string absolute;
};
static std::vector<TempFile> temp_files;

static std::string absolute_path(const char *path)
{
    if (path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

void temp_file_created(const char *path)
{
    temp_files.push_back({path, absolute_path(path)});
}

void remove_temp_file(const char *path)
{
    dos_remove(path);
    for (size_t i = 0; i < temp_files.size(); i++) {
        if (temp_files[i].name == path) {
            temp_files.erase(temp_files.begin() + (long)i);
            return;
        }
    }
}

void delete_temp_files()
{
    for (const TempFile &t : temp_files)
        remove(t.absolute.c_str());
    temp_files.clear();
}

void reset_mouse_driver()
{
    MouseRegs regs;
    regs.ax = 0;
    mouse_int33(&regs);
}

void leave_graphics()
{
    if (display.mode == DISPLAY_TEXT_MODE)
        return;
    closegraph();
    // The terminal still ends with the start-up line; what follows the
    // graphics session starts on a line of its own.
    fputs("\n", stdout);
    fflush(stdout);
}

void fatal_exit(const char *message)
{
    static bool stopping = false;
    if (!stopping) {
        stopping = true;
        delete_temp_files();
        reset_mouse_driver();
        leave_graphics();
    }
    printf("%s\n", message);
    fflush(stdout);
    exit(0);
}

// Dropped files: see dropped_files.h. Drops arrive from the front end's
// event pump, which runs in the program's own thread, so a plain queue does.
#include "machine/dropped_files.h"

#include <deque>

#include "machine/host.h"

static std::deque<std::string> dropped;

void machine_drop_file(const char *path)
{
    if (!path || !*path || (host.input && host.input(HOST_DROP, 0, 0, path)))
        return;
    dropped.push_back(path);
}

bool machine_take_dropped_file(std::string *path)
{
    if (dropped.empty())
        return false;
    *path = dropped.front();
    dropped.pop_front();
    return true;
}

// Files the user dropped onto the screen (or a script dropped), waiting
// until the program is at a place where it opens one: oldest first.
#pragma once
#include <string>

// The front end hands over a dropped file's path.
void machine_drop_file(const char *path);
// The program takes the oldest waiting path; false when none waits.
bool machine_take_dropped_file(std::string *path);

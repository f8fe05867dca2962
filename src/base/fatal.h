// The fatal stop, and the list of temporary files this run has made.
//
// Every spill, scratch and window file is entered here when it is created
// and struck off when its owner deletes it, so that any way out of the
// program (fatal_exit, Ctrl-Break, Quit, the window closed, a signal) can
// delete exactly the temporary files this run made and no other file.
#pragma once

// Unrecoverable stop: deletes this run's temporary files, resets the mouse,
// returns to text mode, prints message and exits with 0.
[[noreturn]] void fatal_exit(const char *message);
extern const char out_of_memory_message[];  // "VESPERIX ABORT: Out of memory"

// Function 0 of the mouse driver straight away: the stops must not go
// through the pointer layer's re-initialisation, which can itself end in a
// fatal stop.
void reset_mouse_driver();

// Back to text mode when graphics are up (the terminal gets a fresh line);
// does nothing before graphics.
void leave_graphics();

// path was just created by this run (it is made absolute here, so a later
// change of directory does not lose it).
void temp_file_created(const char *path);
// Deletes path, one of this run's temporary files (as given to
// temp_file_created), and strikes it off the list.
void remove_temp_file(const char *path);
// Deletes every temporary file still listed; safe to call more than once.
void delete_temp_files();

// DOS-like services over Linux.
//
// Drives: A: and B: are floppies by the equipment-word rule (--floppies);
// C: is "/"; further letters come from VESPERIX_DRIVES ("D=/home/me,E=/mnt").
// The current drive is the mapped root holding the current directory, the
// longest root winning. Selecting a drive changes to its root; select-disk
// answers the logical drive count (highest mapped letter + 1).
//
// Files go through C streams. Hard failures (EIO, EROFS and the
// like) are "critical errors": the program's handler runs, then the call
// returns failed, as DOS does after the handler answers "fail".
//
// Paths use '/'; a drive root is a directory ending in '/'.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// --- machine set-up
void dos_init(int floppies);          // also reads VESPERIX_DRIVES
uint16_t bios_equipment_word();       // bits 6-7: floppies - 1
int dos_select_disk(int drive);       // 0 = A:; yields the logical drive count
int dos_current_disk();               // 0 = A:
// The mapped root of a drive ("/" for C:), empty when unmapped.
std::string dos_drive_root(int drive);

// --- files
// Bumped by every file and directory-search call below: a program at work
// on its files is not waiting for input (machine_activity, host.h).
extern uint32_t dos_file_calls;
FILE *dos_fopen(const char *path, const char *mode);
// Creates (or empties) a file for a library that writes through a
// descriptor, with the permissions any saved file gets (0666 less the
// umask). Yields the descriptor, or -1.
int dos_create(const char *path);
size_t dos_fread(void *buf, size_t size, size_t count, FILE *f);
size_t dos_fwrite(const void *buf, size_t size, size_t count, FILE *f);
int dos_fflush(FILE *f);
int dos_fclose(FILE *f);
int dos_remove(const char *path);
bool dos_file_exists(const char *path);

// --- directory search (find-first, find-next)
struct DosFind {
    char name[256];
    bool is_directory;
    uint32_t size;
    void *state;       // the search in progress
};
// Pattern: a DOS wildcard such as "*.gif", matched case-insensitively
// against the names of the current directory. Directories are reported
// only when want_directories is set (and then all of them, whatever their
// name). Yields 0 while an entry was found.
int dos_findfirst(const char *pattern, bool want_directories, DosFind *f);
int dos_findnext(DosFind *f);
void dos_findclose(DosFind *f);

// --- critical error and Ctrl-Break
// The critical-error handler runs at a hard I/O failure (at most once per
// failing call; not re-entered while it runs).
void dos_set_critical_handler(void (*handler)());
// Installs the signals: SIGINT (Ctrl-C) requests a break, SIGTERM and
// SIGHUP (the terminal closed) request the end of the run as the window's
// close button does, both acted on at the next poll; SIGXFSZ is ignored, so
// that a write past a file-size limit fails as on a full disk.
void dos_install_signals();

// --- paths and environment
// $VESPERIX_HOME when set, else the directory of the executable; for an
// installed program (one in a "bin" directory) the user's settings
// directory, $XDG_CONFIG_HOME/vesperix or ~/.config/vesperix, made when
// missing.
std::string dos_program_directory();

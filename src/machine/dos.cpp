// DOS services over Linux (first cut: plain pass-through).
#include "machine/dos.h"

#include <unistd.h>

static int dos_floppies = 1;
static void (*critical_handler)() = nullptr;

void dos_init(int floppies) { dos_floppies = floppies < 1 ? 1 : floppies > 4 ? 4 : floppies; }
uint16_t bios_equipment_word() { return (uint16_t)(1 | ((dos_floppies - 1) << 6)); }
int dos_select_disk(int) { return 3; }
int dos_current_disk() { return 2; }
std::string dos_drive_root(int drive) { return drive == 2 ? "/" : ""; }
FILE *dos_fopen(const char *path, const char *mode) { return fopen(path, mode); }
size_t dos_fread(void *buf, size_t size, size_t count, FILE *f) { return fread(buf, size, count, f); }
size_t dos_fwrite(const void *buf, size_t size, size_t count, FILE *f) { return fwrite(buf, size, count, f); }
int dos_fflush(FILE *f) { return fflush(f); }
int dos_fclose(FILE *f) { return fclose(f); }
int dos_remove(const char *path) { return remove(path); }
bool dos_file_exists(const char *path) { return access(path, F_OK) == 0; }
int dos_findfirst(const char *, bool, DosFind *f) { f->state = nullptr; return -1; }
int dos_findnext(DosFind *) { return -1; }
void dos_findclose(DosFind *) {}
void dos_set_critical_handler(void (*handler)()) { critical_handler = handler; }
void dos_install_break_signal() {}
std::string dos_program_directory() { return "."; }

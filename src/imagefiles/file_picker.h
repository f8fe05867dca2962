// Choosing an existing file from directory listings: directories first,
// then the files matching a DOS pattern (case-insensitively), twenty to a
// page, with PGUP/PGDN and walking into directories. ESC or a right click
// cancels and puts the current directory back.
#pragma once
#include <cstdint>

enum { PICK_NAME_SIZE = 256 };   // destination size pick_file needs

// 1 with the bare file name (valid in the current directory, which the
// picker may have changed) in destination (PICK_NAME_SIZE bytes), 0 when
// cancelled or nothing matched.
int pick_file(const char *pattern, char *destination);

// One name of the list: a directory or a matching file, its whole name.
// Four bytes, as a far pointer, so that the longest list (4,001 entries)
// takes 16 KB of the far heap: the far address of a block holding a
// directory flag byte and then the text.
struct PickEntry {
    uint32_t name;          // 0 after the last entry
};
// The text: directory, its name padded to 9 + "<DIR>"; file, its name.
// Null after the last entry.
const char *entry_text(const PickEntry &e);
int entry_is_directory(const PickEntry &e);
enum { PICK_MAX_DIRECTORIES = 3000, PICK_MAX_ENTRIES = 4000 };

// Fills list (PICK_MAX_ENTRIES + 1 entries) from the current directory,
// directories sorted, then files sorted; the entry after the last has a
// null text. Yields the number of entries.
int list_directory(PickEntry *list, const char *pattern);
void free_directory_list(PickEntry *list);
// The sort order: the first strlen(a) characters compared as by strncmp.
int compare_names(const char *a, const char *b);

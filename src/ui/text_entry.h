// Text entry on the band at the bottom of the layout, and the save-name rule.
#pragma once

int get_text(char *destination, int maximum, const char *prompt);
// The typed line comes back as UTF-8: destination holds 3 * maximum + 1
// bytes.
int prompt_text(char *destination, const char *prompt, int maximum);
int confirm_overwrite(const char *file_name);
// Replaces everything from the first dot of the last path component by
// extension (".gif"), or appends it.
void force_extension(char *name, int size, const char *extension);
// The whole save-name sequence: prompt (maximum 35), force the extension,
// ask before overwriting. 1 with the name in `name`, 0 when not to save.
int prompt_save_name(char *name, int size, const char *prompt, const char *extension);

// Set Pref dialog, memory report and About window.
#pragma once

int set_preferences();
int memory_report();
int about_box();
// Writes the five settings to VESPERIX.CFG in program_directory; 0 on failure.
int write_preferences_file();

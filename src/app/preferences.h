// Set Pref dialog, memory report and About window.
#pragma once

int set_preferences();
int memory_report();
int about_box();

// The terrain and plasma generators.
#pragma once

int terrain();   // 1 when drawn, 0 when cancelled
int plasma();    // 1 when drawn, 0 when cancelled

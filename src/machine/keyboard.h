// The keyboard as DOS sees it: a type-ahead buffer of bytes. An ordinary
// key is one byte (its ASCII code); an extended key is a zero byte followed
// by its scan code (Left arrow: 0, 75).
//
// Key codes as the program's `read_key` yields them: ASCII, or 256 + scan
// code: Left 331, Right 333, Up 328, Down 336, PgUp 329, PgDn 337,
// Home 327, End 335, Ins 338, Del 339, F1..F10 315..324.
#pragma once

enum {
    KEY_ENTER = 13, KEY_ESC = 27, KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_SPACE = 32,
    KEY_HOME = 327, KEY_UP = 328, KEY_PGUP = 329, KEY_LEFT = 331, KEY_RIGHT = 333,
    KEY_END = 335, KEY_DOWN = 336, KEY_PGDN = 337, KEY_INS = 338, KEY_DEL = 339,
    KEY_F1 = 315, KEY_F10 = 324,
};

// DOS function 0Bh: non-zero when a byte is waiting. Polls the machine.
int kbd_hit();
// DOS function 07h/08h without echo: the next byte, 0 when none waits
// (the program checks kbd_hit first, so it never blocks).
int kbd_getch();
// Front ends: queue a key given as a code above.
void kbd_host_key(int code);
void kbd_clear();

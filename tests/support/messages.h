// Reads the message of an information window or a question from a screen
// dump: the expected lines are drawn with the program's own font in a
// screen of the dump's size and compared, pixel for pixel, with the dump's
// text rows inside the window.
//
//   EXPECT_TRUE(message_shown(dump, "Can not save the", "screen: no memory",
//                             "or disk space"));
#pragma once
#include "support/e2e.h"

// First text row: 9 in an information window, 8 in a question.
enum { INFO_FIRST_ROW = 9, QUESTION_FIRST_ROW = 8 };

// Whether `text` (code page 437 bytes) stands on text row `row` from cell
// `column` on, as text_at draws it.
::testing::AssertionResult text_shown(const PgmImage &dump, int row, int column, const char *text);

::testing::AssertionResult message_shown(const PgmImage &dump, const char *line1,
                                         const char *line2, const char *line3,
                                         int first_row = INFO_FIRST_ROW);

// The colour editor: single colours (whole = 1, "Set Color") or blocks.
#pragma once

int colour_editor(int whole);

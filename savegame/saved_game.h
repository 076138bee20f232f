// The saved-game file: the deal and the whole move history, written and read back.
#pragma once

#include <cstdint>

// The name of the saved-game file (at most 79 characters and the NUL); the name dialog
// fills it and it keeps the last confirmed name.
extern char fileName[80];

// Writes the DealOrder, the Variation and history slots 0 .. count-1 to fileName.
// 0: written; 1: not saved (nothing could be created, or a write failed; a file that was
// there before is left as it was).
std::int16_t WriteSavedGame();

// Checks fileName and, when it passes, replaces the DealOrder, the Variation and the history
// slots from slot 0 on. -1: the file cannot be opened, or holds no position; -2: the file
// failed a check (nothing changed); n >= 0: the number of the last history slot filled.
std::int16_t ReadSavedGame();

// The move history: a snapshot after the deal and after every move, with Undo and Redo.
#pragma once

#include "platform/platform.h"
#include "rules/snapshot.h"

#include <cstdint>

// The dealt position and up to 699 moves; the 701st slot of the block is spare.
constexpr std::int16_t HISTORY_CAPACITY = 700;
constexpr int HISTORY_SLOTS = 701;
constexpr DWORD HISTORY_BLOCK_SIZE = 44864;
static_assert(HISTORY_SLOTS * SNAPSHOT_SIZE == HISTORY_BLOCK_SIZE);

// slots: the movable block of 64-byte snapshots (slot n at byte 64 n), obtained by the
// shell at start and freed when the main window goes; null if it could not be obtained,
// and then nothing is recorded or restored. count: snapshots recorded for this game.
// undoAvailable, redoAvailable: whether Undo and reDo may be chosen now. The history alone
// decides them; the shell shows them as its two menu items.
struct MoveHistory {
    HGLOBAL slots;
    std::int16_t count;
    bool undoAvailable = false;
    bool redoAvailable = false;
};

extern MoveHistory moveHistory;

// Writes the position into slot n and returns n + 1; at capacity writes nothing and
// returns n. Either way reDo stops being available: a new record ends the chance to redo.
std::int16_t RecordSnapshot(std::int16_t n);
// Puts slot n back on the table; slot numbers outside 0..699 are ignored.
void RestoreSnapshot(std::int16_t n);
// After every accepted move, once the card is down and the hand is empty.
void RecordMove();
// After every deal: the history holds the dealt position alone.
void ResetHistory();
// Undo: takes back the last recorded move and ends scoring; the Undo that Load posts
// (fromLoad) leaves nothing to redo. Ignored while count is below 2. True when a position
// was restored, so the table has to be repainted.
bool UndoMove(bool fromLoad);
// After a saved game was read into the slots, `last` being its last record: count two past
// it and nothing to redo, so that the Undo that Load then posts brings that record onto the
// table and leaves count one past it.
void TakeLoadedHistory(std::int16_t last);
// Redo: makes the move taken back last again. Ignored while reDo is not available. True
// when a position was restored.
bool RedoMove();

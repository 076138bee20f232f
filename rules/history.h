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
struct MoveHistory {
    HGLOBAL slots;
    std::int16_t count;
};

extern MoveHistory moveHistory;

// Writes the position into slot n and returns n + 1; at capacity writes nothing and
// returns n. Either way "re&Do" is grayed: a new record ends the chance to redo.
std::int16_t RecordSnapshot(std::int16_t n);
// Puts slot n back on the table; slot numbers outside 0..699 are ignored.
void RestoreSnapshot(std::int16_t n);
// After every accepted move, once the card is down and the hand is empty.
void RecordMove();
// After every deal: the history holds the dealt position alone.
void ResetHistory();
// IDM_UNDO: takes back the last recorded move. The low word of lParam is 1 for the Undo
// that Load posts, which leaves "re&Do" grayed. Ignored while count is below 2.
void UndoCommand(LPARAM lParam);
// IDM_REDO: makes the move taken back last again. Ignored while "re&Do" is grayed.
void RedoCommand();

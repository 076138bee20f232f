// Recording positions into the history block, Undo and Redo, and whether each is available.
#include "rules/history.h"

#include "rules/position.h"
#include "rules/score.h"

MoveHistory moveHistory = {nullptr, 0, false, false};

std::int16_t RecordSnapshot(std::int16_t n) {
    if (n >= 0 && n < HISTORY_CAPACITY && moveHistory.slots != nullptr) {
        auto* block = static_cast<std::uint8_t*>(GlobalLock(moveHistory.slots));
        if (block != nullptr) {
            EncodeSnapshot(position, block + SNAPSHOT_SIZE * n);
            GlobalUnlock(moveHistory.slots);
            ++n;
        }
    }
    moveHistory.redoAvailable = false;
    return n;
}

void RestoreSnapshot(std::int16_t n) {
    // The spare 701st slot and anything beyond are never read.
    if (n < 0 || n >= HISTORY_CAPACITY || moveHistory.slots == nullptr) {
        return;
    }
    auto* block = static_cast<const std::uint8_t*>(GlobalLock(moveHistory.slots));
    if (block == nullptr) {
        return;
    }
    DecodeSnapshot(block + SNAPSHOT_SIZE * n, position);
    GlobalUnlock(moveHistory.slots);
}

void RecordMove() {
    moveHistory.count = RecordSnapshot(moveHistory.count);
    // Undo becomes available with the first recorded move of a game.
    if (moveHistory.count == 2) {
        moveHistory.undoAvailable = true;
    }
}

void ResetHistory() {
    moveHistory.count = 0;
    moveHistory.count = RecordSnapshot(0);
    moveHistory.undoAvailable = false;
    moveHistory.redoAvailable = false;
}

bool UndoMove(bool fromLoad) {
    // Commands can also be posted, so Undo guards itself as well as its menu item does.
    if (moveHistory.slots == nullptr || moveHistory.count < 2) {
        return false;
    }
    // A game in which a move was taken back is not scored any more.
    SetScoreMode(SCORE_OFF);
    moveHistory.count = static_cast<std::int16_t>(moveHistory.count - 2);
    RestoreSnapshot(moveHistory.count);
    moveHistory.undoAvailable = moveHistory.count != 0;
    moveHistory.count = static_cast<std::int16_t>(moveHistory.count + 1);
    // Slot count still holds the undone position; Load's Undo has nothing to redo.
    if (!fromLoad) {
        moveHistory.redoAvailable = true;
    }
    return true;
}

void TakeLoadedHistory(std::int16_t last) {
    moveHistory.count = static_cast<std::int16_t>(last + 2);
    moveHistory.redoAvailable = false;
}

bool RedoMove() {
    if (moveHistory.slots == nullptr || moveHistory.count >= HISTORY_CAPACITY ||
        !moveHistory.redoAvailable) {
        return false;
    }
    RestoreSnapshot(moveHistory.count);
    moveHistory.count = static_cast<std::int16_t>(moveHistory.count + 1);
    moveHistory.redoAvailable = false;
    moveHistory.undoAvailable = true;
    return true;
}

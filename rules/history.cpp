// Recording positions into the history block, Undo and Redo, and their two menu items.
#include "rules/history.h"

#include "resources/resource_ids.h"
#include "rules/game_windows.h"
#include "rules/position.h"
#include "rules/score.h"

MoveHistory moveHistory = {nullptr, 0};

namespace {

// The menu items are the only record of whether Undo and Redo are available.
HMENU GameMenu() {
    if (gameWindows.mainWindow == nullptr) {
        return nullptr;
    }
    return GetMenu(gameWindows.mainWindow);
}

void SetItem(UINT id, bool enabled) {
    if (HMENU menu = GameMenu()) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

// Without a menu there is no item that could have been enabled, so Redo counts as grayed.
bool IsRedoEnabled() {
    HMENU menu = GameMenu();
    if (menu == nullptr) {
        return false;
    }
    UINT state = GetMenuState(menu, IDM_REDO, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & MF_GRAYED) == 0;
}

void RepaintTable() {
    if (gameWindows.mainWindow != nullptr) {
        InvalidateRect(gameWindows.mainWindow, nullptr, TRUE);
    }
}

}  // namespace

std::int16_t RecordSnapshot(std::int16_t n) {
    if (n >= 0 && n < HISTORY_CAPACITY && moveHistory.slots != nullptr) {
        auto* block = static_cast<std::uint8_t*>(GlobalLock(moveHistory.slots));
        if (block != nullptr) {
            EncodeSnapshot(position, block + SNAPSHOT_SIZE * n);
            GlobalUnlock(moveHistory.slots);
            ++n;
        }
    }
    SetItem(IDM_REDO, false);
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
        SetItem(IDM_UNDO, true);
    }
}

void ResetHistory() {
    moveHistory.count = 0;
    moveHistory.count = RecordSnapshot(0);
    SetItem(IDM_UNDO, false);
    SetItem(IDM_REDO, false);
}

void UndoCommand(LPARAM lParam) {
    // Commands can also be posted, so Undo guards itself as well as its menu item does.
    if (moveHistory.slots == nullptr || moveHistory.count < 2) {
        return;
    }
    // A game in which a move was taken back is not scored any more.
    SetScoreMode(SCORE_OFF);
    moveHistory.count = static_cast<std::int16_t>(moveHistory.count - 2);
    RestoreSnapshot(moveHistory.count);
    SetItem(IDM_UNDO, moveHistory.count != 0);
    moveHistory.count = static_cast<std::int16_t>(moveHistory.count + 1);
    // Slot count still holds the undone position; Load's Undo has nothing to redo.
    if (LOWORD(static_cast<DWORD>(lParam)) != 1) {
        SetItem(IDM_REDO, true);
    }
    RepaintTable();
}

void RedoCommand() {
    if (moveHistory.slots == nullptr || moveHistory.count >= HISTORY_CAPACITY ||
        !IsRedoEnabled()) {
        return;
    }
    RestoreSnapshot(moveHistory.count);
    moveHistory.count = static_cast<std::int16_t>(moveHistory.count + 1);
    SetItem(IDM_REDO, false);
    SetItem(IDM_UNDO, true);
    RepaintTable();
}

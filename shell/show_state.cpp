// The history's two flags into the menu, the score's text and visibility into the status line.
#include "shell/show_state.h"

#include "resources/resource_ids.h"
#include "rules/history.h"
#include "rules/score.h"
#include "shell/game_windows.h"

#include <cstring>

namespace {

void ShowItem(HMENU menu, UINT id, bool available) {
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1) || ((state & MF_GRAYED) == 0) == available) return;
    EnableMenuItem(menu, id, MF_BYCOMMAND | (available ? MF_ENABLED : MF_GRAYED));
}

void ShowStatusLine(HWND line) {
    char shown[STATUS_TEXT_SIZE] = "";
    GetWindowText(line, shown, sizeof shown);
    if (std::strcmp(shown, statusDisplay.text) != 0) SetWindowText(line, statusDisplay.text);
    // Showing a shown line, or hiding a hidden one, does nothing.
    ShowWindow(line, statusDisplay.visible ? SW_SHOW : SW_HIDE);
}

}  // namespace

void ShowGameState(HWND mainWindow) {
    if (HMENU menu = mainWindow != nullptr ? GetMenu(mainWindow) : nullptr) {
        ShowItem(menu, IDM_UNDO, moveHistory.undoAvailable);
        ShowItem(menu, IDM_REDO, moveHistory.redoAvailable);
    }
    if (gameWindows.statusLine != nullptr) ShowStatusLine(gameWindows.statusLine);
}

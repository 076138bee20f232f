// The menu commands: what each command number does, the deal of New and Restart, and the
// call that runs a modal dialog.
#include "shell/commands.h"

#include "resources/resource_ids.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/score.h"
#include "shell/game_windows.h"
#include "shell/save_load.h"
#include "shell/show_state.h"
#include "table/drag.h"

namespace {

// New shuffles and scores; Restart deals the same deck again, unscored, under the
// Variation in force now. The score itself runs on from game to game.
void DealSequence(HWND window, bool newGame) {
    SetScoreMode(newGame ? SCORE_ON : SCORE_OFF);
    DealGame(newGame);
    EnableMenuItem(GetMenu(window), IDM_RESTART, MF_BYCOMMAND | MF_ENABLED);
    // The deal rebuilt the whole position, so a card in the hand simply goes.
    EmptyHand();
    // The history starts again from the dealt position; Undo and Redo go gray.
    ResetHistory();
    InvalidateRect(window, nullptr, TRUE);
}

// A restored position is repainted whole, with erasing; an Undo or Redo that was ignored
// leaves the table alone.
void RepaintIfRestored(HWND window, bool restored) {
    if (restored) InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void DoCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    // The item's state is not looked at: a posted command arrives even while its item is
    // gray, and Undo and Redo guard themselves.
    switch (wParam) {
    case IDM_EXIT:
        DestroyWindow(window);
        break;
    case IDM_NEW:
        DealSequence(window, true);
        break;
    case IDM_RESTART:
        DealSequence(window, false);
        break;
    case IDM_ABOUT:
        RunDialog("ABOUTDLG", ABOUTDLG, 0);
        break;
    case IDM_HELP:
        WinHelp(window, "tollvane.hlp", HELP_INDEX, 0);
        break;
    // A card still in the hand (the menu reached from the keyboard mid-drag) goes back to
    // its pile first, so the restored position and the hand never share a card.
    case IDM_UNDO:
        // The Undo that Load posts carries 1 in the low word of lParam.
        ReturnHeldCard(window);
        RepaintIfRestored(window, UndoMove(LOWORD(static_cast<DWORD>(lParam)) == 1));
        break;
    case IDM_REDO:
        ReturnHeldCard(window);
        RepaintIfRestored(window, RedoMove());
        break;
    case IDM_SAVE:
        SaveCommand();
        break;
    case IDM_LOAD:
        ReturnHeldCard(window);
        LoadCommand();
        break;
    case IDM_VARIATIONS:
        // Left with New or Restart, the dialog posts that command itself.
        RunDialog("OPTIONDLG", OPTIONDLG, 0);
        break;
    default:
        break;
    }
    ShowGameState(window);
}

int RunDialog(const char* templateName, DLGPROC proc, LPARAM param) {
    DLGPROC callable = MakeProcInstance(proc, gameWindows.instance);
    const int result = DialogBoxParam(gameWindows.instance, templateName,
                                      gameWindows.mainWindow, callable, param);
    FreeProcInstance(callable);
    return result;
}

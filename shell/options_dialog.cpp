// The Variations dialog: the rule and the foundation option, put in force by New or Restart.
#include "shell/commands.h"

#include "resources/resource_ids.h"
#include "rules/variation.h"
#include "shell/centre_dialog.h"
#include "shell/game_windows.h"
#include "shell/settings.h"

namespace {

bool IsChecked(HWND dialog, int id) {
    return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) != 0;
}

void ShowVariation(HWND dialog) {
    // Rule 3 is never written by this dialog but deals as Lane && Row, so it shows as that.
    const int rule = variation & RULE_MASK;
    const int button = rule == 0 ? IDC_HARBOUR : rule == 1 ? IDC_TOLLVANE : IDC_LANE_AND_ROW;
    SendDlgItemMessage(dialog, button, BM_SETCHECK, 1, 0);
    SetFocus(GetDlgItem(dialog, button));
    SendDlgItemMessage(dialog, IDC_FOUNDATION_MOVABLE, BM_SETCHECK,
                       (variation & FOUNDATION_MOVABLE) ? 1 : 0, 0);
}

Variation ChosenVariation(HWND dialog) {
    // Read in this order, so a dialog with no button set (never seen) gives Lane && Row.
    Variation chosen = IsChecked(dialog, IDC_HARBOUR) ? 0 : IsChecked(dialog, IDC_TOLLVANE) ? 1 : 2;
    if (IsChecked(dialog, IDC_FOUNDATION_MOVABLE)) chosen |= FOUNDATION_MOVABLE;
    return chosen;
}

// New and Restart: the choice is in force from now on, kept in the settings file (written
// every time, changed or not), and the game starts once the dialog has gone.
void TakeChoice(HWND dialog, WPARAM button) {
    variation = ChosenVariation(dialog);
    WriteVariationSetting(variation);
    EndDialog(dialog, 1);
    PostMessage(gameWindows.mainWindow, WM_COMMAND, button == IDC_OPTION_NEW ? IDM_NEW : IDM_RESTART, 0);
}

}  // namespace

BOOL OPTIONDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        CentreDialog(dialog);
        ShowVariation(dialog);
        return FALSE;  // the focus is set already
    case WM_COMMAND:
        // The buttons change their own state; Enter and Escape (IDOK, IDCANCEL) do nothing,
        // so the dialog is left only by one of its own three buttons or its Close.
        if (wParam == IDC_OPTION_NEW || wParam == IDC_OPTION_RESTART) {
            TakeChoice(dialog, wParam);
        } else if (wParam == IDC_OPTION_CANCEL) {
            EndDialog(dialog, 0);
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

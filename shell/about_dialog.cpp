// The About box: the game's icon, name and version, and who made it.
#include "shell/commands.h"

#include "shell/centre_dialog.h"

namespace {

constexpr int ID_OK = 100;  // the template ABOUTDLG's only button (resources/dialogs.cpp)

}  // namespace

BOOL ABOUTDLG(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        CentreDialog(dialog);
        SetFocus(GetDlgItem(dialog, ID_OK));
        return FALSE;
    case WM_COMMAND:  // OK, Enter and Escape all close it
        EndDialog(dialog, 1);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 1);
        return FALSE;
    default:
        return FALSE;
    }
}

// The About box: the game's icon, name and version, and who made it.
#include "shell/commands.h"

#include "resources/resource_ids.h"
#include "shell/centre_dialog.h"

BOOL ABOUTDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG:
        CentreDialog(dialog);
        SetFocus(GetDlgItem(dialog, IDC_ABOUT_OK));
        return FALSE;
    case WM_COMMAND:  // OK, Enter and Escape all close it; only OK is the box's own command
        EndDialog(dialog, 1);
        return LOWORD(wParam) == IDC_ABOUT_OK ? TRUE : FALSE;
    case WM_CLOSE:
        EndDialog(dialog, 1);
        return FALSE;
    default:
        return FALSE;
    }
}

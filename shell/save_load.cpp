// The Save and Load commands and the dialog that asks for the file's name.
#include "shell/save_load.h"

#include "resources/resource_ids.h"
#include "rules/history.h"
#include "rules/score.h"
#include "savegame/saved_game.h"
#include "shell/centre_dialog.h"
#include "shell/commands.h"
#include "shell/game_windows.h"

static constexpr int DEFAULT_NAMES = 1000;

static void DefaultName(char* name, int number) {
    wsprintf(name, "tollsave.%03d", number);
}

// The number of the first default name that cannot be opened, or 1000 when all can. Only
// the unbroken run from tollsave.000 counts.
static int ProbeDefaultNames() {
    char name[16];
    int number = 0;
    for (; number < DEFAULT_NAMES; ++number) {
        DefaultName(name, number);
        OFSTRUCT info;
        HFILE file = OpenFile(name, &info, OF_READ);
        if (file == HFILE_ERROR) {
            break;
        }
        _lclose(file);
    }
    return number;
}

static void InitNameDialog(HWND dialog, LPARAM forLoad) {
    CentreDialog(dialog);
    SetWindowText(dialog, forLoad != 0 ? "Load Game from File" : "Save Game to File");
    SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_LIMITTEXT, 80, 0);

    // Save offers the next free name of the run, Load the last one written.
    int firstGap = ProbeDefaultNames();
    char text[16] = "";
    if (forLoad == 0 && firstGap < DEFAULT_NAMES) {
        DefaultName(text, firstGap);
    } else if (forLoad != 0 && firstGap > 0) {
        DefaultName(text, firstGap - 1);
    }
    SetDlgItemText(dialog, IDC_FILE_NAME, text);
    SendDlgItemMessage(dialog, IDC_FILE_NAME, EM_SETSEL, 0, MAKELONG(0, 255));
    SetFocus(GetDlgItem(dialog, IDC_FILE_NAME));
}

BOOL NAMEDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitNameDialog(dialog, lParam);
        break;
    case WM_COMMAND:
        // Enter and Escape (ids 1 and 2) are left alone: only the two buttons end it.
        if (LOWORD(wParam) == IDC_NAME_OK) {
            GetDlgItemText(dialog, IDC_FILE_NAME, fileName, sizeof fileName);
            EndDialog(dialog, 1);
        } else if (LOWORD(wParam) == IDC_NAME_CANCEL) {
            EndDialog(dialog, 0);
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        break;
    }
    return FALSE;
}

void SaveCommand() {
    // Cancelled, or the dialog could not be shown: fileName may still hold an old name,
    // and nothing is written under it.
    if (RunDialog("NAMEDLG", NAMEDLG, 0) <= 0) {
        return;
    }
    const char* text = WriteSavedGame() == 0 ? "File Saved Sucessfully."
                                             : "Error writing file! Game NOT saved.";
    MessageBox(gameWindows.mainWindow, text, fileName, MB_OK);
}

void LoadCommand() {
    if (RunDialog("NAMEDLG", NAMEDLG, 1) <= 0) {
        return;
    }
    std::int16_t last = ReadSavedGame();
    if (last == -2) {
        MessageBox(gameWindows.mainWindow, "Data read error.", "ERROR", MB_OK);
        return;
    }
    if (last < 0) {
        MessageBox(gameWindows.mainWindow, "Fail to open file.", "ERROR", MB_OK);
        return;
    }
    // The posted Undo takes count down to the last record, puts it on the table and sets
    // whether Undo is available; its lParam of 1 keeps Redo unavailable.
    SetScoreMode(SCORE_OFF);
    TakeLoadedHistory(last);
    PostMessage(gameWindows.mainWindow, WM_COMMAND, IDM_UNDO, 1);
}

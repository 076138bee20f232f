// The menu commands of the main window and the dialogs they open.
#pragma once

#include "platform/platform.h"

// WM_COMMAND of the main window: wParam is the command number (IDM_EXIT .. IDM_REDO).
void DoCommand(HWND window, WPARAM wParam, LPARAM lParam);

// Runs a modal dialog over the main window and returns what the dialog ended with
// (-1 when it could not be shown).
int RunDialog(const char* templateName, DLGPROC proc, LPARAM param);

// The Variations dialog and the About box.
BOOL OPTIONDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The Save and Load commands of the Game menu and the dialog that names their file.
#pragma once

#include "platform/platform.h"

void SaveCommand();
void LoadCommand();

// The file-name dialog; its parameter is 0 for Save and 1 for Load.
BOOL NAMEDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

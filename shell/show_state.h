// Shows what the rules decided: Undo and reDo in the Game menu, the score in the status line.
#pragma once

#include "platform/platform.h"

// Brings the main window's "&Undo" and "re&Do" items and the status line in line with the
// history and the score; called after every command and every release of the button, the
// only messages that change them. Touches only what differs from what is shown.
void ShowGameState(HWND mainWindow);

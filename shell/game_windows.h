// The windows the game's state is shown in; the shell sets them as it creates them.
#pragma once

#include "platform/platform.h"

struct GameWindows {
    HINSTANCE instance;
    HWND mainWindow;
    HWND statusLine;
};

extern GameWindows gameWindows;

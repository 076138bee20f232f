// The one set of window handles, empty until the shell creates its windows.
#include "shell/game_windows.h"

GameWindows gameWindows = {nullptr, nullptr, nullptr};

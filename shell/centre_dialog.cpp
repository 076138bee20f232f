// Places every dialog of the game over the middle of the main window, kept on the screen.
#include "shell/centre_dialog.h"

#include "shell/game_windows.h"

#include <cstdint>

void CentreDialog(HWND dialog) {
    RECT box;
    RECT main;
    GetWindowRect(dialog, &box);
    if (!GetWindowRect(gameWindows.mainWindow, &main)) {
        // No main window to sit over: the middle of the screen will do.
        main = RECT{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    }
    // The placement works in 16-bit screen coordinates, as the window positions do.
    const std::int16_t width = static_cast<std::int16_t>(box.right - box.left);
    const std::int16_t height = static_cast<std::int16_t>(box.bottom - box.top);
    std::int16_t x = static_cast<std::int16_t>((main.left + main.right - width) / 2);
    std::int16_t y = static_cast<std::int16_t>((main.top + main.bottom - height) / 2);

    const int limitX = GetSystemMetrics(SM_CXFULLSCREEN);
    const int limitY = GetSystemMetrics(SM_CYFULLSCREEN);
    // Left and top first, then right and bottom: a dialog too big for the screen ends up
    // with its right or bottom edge on the limit and the rest off the left or top.
    if (x < 0) x = 0;
    if (x + width > limitX) x = static_cast<std::int16_t>(limitX - width);
    if (y < 0) y = 0;
    if (y + height > limitY) y = static_cast<std::int16_t>(limitY - height);

    MoveWindow(dialog, x, y, width, height, TRUE);
}

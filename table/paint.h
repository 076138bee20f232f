// Painting the table, showing the logo at start, and the table's answer to a new window size.
#pragma once

#include "platform/platform.h"

constexpr COLORREF TABLE_GREEN = RGB(0, 127, 0);

// The WM_PAINT handler: paints the whole table (the platform clips it); returns 0.
LRESULT PaintTable(HWND window);
// Draws the program's logo over the window's client area at once, outside WM_PAINT.
void ShowLogo(HWND window, HINSTANCE instance);
// The table's part of WM_SIZE: re-chooses the size class, reloads the program's images when
// it changed, and has the table repainted.
void ResizeTable(HWND window, HINSTANCE instance, int width, int height);

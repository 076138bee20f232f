// The title picture shown at start and the program's icon.
#pragma once

#include "canvas.h"

// 216 x 260, the 16 colours; its ground is the table's green so it sits on the table.
Canvas DrawLogo();

// The program's icon, SIZE x SIZE; CLEAR pixels become transparent in the icon file. The
// game carries the 64-pixel one; the desktop gets the DESKTOP_ICON_SIZES. Below 48 pixels
// it is a simpler drawing of the same two cards.
Canvas DrawIcon(int size = 64);
constexpr int DESKTOP_ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

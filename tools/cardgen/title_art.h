// The title picture shown at start and the program's icon.
#pragma once

#include "canvas.h"

// 216 x 260, the 16 colours; its ground is the table's green so it sits on the table.
Canvas DrawLogo();

// The program's icon, SIZE x SIZE; CLEAR pixels become transparent in the icon file. The
// game carries the 64-pixel one; the desktop gets the DESKTOP_ICON_SIZES.
Canvas DrawIcon(int size = 64);
constexpr int DESKTOP_ICON_SIZES[] = {48, 64, 128, 256};

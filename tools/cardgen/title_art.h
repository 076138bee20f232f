// The title picture shown at start and the program's icon.
#pragma once

#include "canvas.h"

// 216 x 260, the 16 colours; its ground is the table's green so it sits on the table.
Canvas DrawLogo();

// 64 x 64; CLEAR pixels become transparent in the icon file.
Canvas DrawIcon();

// Places a dialog over the middle of the main window, kept on the screen.
#pragma once

#include "platform/platform.h"

void CentreDialog(HWND dialog);

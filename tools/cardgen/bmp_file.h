// Writes a paletted surface as a 16-colour Windows bitmap file, the format the game loads.
#pragma once

#include "canvas.h"

#include <string>

// Version 3 header, 4 bits per pixel, the 16-entry palette, rows bottom-up and padded to
// 4 bytes, no compression. Returns false when the file cannot be written.
bool WriteBmp16(const std::string& path, const Canvas& image);

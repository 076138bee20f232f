// Pictures for looking at the art: contact sheets and mock columns, written as PNG files.
#pragma once

#include <string>

// Writes sheet<class>.png (all 53 images on the table's green, scaled up) and
// column<class>.png (four rows of 19 cards fanned by a quarter card, as a column lays them
// out), plus logo.png and icon.png, into dir. Returns false when a file cannot be written.
bool WritePreviews(const std::string& dir);

// Where every pile and card lies on the table, for each of the three card sizes.
#pragma once

#include "platform/platform.h"
#include "rules/card.h"

#include <cstdint>

// A pixel coordinate as the game computes it: signed 16 bits, and a sum past the range
// wraps, as the classic coordinates did.
constexpr std::int16_t Coord(int value) { return static_cast<std::int16_t>(value); }

// The size class is also the digit that picks the card image set.
using SizeClass = std::uint8_t;
constexpr SizeClass SIZE_SMALL = 1, SIZE_MEDIUM = 2, SIZE_LARGE = 3;

// Pixel sizes of one class: the card, the gap between the foundations and the right-hand
// columns, and the gap above, between and below the four rows of piles.
struct CardMetrics {
    std::int16_t cardWidth, cardHeight, columnGap, rowGap;
};

extern SizeClass sizeClass;
extern CardMetrics cardMetrics;  // always the row of sizeClass

// The class to start with, from the full-screen width and height.
SizeClass SizeClassForScreen(int width, int height);
void SetSizeClass(SizeClass cls);
// Chooses the class for a client area and sets its metrics; true when the class changed.
bool UpdateSizeClass(int clientWidth, int clientHeight);
// Top-left corner of the card at `index` of a column, or of a foundation's place.
POINT PileOrigin(Pile pile, int index);

// The width and height of a size class's table: eleven cards and the column gap wide, four
// rows of cards and five row gaps high.
POINT TableExtent(SizeClass cls);

struct WindowPlace {
    int x, y, width, height;
};
// The main window's rectangle at creation, for the metrics already set.
WindowPlace MainWindowRect(int screenWidth, int menuHeight);

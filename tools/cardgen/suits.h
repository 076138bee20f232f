// The four suit symbols at every size the art needs.
#pragma once

#include "canvas.h"

constexpr int SPADES = 0, HEARTS = 1, DIAMONDS = 2, CLUBS = 3;

// Hearts and diamonds are red, spades and clubs black.
std::uint8_t SuitColour(int suit);

// Hand-drawn symbols for the corner indices: 5 x 6 for the small cards, 7 x 7 for the
// medium ones and 9 x 9 for the large ones (sizeClass 1, 2, 3). Ink sprites.
Canvas CornerSuit(int sizeClass, int suit);

// A symbol that fills a w x h box: pips, aces, the logo and icon. The PIP_SIZE square
// is drawn by hand, every other size is sampled from an outline.
constexpr int PIP_SIZE = 11;
Canvas SuitShape(int suit, int w, int h);

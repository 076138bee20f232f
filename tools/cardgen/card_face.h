// Draws the card images: faces 0..51 and the back (54) at the three card sizes.
#pragma once

#include "canvas.h"

constexpr int CARD_BACK_IMAGE = 54;

struct CardSize {
    int width, height;
};

// Class 1 is the landscape 39 x 27, class 2 is 51 x 70, class 3 is 71 x 96.
CardSize CardSizeOf(int sizeClass);

// code = suit * 13 + rank (suit 0 spades, 1 hearts, 2 diamonds, 3 clubs; rank 0 the ace
// .. 12 the king), or CARD_BACK_IMAGE.
Canvas DrawCardImage(int sizeClass, int code);

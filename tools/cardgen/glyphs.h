// The hand-drawn pixel fonts: card ranks at the three card sizes, and letters for the logo.
#pragma once

#include "canvas.h"

#include <string_view>

// The rank index of a card (0 the ace .. 12 the king) as an ink sprite for one card size:
// class 1 is 5 x 7 with thin strokes, class 2 is 6 x 8 and class 3 is 7 x 10, both bold.
// The ten is the narrow "1" joined to a narrow "0", so it still fits the visible strip.
Canvas RankGlyph(int sizeClass, int rank);

// Bold 7 x 10 capitals for the title (A E L N O T V) and the 5 x 7 thin capitals and
// digits for small text; unknown characters come back as a blank of the font's size.
Canvas BoldLetter(char c);
Canvas ThinLetter(char c);

// A line of text in the thin font, one clear column between letters.
Canvas ThinText(std::string_view text);

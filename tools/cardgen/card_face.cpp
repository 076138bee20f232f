// The card faces. A column shows only the left quarter of every covered card, so the rank
// and suit stand stacked in that strip; pips, aces and court pictures keep to the right of it.
#include "card_face.h"

#include "court_art.h"
#include "glyphs.h"
#include "suits.h"

namespace {

// Where the pips of one size go: three column x positions (left edges) and the top of
// the first row; the last row mirrors the first about the card's middle.
struct PipGrid {
    int pipWidth, pipHeight;
    int columnX[3];
    int topY;
};

// Pips start right of the widest strip a column leaves visible (18 and 13 pixels). The
// medium centre column shares its edge columns with the side ones, but a centre pip never
// stands level with a side pip and the symbols' edge columns are empty at top and bottom.
constexpr PipGrid LARGE_PIPS = {11, 11, {18, 30, 42}, 10};
constexpr PipGrid MEDIUM_PIPS = {9, 9, {13, 21, 29}, 6};

// One pip: its column (0 left, 1 centre, 2 right) and its height down the card in
// twelfths, 0 the top row and 12 the bottom row.
struct PipPlace {
    int column, twelfths;
};

struct PipLayout {
    int count;
    PipPlace pips[10];
};

// The traditional arrangements, two to ten.
constexpr PipLayout LAYOUTS[9] = {
    {2, {{1, 0}, {1, 12}}},
    {3, {{1, 0}, {1, 6}, {1, 12}}},
    {4, {{0, 0}, {2, 0}, {0, 12}, {2, 12}}},
    {5, {{0, 0}, {2, 0}, {1, 6}, {0, 12}, {2, 12}}},
    {6, {{0, 0}, {2, 0}, {0, 6}, {2, 6}, {0, 12}, {2, 12}}},
    {7, {{0, 0}, {2, 0}, {1, 3}, {0, 6}, {2, 6}, {0, 12}, {2, 12}}},
    {8, {{0, 0}, {2, 0}, {1, 3}, {0, 6}, {2, 6}, {1, 9}, {0, 12}, {2, 12}}},
    {9, {{0, 0}, {2, 0}, {0, 4}, {2, 4}, {1, 6}, {0, 8}, {2, 8}, {0, 12}, {2, 12}}},
    {10, {{0, 0}, {2, 0}, {0, 4}, {2, 4}, {1, 2}, {1, 10}, {0, 8}, {2, 8}, {0, 12}, {2, 12}}},
};

// The top of a pip row; rows below the middle mirror those above, so the card reads the
// same either way up.
int PipTop(const PipGrid& grid, int cardHeight, int twelfths) {
    const int bottomTop = cardHeight - grid.pipHeight - grid.topY;
    if (twelfths > 6) {
        return cardHeight - grid.pipHeight - PipTop(grid, cardHeight, 12 - twelfths);
    }
    return grid.topY + ((bottomTop - grid.topY) * twelfths + 6) / 12;
}

Canvas Pip(int sizeClass, int suit) {
    const Canvas shape = sizeClass == 3 ? SuitShape(suit, LARGE_PIPS.pipWidth, LARGE_PIPS.pipHeight)
                                        : CornerSuit(3, suit);
    Canvas pip(shape.width, shape.height, CLEAR);
    pip.Stamp(shape, 0, 0, SuitColour(suit));
    return pip;
}

void DrawPips(Canvas& card, int sizeClass, int suit, int rank) {
    const PipGrid& grid = sizeClass == 3 ? LARGE_PIPS : MEDIUM_PIPS;
    const Canvas upright = Pip(sizeClass, suit);
    const Canvas turned = Rotated180(upright);
    const PipLayout& layout = LAYOUTS[rank - 1];
    for (int i = 0; i < layout.count; ++i) {
        const PipPlace& place = layout.pips[i];
        card.Draw(place.twelfths > 6 ? turned : upright, grid.columnX[place.column],
                  PipTop(grid, card.height, place.twelfths));
    }
}

// The corner index: rank over suit, each centred in the strip that stays visible when
// the next card of a column covers the rest. The block starts at the card's left edge.
struct IndexPlace {
    int stripWidth;  // white columns right of the outline that every covered card shows
    int topY;
    bool spareLeft;  // an odd spare pixel goes left of the glyph rather than right
};

IndexPlace IndexPlaceOf(int sizeClass) {
    switch (sizeClass) {
    case 1: return {8, 3, true};
    case 2: return {11, 3, false};
    default: return {16, 4, false};
    }
}

Canvas CornerIndex(int sizeClass, int suit, int rank) {
    const IndexPlace place = IndexPlaceOf(sizeClass);
    const Canvas glyph = RankGlyph(sizeClass, rank);
    const Canvas symbol = CornerSuit(sizeClass, suit);
    const int gap = 2;
    Canvas index(place.stripWidth + 1, glyph.height + gap + symbol.height, CLEAR);
    const std::uint8_t colour = SuitColour(suit);
    auto centred = [&](int w) {
        return 1 + (place.stripWidth - w + (place.spareLeft ? 1 : 0)) / 2;
    };
    index.Stamp(glyph, centred(glyph.width), 0, colour);
    index.Stamp(symbol, centred(symbol.width), glyph.height + gap, colour);
    return index;
}

void DrawIndices(Canvas& card, int sizeClass, int suit, int rank) {
    const Canvas index = CornerIndex(sizeClass, suit, rank);
    const IndexPlace place = IndexPlaceOf(sizeClass);
    card.Draw(index, 0, place.topY);
    if (sizeClass != 1) {
        // The same index turned round in the bottom-right corner, as on a real card.
        card.Draw(Rotated180(index), card.width - index.width,
                  card.height - place.topY - index.height);
    }
}

void DrawAce(Canvas& card, int sizeClass, int suit) {
    const int w = sizeClass == 3 ? 29 : 19;
    const int h = sizeClass == 3 ? 31 : 21;
    const Canvas shape = SuitShape(suit, w, h);
    card.Stamp(shape, (card.width - w) / 2, (card.height - h) / 2, SuitColour(suit));
}

void DrawCourt(Canvas& card, int sizeClass, int suit, int rank) {
    const Canvas half = CourtHalf(sizeClass, suit, rank);
    // The frame sits just right of the widest strip a column leaves visible.
    const int frameX = (card.width - half.width - 2) / 2;
    const int frameY = (card.height - 2 * half.height - 2) / 2;
    card.FrameRect(frameX, frameY, half.width + 2, 2 * half.height + 2, BLACK);
    card.Draw(half, frameX + 1, frameY + 1);
    card.Draw(Rotated180(half), frameX + 1, frameY + 1 + half.height);
}

// The small landscape card: index in the strip, then the rank large beside a large suit.
void DrawSmallFace(Canvas& card, int suit, int rank) {
    const std::uint8_t colour = SuitColour(suit);
    const Canvas glyph = RankGlyph(3, rank);
    const Canvas shape = SuitShape(suit, PIP_SIZE, PIP_SIZE);
    const int gap = 3;
    const int areaLeft = 10, areaRight = card.width - 2;
    const int total = glyph.width + gap + shape.width;
    const int x = areaLeft + (areaRight - areaLeft + 1 - total) / 2;
    card.Stamp(glyph, x, (card.height - glyph.height) / 2, colour);
    card.Stamp(shape, x + glyph.width + gap, (card.height - shape.height) / 2, colour);
}

Canvas DrawBack(int sizeClass) {
    const CardSize size = CardSizeOf(sizeClass);
    Canvas card(size.width, size.height, WHITE);
    card.FrameRect(0, 0, size.width, size.height, BLACK);
    const int margin = sizeClass == 3 ? 4 : 3;
    // Even periods, so both families of diagonals cross on whole pixels.
    const int period = sizeClass == 1 ? 4 : 6;
    const int left = margin, top = margin;
    const int right = size.width - 1 - margin, bottom = size.height - 1 - margin;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const int a = (x - left) + (y - top);
            const int b = (x - left) - (y - top) + 1000 * period;
            if (a % period == 0 || b % period == 0) {
                card.Set(x, y, RED);
            }
        }
    }
    card.FrameRect(left - 1, top - 1, right - left + 3, bottom - top + 3, RED);
    return card;
}

}  // namespace

CardSize CardSizeOf(int sizeClass) {
    switch (sizeClass) {
    case 1: return {39, 27};
    case 2: return {51, 70};
    default: return {71, 96};
    }
}

Canvas DrawCardImage(int sizeClass, int code) {
    if (code == CARD_BACK_IMAGE) {
        return DrawBack(sizeClass);
    }
    const int suit = code / 13, rank = code % 13;
    const CardSize size = CardSizeOf(sizeClass);
    Canvas card(size.width, size.height, WHITE);
    card.FrameRect(0, 0, size.width, size.height, BLACK);
    DrawIndices(card, sizeClass, suit, rank);
    if (sizeClass == 1) {
        DrawSmallFace(card, suit, rank);
    } else if (rank == 0) {
        DrawAce(card, sizeClass, suit);
    } else if (rank >= 10) {
        DrawCourt(card, sizeClass, suit, rank);
    } else {
        DrawPips(card, sizeClass, suit, rank);
    }
    return card;
}

// The pick and drop zones of the piles under the pointer.
#include "table/drag.h"

#include "rules/position.h"
#include "table/geometry.h"

#include <cstdint>

namespace {

// A foundation's zones are its place, for picking and dropping alike.
bool InFoundation(Pile f, int x, int y) {
    const POINT at = PileOrigin(f, 0);
    return at.x <= x && x < at.x + cardMetrics.cardWidth && at.y <= y &&
           y < at.y + cardMetrics.cardHeight;
}

// The place of a column's last card, or of an empty column's first slot.
POINT LastPlace(Pile c) {
    const int n = ColumnLength(c);
    return PileOrigin(c, n > 0 ? n - 1 : 0);
}

// Only the last card's place picks: the visible quarters of the cards under it do not.
bool InColumnPick(Pile c, int x, int y) {
    const POINT at = LastPlace(c);
    return at.x <= x && x < at.x + cardMetrics.cardWidth && at.y <= y &&
           y < at.y + cardMetrics.cardHeight;
}

// The drop zone reaches a quarter card further right, where the next card would lie, and
// takes in its right and bottom edges.
bool InColumnDrop(Pile c, int x, int y) {
    const POINT at = LastPlace(c);
    const std::int16_t w = cardMetrics.cardWidth;
    const std::int16_t right = Coord(at.x + w + w / 4);
    const std::int16_t bottom = Coord(at.y + cardMetrics.cardHeight);
    return at.x <= x && x <= right && at.y <= y && y <= bottom;
}

using ColumnTest = bool (*)(Pile, int, int);

// Foundations before columns: where a long left column reaches a foundation, it wins.
Pile HitTest(int x, int y, ColumnTest inColumn) {
    for (Pile f = FIRST_FOUNDATION; f < PILE_COUNT; ++f) {
        if (InFoundation(f, x, y)) return f;
    }
    for (Pile c = 0; c < COLUMN_COUNT; ++c) {
        if (inColumn(c, x, y)) return c;
    }
    return NO_PILE;
}

}  // namespace

Pile HitTestPick(int x, int y) { return HitTest(x, y, InColumnPick); }

Pile HitTestDrop(int x, int y) { return HitTest(x, y, InColumnDrop); }

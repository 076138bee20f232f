// Size classes, their card metrics, and the pixel places of piles and cards.
#include "table/geometry.h"

namespace {

// Rows for classes 1, 2 and 3. The small cards are landscape: wider than high.
constexpr CardMetrics METRICS[3] = {
    {39, 27, 4, 2},
    {51, 70, 6, 4},
    {71, 96, 8, 6},
};

// The table has four rows: a left column, a foundation and a right column side by side.
constexpr int ROW_COUNT = COLUMN_COUNT / 2;

// What the table of a class needs: eleven card widths and the gap across, the rows of
// cards and a row gap above, between and below them down.
constexpr int TableWidth(const CardMetrics& m) { return 11 * m.cardWidth + m.columnGap; }
constexpr int TableHeight(const CardMetrics& m) { return ROW_COUNT * m.cardHeight + (ROW_COUNT + 1) * m.rowGap; }

// A value outside 1..3 is taken as the nearest class, so the metrics always match a row.
SizeClass ClampClass(SizeClass cls) {
    if (cls < SIZE_SMALL) return SIZE_SMALL;
    if (cls > SIZE_LARGE) return SIZE_LARGE;
    return cls;
}

// The largest class whose table fits the client area, bounds included; the small one when
// none does.
SizeClass ClassForClient(int width, int height) {
    for (SizeClass cls = SIZE_LARGE; cls > SIZE_SMALL; --cls) {
        const CardMetrics& m = METRICS[cls - 1];
        if (width >= TableWidth(m) && height >= TableHeight(m)) return cls;
    }
    return SIZE_SMALL;
}

}  // namespace

SizeClass sizeClass = SIZE_LARGE;
CardMetrics cardMetrics = METRICS[SIZE_LARGE - 1];

SizeClass SizeClassForScreen(int width, int height) {
    if (width > 860) return SIZE_LARGE;
    if (height > 300) return SIZE_MEDIUM;
    return SIZE_SMALL;
}

void SetSizeClass(SizeClass cls) {
    sizeClass = ClampClass(cls);
    cardMetrics = METRICS[sizeClass - 1];
}

bool UpdateSizeClass(int clientWidth, int clientHeight) {
    const SizeClass cls = ClassForClient(clientWidth, clientHeight);
    cardMetrics = METRICS[cls - 1];
    if (cls == sizeClass) return false;
    sizeClass = cls;
    return true;
}

POINT TableExtent(SizeClass cls) {
    const CardMetrics& m = METRICS[ClampClass(cls) - 1];
    return POINT{11 * m.cardWidth + m.columnGap, 4 * m.cardHeight + 5 * m.rowGap};
}

POINT PileOrigin(Pile pile, int index) {
    const std::int16_t w = cardMetrics.cardWidth;
    const std::int16_t h = cardMetrics.cardHeight;
    const std::int16_t rg = cardMetrics.rowGap;
    // Each division truncates on its own before the parts are added.
    const std::int16_t fan = Coord(index * w / 4);
    std::int16_t x;
    std::int16_t row;
    if (IsFoundation(pile)) {
        row = Coord(pile - FIRST_FOUNDATION);
        x = Coord(11 * w / 2);
    } else if (pile >= ROW_COUNT) {
        row = Coord(pile - ROW_COUNT);
        x = Coord(13 * w / 2 + fan + cardMetrics.columnGap);
    } else {
        row = pile;
        x = fan;
    }
    const std::int16_t y = Coord(row * (h + rg) + rg);
    return POINT{x, y};
}

WindowPlace MainWindowRect(int screenWidth, int menuHeight) {
    const CardMetrics& m = cardMetrics;
    const std::int16_t width = Coord(12 * m.cardWidth + 3 * m.columnGap);
    const std::int16_t height =
        Coord(ROW_COUNT * (menuHeight + m.cardHeight) + (ROW_COUNT + 1) * m.rowGap);
    // May be negative on a screen narrower than the window; / truncates toward zero.
    const std::int16_t x = Coord((screenWidth - width) / 2);
    return WindowPlace{x, menuHeight, width, height};
}

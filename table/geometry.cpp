// Size classes, their card metrics, and the pixel places of piles and cards.
#include "table/geometry.h"

namespace {

// Rows for classes 1, 2 and 3. The small cards are landscape: wider than high.
constexpr CardMetrics METRICS[3] = {
    {39, 27, 4, 2},
    {51, 70, 6, 4},
    {71, 96, 8, 6},
};

// A value outside 1..3 is taken as the nearest class, so the metrics always match a row.
SizeClass ClampClass(SizeClass cls) {
    if (cls < SIZE_SMALL) return SIZE_SMALL;
    if (cls > SIZE_LARGE) return SIZE_LARGE;
    return cls;
}

// The class whose table (11W + CG by 4H + 5RG) fits the client area; bounds included.
SizeClass ClassForClient(int width, int height) {
    if (width >= 789 && height >= 414) return SIZE_LARGE;
    if (width >= 567 && height >= 300) return SIZE_MEDIUM;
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
    const std::int16_t fan = static_cast<std::int16_t>(index * w / 4);
    std::int16_t x;
    std::int16_t row;
    if (pile >= 8) {
        row = static_cast<std::int16_t>(pile - 8);
        x = static_cast<std::int16_t>(11 * w / 2);
    } else if (pile >= 4) {
        row = static_cast<std::int16_t>(pile - 4);
        x = static_cast<std::int16_t>(13 * w / 2 + fan + cardMetrics.columnGap);
    } else {
        row = pile;
        x = fan;
    }
    const std::int16_t y = static_cast<std::int16_t>(row * (h + rg) + rg);
    return POINT{x, y};
}

WindowPlace MainWindowRect(int screenWidth, int menuHeight) {
    const CardMetrics& m = cardMetrics;
    const std::int16_t width = static_cast<std::int16_t>(12 * m.cardWidth + 3 * m.columnGap);
    const std::int16_t height =
        static_cast<std::int16_t>(4 * (menuHeight + m.cardHeight) + 5 * m.rowGap);
    // May be negative on a screen narrower than the window; / truncates toward zero.
    const std::int16_t x = static_cast<std::int16_t>((screenWidth - width) / 2);
    return WindowPlace{x, menuHeight, width, height};
}

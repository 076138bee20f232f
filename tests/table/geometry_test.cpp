// Size classes, metrics, pile places and the main window's rectangle.
#include "table/geometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the table's layout arithmetic with fixed inputs and hand-worked results, without opening
// a window. Sizes are first mapped to a size class; setting that class fills the shared card
// metrics, from which pile origins follow. The class and metrics are globals that outlive a test,
// so each test that depends on them sets the class before it asks for a place or a rectangle.
struct ScreenCase {
    int width, height;
    SizeClass expected;
};

TEST(SizeClassForScreen, WidthDecidesFirstThenHeight) {
    // A width of 861 gives the large class even with height 0. At 860 the height decides: 301 is
    // medium, 300 is small.
    const ScreenCase cases[] = {
        {861, 0, SIZE_LARGE},   {861, 1000, SIZE_LARGE}, {1024, 738, SIZE_LARGE},
        {860, 301, SIZE_MEDIUM}, {860, 300, SIZE_SMALL}, {640, 480, SIZE_MEDIUM},
        {0, 0, SIZE_SMALL},
    };
    for (const ScreenCase& c : cases) {
        EXPECT_EQ(SizeClassForScreen(c.width, c.height), c.expected) << c.width << " x " << c.height;
    }
}

TEST(UpdateSizeClass, ClientBoundsAreIncludedAndBothAxesMustFit) {
    // Large starts at 789 x 414 and medium at 567 x 300. One pixel less on either axis drops a
    // class, and a surplus on one axis doesn't make up for the other: 5000 x 10 stays small.
    const ScreenCase cases[] = {
        {789, 414, SIZE_LARGE},  {2000, 2000, SIZE_LARGE}, {788, 414, SIZE_MEDIUM},
        {789, 413, SIZE_MEDIUM}, {567, 300, SIZE_MEDIUM},  {566, 300, SIZE_SMALL},
        {567, 299, SIZE_SMALL},  {0, 0, SIZE_SMALL},       {5000, 10, SIZE_SMALL},
    };
    for (const ScreenCase& c : cases) {
        // Start from a different class each time, so the change is always reported.
        const SizeClass other = c.expected == SIZE_SMALL ? SIZE_LARGE : SIZE_SMALL;
        SetSizeClass(other);
        EXPECT_TRUE(UpdateSizeClass(c.width, c.height)) << c.width << " x " << c.height;
        EXPECT_EQ(sizeClass, c.expected) << c.width << " x " << c.height;
        // The metrics follow the class at once.
        const int widths[] = {0, 39, 51, 71};
        // The class value itself is the index, from 1 for small to 3 for large, so slot 0 is only
        // a filler.
        EXPECT_EQ(cardMetrics.cardWidth, widths[c.expected]) << c.width << " x " << c.height;
    }
}

TEST(UpdateSizeClass, SameClassReportsNoChangeAndKeepsMetrics) {
    SetSizeClass(SIZE_MEDIUM);
    // 600 x 320 lies between the medium bound of 567 x 300 and the large one of 789 x 414, so the
    // class set above still holds.
    EXPECT_FALSE(UpdateSizeClass(600, 320));
    EXPECT_EQ(sizeClass, SIZE_MEDIUM);
    EXPECT_EQ(cardMetrics.cardWidth, 51);
    EXPECT_EQ(cardMetrics.cardHeight, 70);
}

TEST(SetSizeClass, MetricsAreTheRowOfTheClass) {
    struct Row {
        SizeClass cls;
        int w, h, cg, rg;
    };
    const Row rows[] = {{SIZE_LARGE, 71, 96, 8, 6}, {SIZE_MEDIUM, 51, 70, 6, 4}, {SIZE_SMALL, 39, 27, 4, 2}};
    for (const Row& r : rows) {
        SetSizeClass(r.cls);
        EXPECT_EQ(sizeClass, r.cls);
        EXPECT_EQ(cardMetrics.cardWidth, r.w);
        EXPECT_EQ(cardMetrics.cardHeight, r.h);
        EXPECT_EQ(cardMetrics.columnGap, r.cg);
        EXPECT_EQ(cardMetrics.rowGap, r.rg);
    }
}

// Piles 0 to 3 are the left columns, 4 to 7 the right ones and 8 to 11 the foundations; index
// counts cards from 0.
struct OriginCase {
    SizeClass cls;
    Pile pile;
    int index;
    int x, y;
};

TEST(PileOrigin, WorkedPlaces) {
    // At the large size a row is 96 + 6 = 102 high, so pile 3 lies at 6 + 3 * 102 = 312. Card 18
    // is shifted by 18 * 71 / 4 = 319. A foundation ignores the index: pile 8 with index 5 stays
    // at 390.
    const OriginCase cases[] = {
        {SIZE_LARGE, 0, 0, 0, 6},      {SIZE_LARGE, 3, 0, 0, 312},
        {SIZE_LARGE, 8, 0, 390, 6},    {SIZE_LARGE, 11, 0, 390, 312},
        {SIZE_LARGE, 4, 0, 469, 6},    {SIZE_LARGE, 7, 2, 504, 312},
        {SIZE_LARGE, 4, 1, 486, 6},    {SIZE_LARGE, 8, 5, 390, 6},
        // The 19th card of a left column ends just where the foundations begin.
        {SIZE_LARGE, 0, 18, 319, 6},   {SIZE_MEDIUM, 1, 18, 229, 78},
        {SIZE_SMALL, 2, 18, 175, 60},
        {SIZE_MEDIUM, 8, 0, 280, 4},   {SIZE_MEDIUM, 4, 0, 337, 4},
        {SIZE_SMALL, 8, 0, 214, 2},    {SIZE_SMALL, 4, 0, 257, 2},
        // Each division truncates by itself: 3 * 39 / 4 = 29, 13 * 39 / 2 = 253.
        {SIZE_SMALL, 5, 3, 253 + 29 + 4, 31},
        {SIZE_LARGE, 3, 51, 905, 312},
    };
    for (const OriginCase& c : cases) {
        SetSizeClass(c.cls);
        const POINT p = PileOrigin(c.pile, c.index);
        EXPECT_EQ(p.x, c.x) << "class " << int(c.cls) << " pile " << int(c.pile) << " index " << c.index;
        EXPECT_EQ(p.y, c.y) << "class " << int(c.cls) << " pile " << int(c.pile) << " index " << c.index;
    }
}

// Both sides truncate alike at odd card widths: for 39, 18 * 39 / 4 + 39 = 214 and 11 * 39 / 2 =
// 214.
TEST(PileOrigin, NineteenthCardMeetsTheFoundationsAtEverySize) {
    for (SizeClass cls : {SIZE_SMALL, SIZE_MEDIUM, SIZE_LARGE}) {
        SetSizeClass(cls);
        EXPECT_EQ(PileOrigin(0, 18).x + cardMetrics.cardWidth, PileOrigin(8, 0).x) << int(cls);
        // and the right-hand columns begin a column gap right of the foundations
        EXPECT_EQ(PileOrigin(8, 0).x + cardMetrics.cardWidth + cardMetrics.columnGap,
                  PileOrigin(4, 0).x)
            << int(cls);
    }
}

TEST(MainWindowRect, CentredAndSizedForTheClass) {
    struct Case {
        SizeClass cls;
        int screen, menu;
        WindowPlace expected;
    };
    // x is half of screen minus window width, (1024 - 876) / 2 = 74, and y is the menu height. The
    // height holds four times menu plus card height, and five row gaps: 5 * 6 = 30 at the large
    // size.
    const Case cases[] = {
        {SIZE_LARGE, 1024, 20, {74, 20, 876, 4 * (20 + 96) + 30}},
        // A screen narrower than the window: negative x, truncated toward zero.
        {SIZE_LARGE, 861, 20, {-7, 20, 876, 494}},
        {SIZE_LARGE, 0, 20, {-438, 20, 876, 494}},
        {SIZE_MEDIUM, 800, 18, {85, 18, 630, 4 * (18 + 70) + 20}},
        {SIZE_SMALL, 640, 18, {80, 18, 480, 4 * (18 + 27) + 10}},
        {SIZE_SMALL, 481, 18, {0, 18, 480, 190}},
    };
    for (const Case& c : cases) {
        SetSizeClass(c.cls);
        const WindowPlace w = MainWindowRect(c.screen, c.menu);
        EXPECT_EQ(w.x, c.expected.x) << c.screen;
        EXPECT_EQ(w.y, c.expected.y) << c.screen;
        EXPECT_EQ(w.width, c.expected.width) << c.screen;
        EXPECT_EQ(w.height, c.expected.height) << c.screen;
    }
}

}  // namespace

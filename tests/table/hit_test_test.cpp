// Which pile a press picks from and a release drops on, at the large size.
#include "rules/position.h"
#include "table/drag.h"
#include "table/geometry.h"
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

namespace {

struct ZoneCase {
    int x, y;
    Pile pick, drop;
};

class Zones : public ::testing::Test {
protected:
    void SetUp() override {
        SetSizeClass(SIZE_LARGE);
        // Column 0 empty, column 1 of 18 cards, column 2 of 19, column 4 of three; the
        // foundations' content plays no part in their zones.
        SetColumns({{},
                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                    {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
                    {},
                    {37, 38, 39}});
        SetFoundations(NO_CARD, 40, NO_CARD, NO_CARD);
    }
};

TEST_F(Zones, PickAndDropAtTheEdges) {
    const ZoneCase cases[] = {
        // Foundation 8: x 390..460, y 6..101, the same for both.
        {390, 6, 8, 8},      {460, 101, 8, 8},    {389, 6, NO_PILE, NO_PILE},
        {461, 50, NO_PILE, NO_PILE}, {420, 5, NO_PILE, NO_PILE}, {420, 102, NO_PILE, NO_PILE},
        {420, 150, 9, 9},
        // Empty column 0 picks (nothing to take) at 0..70 x 6..101, drops at 0..88 x 6..102.
        {0, 6, 0, 0},        {70, 101, 0, 0},     {71, 50, NO_PILE, 0},
        {88, 102, NO_PILE, 0}, {89, 50, NO_PILE, NO_PILE}, {50, 103, NO_PILE, NO_PILE},
        {50, 5, NO_PILE, NO_PILE},
        // Column 4 with three cards: the last lies at 504; picks to 574, drops to 592 x 102.
        {504, 6, 4, 4},      {574, 101, 4, 4},    {575, 50, NO_PILE, 4},
        {592, 102, NO_PILE, 4}, {593, 50, NO_PILE, NO_PILE}, {503, 50, NO_PILE, NO_PILE},
        // The visible quarters of covered cards are in neither zone.
        {470, 50, NO_PILE, NO_PILE}, {490, 50, NO_PILE, NO_PILE},
        // Column 1 (18 cards, last at 301) drops up to 389; at 390 the foundation begins.
        {389, 150, NO_PILE, 1}, {390, 150, 9, 9},    {300, 150, NO_PILE, NO_PILE},
        {301, 150, 1, 1},
        // Column 2 (19 cards, last at 319..389) reaches into foundation 10's place, which wins.
        {389, 250, 2, 2},    {395, 250, 10, 10},  {407, 305, 10, 10},
        {407, 306, NO_PILE, 2}, {408, 306, NO_PILE, NO_PILE}, {395, 307, NO_PILE, NO_PILE},
        // The gap between the foundations and the right-hand columns.
        {465, 50, NO_PILE, NO_PILE},
    };
    for (const ZoneCase& c : cases) {
        EXPECT_EQ(HitTestPick(c.x, c.y), c.pick) << "pick at " << c.x << ", " << c.y;
        EXPECT_EQ(HitTestDrop(c.x, c.y), c.drop) << "drop at " << c.x << ", " << c.y;
    }
}

TEST_F(Zones, ZonesUseTheCurrentCardSize) {
    SetSizeClass(SIZE_SMALL);
    // Class 1: column 4 begins at 257, its third card at 257 + 19 = 276; W / 4 = 9.
    EXPECT_EQ(HitTestPick(276, 2), 4);
    EXPECT_EQ(HitTestPick(314, 28), 4);
    EXPECT_EQ(HitTestPick(315, 28), NO_PILE);
    EXPECT_EQ(HitTestDrop(276 + 39 + 9, 2 + 27), 4);
    EXPECT_EQ(HitTestDrop(276 + 39 + 10, 10), NO_PILE);
    EXPECT_EQ(HitTestPick(214, 2), 8);
    EXPECT_EQ(HitTestPick(253, 2), NO_PILE);
}

}  // namespace

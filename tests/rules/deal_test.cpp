// The shuffle's generator, the seed-to-deal mapping and the layouts of the three rules.
#include "rules/deal.h"
#include "platform/testing.h"
#include "rules/position.h"
#include "rules/variation.h"
#include "tests/rules/position_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <vector>

namespace {

// The whole order seed 1 gives. A generator with other arithmetic, or a draw that kept a
// duplicate, changes it.
const std::array<Card, 52> SEED_1_ORDER = {
    41, 7,  42, 32, 33, 20, 38, 30, 26, 24, 37, 13, 31, 29, 23, 34, 43, 28,
    47, 44, 2,  49, 6,  1,  48, 10, 39, 3,  46, 14, 51, 18, 17, 45, 36, 9,
    15, 4,  21, 50, 19, 22, 5,  12, 25, 8,  11, 40, 27, 35, 16, 0};

// Reads the global position, so a call shows the table as the latest deal left it. ColumnLength
// bounds the loop, so slots past the column's last card are not looked at.
std::vector<int> Column(int c) {
    std::vector<int> cards;
    for (int s = 0; s < ColumnLength(c); ++s) {
        cards.push_back(position.columns[c][s]);
    }
    return cards;
}

std::vector<int> Lengths() {
    std::vector<int> lengths;
    for (int c = 0; c < 8; ++c) {
        lengths.push_back(ColumnLength(c));
    }
    return lengths;
}

// The four tops keep their foundation order, so the tests also check which foundation each suit
// went to. A foundation without cards reads 255.
std::vector<int> Tops() {
    return {position.foundationTops[0], position.foundationTops[1], position.foundationTops[2],
            position.foundationTops[3]};
}

// Returns a copy, which a later shuffle cannot change. Tests that compare two shuffles need that,
// because both write to dealOrder.
std::array<Card, 52> Order() {
    std::array<Card, 52> order;
    std::copy(dealOrder, dealOrder + 52, order.begin());
    return order;
}

// The layer on its headless backend, whose calendar the shuffle reads.
class DealTest : public testing::Test {
protected:
    // Only variation is put back in TearDown. The position and dealOrder keep what a test left in
    // them, so each test has to set its own order before it deals.
    void SetUp() override {
        testing_platform::Reset();
        savedVariation = variation;
    }
    void TearDown() override { variation = savedVariation; }

    // Passing false deals from dealOrder as it stands, so the caller must have filled it first, by
    // a shuffle or by hand.
    void Deal(Variation v) {
        variation = v;
        DealGame(false);
    }

    Variation savedVariation = 0;
};

TEST(GeneratorTest, SeedOneStartsAt41AndReseedingStartsOver) {
    lcg::srand(1);
    EXPECT_EQ(lcg::rand(), 41);
    // The draws move the state far from its start, so that the second seeding has something to
    // undo. They also check that every result fits in 15 bits.
    for (int i = 0; i < 1000; ++i) {
        int r = lcg::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
    // Seeding clears the upper half of the state, whatever came before.
    lcg::srand(1);
    EXPECT_EQ(lcg::rand(), 41);
}

TEST(GeneratorTest, IsTheGamesOwnNotTheLibrarys) {
    std::srand(1);
    lcg::srand(7);
    int first = lcg::rand();
    std::srand(99);
    (void)std::rand();
    lcg::srand(7);
    EXPECT_EQ(lcg::rand(), first);
}

TEST(ShuffleTest, SeedOneGivesThePinnedOrder) {
    ShuffleDeckWithSeed(1);
    EXPECT_TRUE(std::equal(SEED_1_ORDER.begin(), SEED_1_ORDER.end(), dealOrder));
}

TEST(ShuffleTest, EverySeedGivesAPermutation) {
    // A step of 97 samples 676 seeds across the 16-bit range.
    for (int seed = 0; seed < 65536; seed += 97) {
        ShuffleDeckWithSeed(static_cast<std::uint16_t>(seed));
        std::array<Card, 52> sorted;
        std::copy(dealOrder, dealOrder + 52, sorted.begin());
        std::sort(sorted.begin(), sorted.end());
        // After sorting, card n must stand at index n. If a second 5 had replaced the 6, index 6
        // would hold 5 and fail.
        for (int card = 0; card < 52; ++card) {
            ASSERT_EQ(sorted[card], card) << "seed " << seed;
        }
    }
}

TEST_F(DealTest, TheCalendarSeedsTheShuffleByTheLow16BitsOfItsSecond) {
    struct Case {
        std::time_t second;
        std::uint16_t seed;
    };
    // 65536 * 27000 has 16 zero low bits, so adding 600 leaves seed 600, and one second before the
    // next multiple gives 65535.
    const Case cases[] = {
        {0, 0},
        {72, 72},
        {65536 * 27000 + 600, 600},   // a second of 2026
        {65536 * 27001 + 600, 600},   // 65536 s later: the same deal again
        {65536 * 27000 + 1100, 1100},
        {65536 * 27001 - 1, 65535},
        {(std::time_t{1} << 40) + 9, 9},  // past 2106, where 32 bits would wrap
    };
    for (const Case& c : cases) {
        ShuffleDeckWithSeed(c.seed);
        // The expected order must be copied before ShuffleDeck runs, since that overwrites
        // dealOrder.
        const std::array<Card, 52> seeded = Order();
        testing_platform::SetCalendar(c.second);
        // The millisecond clock is not the shuffle's: moving it changes nothing.
        testing_platform::AdvanceClock(1234);
        ShuffleDeck();
        EXPECT_EQ(Order(), seeded) << "second " << c.second;
    }
}

TEST_F(DealTest, SeedOneUnderLaneAndRowDealsAll52IntoTheColumns) {
    ShuffleDeckWithSeed(1);
    Deal(2);
    // Card k of the order lies in column k % 8, so column 0 takes indexes 0, 8, 16 and so on to
    // 48. The 52 cards fill six rows of eight and leave four, hence seven cards in the first four
    // columns.
    EXPECT_EQ(Column(0), (std::vector<int>{41, 26, 43, 48, 17, 19, 27}));
    EXPECT_EQ(Lengths(), (std::vector<int>{7, 7, 7, 7, 6, 6, 6, 6}));
    EXPECT_EQ(Tops(), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_TRUE(IsComplete(position));
}

TEST_F(DealTest, SeedOneUnderTollvaneTakesTheAcesOutInDealingOrder) {
    ShuffleDeckWithSeed(1);
    Deal(1);
    // Aces are the codes divisible by 13, and the pinned order has them as 26, 13, 39, 0. An ace
    // uses up no column slot: 26 stands at index 8, so the second card of column 0 is 24 from
    // index 9.
    EXPECT_EQ(Tops(), (std::vector<int>{26, 13, 39, 0}));
    EXPECT_EQ(Lengths(), (std::vector<int>{6, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(Column(0), (std::vector<int>{41, 24, 47, 3, 9, 12}));
    EXPECT_TRUE(IsComplete(position));
}

TEST_F(DealTest, SeedOneUnderHarbourSendsUpWhatFitsAsItIsDealt) {
    ShuffleDeckWithSeed(1);
    Deal(0);
    // Nine cards go up: 26 and 27, 13 to 16, 39 and 40, and 0. The other 43 fill the columns
    // without gaps, five full rows and three cards more.
    EXPECT_EQ(Tops(), (std::vector<int>{27, 16, 40, 0}));
    EXPECT_EQ(Lengths(), (std::vector<int>{6, 6, 6, 5, 5, 5, 5, 5}));
    EXPECT_EQ(Column(0), (std::vector<int>{41, 24, 47, 3, 4, 8}));
    EXPECT_TRUE(IsComplete(position));
}

TEST_F(DealTest, HarbourTestsEachCardOnlyWhenItIsDealt) {
    // The three of spades comes before the ace, the two after it: the ace and the two go
    // up, the three stays in its column although the two reached the foundation later.
    std::vector<Card> order = {2, 0, 1};
    // The other three aces are held back to the end, so no card of their suits can go up before
    // them. Card 3 stays down too, because 2 never reaches the foundation.
    for (int card = 3; card < 52; ++card) {
        if (card % 13 != 0) {
            order.push_back(static_cast<Card>(card));
        }
    }
    order.push_back(13);
    order.push_back(26);
    order.push_back(39);
    ASSERT_EQ(order.size(), 52u);
    std::copy(order.begin(), order.end(), dealOrder);
    Deal(0);
    EXPECT_EQ(position.foundationTops[0], 1);
    EXPECT_EQ(position.columns[0][0], 2);
    EXPECT_TRUE(IsComplete(position));
}

TEST_F(DealTest, AnAscendingOrderUnderHarbourPutsEveryCardUp) {
    std::iota(dealOrder, dealOrder + 52, 0);
    Deal(0);
    // Each ace opens the next foundation and the rest of its suit follows directly, so the tops
    // are the last cards of the suits.
    EXPECT_EQ(Tops(), (std::vector<int>{12, 25, 38, 51}));
    EXPECT_EQ(Lengths(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DealTest, RuleThreeDealsAsRuleTwoAndTheMovableBitChangesNoDeal) {
    ShuffleDeckWithSeed(4321);
    // Bit 2 (value 4) is the movable bit: 7 is 3 + 4, 6 is 2 + 4 and 5 is 1 + 4. Each pair names a
    // variation and the plain rule whose layout it must match.
    const std::vector<std::pair<Variation, Variation>> same = {
        {3, 2}, {7, 2}, {6, 2}, {5, 1}, {4, 0}};
    for (auto [v, like] : same) {
        Deal(like);
        // This has to be a copy, as the next deal writes over the global position.
        const Position expected = position;
        Deal(v);
        EXPECT_TRUE(SamePosition(position, expected)) << "variation " << +v << " vs " << +like;
    }
}

TEST_F(DealTest, RestartUnderANewRuleDealsTheKeptOrder) {
    ShuffleDeckWithSeed(777);
    std::array<Card, 52> kept;
    std::copy(dealOrder, dealOrder + 52, kept.begin());
    // The first deal is there only to show that dealing under one rule leaves the order intact for
    // the next.
    Deal(2);
    Deal(1);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), dealOrder))
        << "a deal without reshuffle keeps the order";
    // The 48 non-aces, row by row in the order they stand in the deck.
    std::vector<Card> rest;
    std::vector<Card> aces;
    for (Card card : kept) {
        (card % 13 == 0 ? aces : rest).push_back(card);
    }
    // Leaving out the aces closes the gaps: rest[8] opens the second row in column 0, whatever its
    // index in the deck was.
    for (int n = 0; n < 48; ++n) {
        EXPECT_EQ(position.columns[n % 8][n / 8], rest[n]) << "card " << n;
    }
    EXPECT_EQ(Tops(), (std::vector<int>{aces[0], aces[1], aces[2], aces[3]}));
}

TEST_F(DealTest, EveryRuleDealsEachCardExactlyOnceOverWhateverLayBefore) {
    for (int seed = 0; seed < 65536; seed += 4099) {
        ShuffleDeckWithSeed(static_cast<std::uint16_t>(seed));
        for (Variation v = 0; v < 8; ++v) {
            // Leftovers of the previous game must not survive the deal.
            std::fill(&position.columns[0][0], &position.columns[0][0] + 8 * 52, Card{5});
            // Four equal tops break the rule of different suits, so a foundation the deal failed
            // to reset would be noticed.
            std::fill(position.foundationTops, position.foundationTops + 4, Card{7});
            Deal(v);
            ASSERT_TRUE(IsComplete(position)) << "seed " << seed << " variation " << +v;
        }
    }
}

TEST_F(DealTest, ABrokenOrderNeverPutsAStrayCodeOrATwinOnTheTable) {
    // An order read from a damaged file: duplicates and codes that are no card.
    for (int k = 0; k < 52; ++k) {
        // Every third code is 200 and the others stay below 26, with repeats: k = 2 and k = 28
        // both give card 2. Cards 26 to 51 never occur, so the deal can be checked for soundness
        // but not for completeness.
        dealOrder[k] = static_cast<Card>(k % 3 == 0 ? 200 : k % 26);
    }
    for (Variation v = 0; v < 4; ++v) {
        Deal(v);
        EXPECT_TRUE(IsSound(position)) << "variation " << +v;
    }
}

TEST_F(DealTest, NewReshufflesAndDealsFromTheFreshOrder) {
    ShuffleDeckWithSeed(600);
    const std::array<Card, 52> fresh = Order();
    // The low 16 bits of this second are 600, the seed used for the expected order above.
    testing_platform::SetCalendar(65536 * 27000 + 600);
    // The sorted order differs from the expected one, so a deal that skipped the reshuffle would
    // fail.
    std::iota(dealOrder, dealOrder + 52, 0);
    variation = 2;
    DealGame(true);
    EXPECT_EQ(Order(), fresh);
    for (int k = 0; k < 52; ++k) {
        // Rule 2 lays out every card by rows, so k = 13 is found in column 5, slot 1.
        EXPECT_EQ(position.columns[k % 8][k / 8], fresh[k]) << "card " << k;
    }
}

}  // namespace

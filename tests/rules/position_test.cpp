// The rules of movement: which pile takes a card, where a click sends it, taking and putting.
#include "rules/position.h"
#include "tests/rules/position_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

// Checks the rules of movement on hand-built tables held in the global position. Piles 0 to 7 are
// the columns and 8 to 11 the foundations; a card's suit is its code divided by 13 and its rank
// the remainder, ace 0 to king 12. The tests go from whether a pile accepts a card, through the
// choice of a target, to taking and putting cards and recognising a win. Each test clears the
// table before laying out its own, so none depends on another.
const std::set<int> ACES = {0, 13, 26, 39};
// The four cards of rank 11, one per suit, which is what a king in a column accepts.
const std::set<int> QUEENS = {11, 24, 37, 50};
const std::set<int> SIXES = {5, 18, 31, 44};

std::set<int> AllCards() {
    std::set<int> all;
    for (int card = 0; card < 52; ++card) {
        all.insert(card);
    }
    return all;
}

// One table that shows every placement rule at once: foundations empty, topped by the five
// of hearts and by the king of diamonds; columns ending in a two, an ace, nothing, a king
// and the seven of clubs.
class CanPlaceTest : public testing::Test {
protected:
    // Columns 2, 6 and 7 stay empty. The table need not be sound: 14 ends column 0 although the 17
    // on pile 9 already stands for it.
    void SetUp() override {
        ClearPosition();
        SetFoundations(NO_CARD, 17, 38, NO_CARD);
        SetColumn(0, {30, 14});  // ends in the two of hearts
        SetColumn(1, {40, 0});   // ends in the ace of spades
        SetColumn(3, {12});      // the king of spades
        SetColumn(4, {3, 45});   // ends in the seven of clubs
        SetColumn(5, {33});
    }
};

// The source is part of a case because a foundation refuses cards that come from a foundation,
// while a column takes the same card from either.
struct AcceptCase {
    const char* what;
    Pile target;
    Pile source;
    std::set<int> accepted;  // of the 52 cards, exactly these may go there
};

TEST_F(CanPlaceTest, EachPileAcceptsExactlyItsCards) {
    const std::vector<AcceptCase> cases = {
        {"empty foundation takes any ace", 8, 5, ACES},
        {"the other empty foundation too", 11, 6, ACES},
        {"five of hearts takes the six of hearts only", 9, 5, {18}},
        {"a card from foundation 8 goes to no foundation", 9, 8, {}},
        {"nor from its own foundation", 9, 9, {}},
        {"nor from foundation 10", 9, 10, {}},
        {"nor from foundation 11", 11, 11, {}},
        {"a king-topped foundation takes nothing", 10, 5, {}},
        {"a two takes each of the four aces", 0, 5, ACES},
        {"an ace takes nothing", 1, 5, {}},
        {"an empty column takes every card", 2, 5, AllCards()},
        {"also a card taken from a foundation", 2, 9, AllCards()},
        {"a king takes the queens, whatever their suit", 3, 5, QUEENS},
        {"a seven takes the sixes; the source is not consulted", 4, 9, SIXES},
        {"pile 12 does not exist", 12, 5, {}},
        {"nor does NO_PILE", NO_PILE, 5, {}},
    };
    for (const AcceptCase& c : cases) {
        // Trying all 52 cards checks refusals as well as acceptances: a card outside the set that
        // gets in fails just like a listed one that is turned away.
        for (int card = 0; card < 52; ++card) {
            bool expected = c.accepted.count(card) > 0;
            EXPECT_EQ(CanPlace(static_cast<Card>(card), c.target, c.source), expected)
                << c.what << ": card " << card << " onto pile " << +c.target << " from "
                << +c.source;
        }
    }
}

// A king would need a card one rank higher, and there is none. Comparing bare codes would go wrong
// here: 12 + 1 is 13, the ace of the next suit.
TEST_F(CanPlaceTest, NoColumnWithCardsEverTakesAKing) {
    for (Pile column : {0, 1, 3, 4, 5}) {
        for (Card king : {12, 25, 38, 51}) {
            EXPECT_FALSE(CanPlace(king, column, 6)) << "king " << +king << " onto " << +column;
        }
    }
}

TEST_F(CanPlaceTest, AnEmptyHandGoesNowhere) {
    // NO_CARD would otherwise pass as "any card" for an empty column.
    EXPECT_FALSE(CanPlace(NO_CARD, 2, 5));
    // Pile 8 is empty as well, and an empty foundation must open with an ace, not with nothing.
    EXPECT_FALSE(CanPlace(NO_CARD, 8, 5));
}

// The tops are listed for piles 8 to 11. The card in hand is already gone from its source, so a
// column it left alone is listed empty.
struct AutoCase {
    const char* what;
    std::array<Card, 4> tops;
    std::array<std::vector<Card>, 8> columns;  // after the card left its source
    Card card;
    Pile source;
    Pile expected;
};

// Each table offers a tempting wrong answer beside the right one. In the first, card 1 could go
// onto the 2 in column 3, but the 0 on pile 9 wins. In the third, queen 11 passes the empty column
// 2 to reach king 25 in column 6.
TEST(FindAutoTargetTest, PrefersFoundationsThenColumnsWithCardsThenEmptyOnes) {
    const Card N = NO_CARD;
    const std::vector<AutoCase> cases = {
        {"a foundation before a column that would take it",
         {N, 0, N, N}, {{{20}, {21}, {22}, {2}, {23}, {24}, {25}, {27}}}, 1, 0, 9},
        {"foundations are tried 8 to 11: the first empty one takes an ace",
         {13, N, 26, N}, {{{20}, {21}, {22}, {2}, {23}, {24}, {25}, {27}}}, 0, 0, 9},
        {"a column with cards before an empty one",
         {N, N, N, N}, {{{20}, {21}, {}, {2}, {23}, {24}, {25}, {32}}}, 11, 0, 6},
        {"the lowest column of those that take it",
         {N, N, N, N}, {{{20}, {21}, {28}, {2}, {23}, {3}, {25}, {32}}}, 1, 7, 2},
        {"the source is never proposed, even left empty",
         {N, N, N, N}, {{{4}, {17}, {30}, {43}, {5}, {}, {18}, {31}}}, 7, 5, NO_PILE},
        {"an emptied source is passed over for the next empty column",
         {N, N, N, N}, {{{4}, {17}, {}, {43}, {}, {}, {18}, {31}}}, 7, 2, 4},
        {"from a foundation: a column that takes it",
         {4, N, N, N}, {{{40}, {41}, {}, {42}, {6}, {}, {1}, {2}}}, 5, 8, 4},
        {"from a foundation: the first empty column",
         {4, N, N, N}, {{{40}, {41}, {}, {42}, {9}, {}, {1}, {2}}}, 5, 8, 2},
        {"from a foundation: never a foundation, even one that shows the card below",
         {3, 17, 30, 43}, {{{40}, {41}, {42}, {47}, {9}, {10}, {1}, {2}}}, 4, 8, NO_PILE},
        {"a king goes up onto its queen before an empty column",
         {11, N, N, N}, {{{}, {41}, {42}, {47}, {9}, {10}, {1}, {2}}}, 12, 3, 8},
    };
    for (const AutoCase& c : cases) {
        ClearPosition();
        SetFoundations(c.tops[0], c.tops[1], c.tops[2], c.tops[3]);
        for (int col = 0; col < 8; ++col) {
            // Columns are filled card by card from slot 0; an empty list leaves the column as
            // ClearPosition made it.
            for (Card card : c.columns[col]) {
                PutCard(card, static_cast<Pile>(col));
            }
        }
        EXPECT_EQ(FindAutoTarget(c.card, c.source), c.expected) << c.what;
    }
}

TEST(FindAutoTargetTest, ProposesOnlyPilesThatAcceptTheCard) {
    // Over every card and source, the answer is NO_PILE or a pile 0..11 that CanPlace takes.
    ClearPosition();
    // The table mixes foundations that are started, empty and finished with columns both empty and
    // occupied, so the sweep meets every kind of pile.
    SetFoundations(4, NO_CARD, 30, 51);
    SetColumn(0, {44, 8});
    SetColumn(1, {19});
    SetColumn(3, {50, 36, 22});
    SetColumn(6, {12});
    for (int card = 0; card < 52; ++card) {
        // The card is not taken from the source first, so the pairs include combinations no real
        // game would offer.
        for (Pile source = 0; source < 12; ++source) {
            Pile target = FindAutoTarget(static_cast<Card>(card), source);
            if (target == NO_PILE) {
                continue;
            }
            ASSERT_LT(target, 12);
            EXPECT_NE(target, source);
            EXPECT_TRUE(CanPlace(static_cast<Card>(card), target, source))
                << "card " << card << " from " << +source << " sent to " << +target;
        }
    }
}

TEST(ColumnLengthTest, CountsUpToTheFirstGapAndAnswersZeroOffTheTable) {
    ClearPosition();
    SetColumn(2, {5, 6, 7});
    for (int card = 0; card < 52; ++card) {
        // A full column contains no NO_CARD to stop at, so the count must end at the 52nd slot by
        // itself.
        position.columns[7][card] = static_cast<Card>(card);
    }
    EXPECT_EQ(ColumnLength(0), 0);
    EXPECT_EQ(ColumnLength(2), 3);
    EXPECT_EQ(ColumnLength(7), 52);
    EXPECT_EQ(ColumnLength(8), 0);
    EXPECT_EQ(ColumnLength(-1), 0);
    EXPECT_EQ(ColumnLength(255), 0);
}

// A foundation keeps only its top, so the card below is worked out: 45 gives 44. An ace is the
// exception, since 13 - 1 would show 12, the king of another suit.
TEST(TakeCardTest, AFoundationGivesItsTopAndShowsTheCardBelow) {
    ClearPosition();
    SetFoundations(13, 45, NO_CARD, 38);
    EXPECT_EQ(TakeCard(8), 13);
    EXPECT_EQ(position.foundationTops[0], NO_CARD) << "under an ace lies nothing";
    EXPECT_EQ(TakeCard(9), 45);
    EXPECT_EQ(position.foundationTops[1], 44);
    EXPECT_EQ(TakeCard(11), 38);
    EXPECT_EQ(position.foundationTops[3], 37);
}

TEST(TakeCardTest, AColumnGivesItsLastCard) {
    ClearPosition();
    SetColumn(4, {9, 21, 33});
    EXPECT_EQ(TakeCard(4), 33);
    EXPECT_EQ(ColumnLength(4), 2);
    // The slot must be blanked, because a column's length is found by looking for the first
    // NO_CARD.
    EXPECT_EQ(position.columns[4][2], NO_CARD);
    EXPECT_EQ(TakeCard(4), 21);
    EXPECT_EQ(TakeCard(4), 9);
    EXPECT_EQ(TakeCard(4), NO_CARD);
}

TEST(TakeCardTest, EmptyAndUnknownPilesGiveNothingAndChangeNothing) {
    ClearPosition();
    SetColumn(0, {1});
    SetFoundations(NO_CARD, 14, NO_CARD, NO_CARD);
    const Position before = position;
    // Pile 3 is an empty column, 8, 10 and 11 are empty foundations, and the last three numbers
    // are no piles at all.
    for (Pile pile : {3, 8, 10, 11, 12, 100, 255}) {
        EXPECT_EQ(TakeCard(pile), NO_CARD) << "pile " << +pile;
    }
    EXPECT_TRUE(SamePosition(position, before));
}

TEST(PutCardTest, PuttingBackWhatWasTakenRestoresThePosition) {
    // The refused drop puts the card back on its source; it must land exactly where it was.
    ClearPosition();
    SetFoundations(2, 16, NO_CARD, 51);
    SetColumn(0, {44, 8});
    SetColumn(5, {19});
    SetColumn(6, {50, 36, 22});
    const Position before = position;
    // Every pile that holds a card gets its turn, and the table is compared after each one, so an
    // error is reported for the pile that caused it.
    for (Pile pile : {0, 5, 6, 8, 9, 11}) {
        Card card = TakeCard(pile);
        // Without this check an empty take followed by an ignored put would leave the table
        // unchanged and pass.
        ASSERT_NE(card, NO_CARD);
        PutCard(card, pile);
        EXPECT_TRUE(SamePosition(position, before)) << "pile " << +pile;
    }
}

TEST(PutCardTest, AColumnGrowsAtItsEndAndAFoundationTakesANewTop) {
    ClearPosition();
    SetColumn(1, {20});
    PutCard(6, 1);
    PutCard(39, 2);
    // Pile 10 is the third foundation, hence index 10 - 8 = 2 below.
    PutCard(13, 10);
    EXPECT_EQ(position.columns[1][1], 6);
    EXPECT_EQ(position.columns[2][0], 39);
    EXPECT_EQ(position.foundationTops[2], 13);
}

// All four calls run before the single comparison, so any stray write shows up whichever call made
// it.
TEST(PutCardTest, StrayCallsLeaveThePositionAlone) {
    ClearPosition();
    for (int card = 0; card < 52; ++card) {
        position.columns[3][card] = static_cast<Card>(card);
    }
    const Position before = position;
    PutCard(7, 3);        // the column is full
    PutCard(7, 12);       // no such pile
    PutCard(NO_CARD, 8);  // an empty hand must not empty a foundation
    // 60 lies above the last card code, 51, but is not NO_CARD, so it needs a range check of its
    // own.
    PutCard(60, 0);
    EXPECT_TRUE(SamePosition(position, before));
}

TEST(IsGameWonTest, AllFourFoundationsMustShowAKing) {
    struct Case {
        std::array<Card, 4> tops;
        bool won;
    };
    // Which king lies on which foundation does not matter, as the second case shows. In the last
    // two, a single queen, 50 or 11, is enough to keep the game open.
    const std::vector<Case> cases = {
        {{12, 25, 38, 51}, true},
        {{51, 12, 38, 25}, true},
        {{12, 25, 38, NO_CARD}, false},  // 255 % 13 is 8, not a king
        {{NO_CARD, NO_CARD, NO_CARD, NO_CARD}, false},
        {{12, 25, 38, 50}, false},
        {{11, 25, 38, 51}, false},
    };
    for (const Case& c : cases) {
        ClearPosition();
        SetFoundations(c.tops[0], c.tops[1], c.tops[2], c.tops[3]);
        EXPECT_EQ(IsGameWon(), c.won) << +c.tops[0] << ' ' << +c.tops[1] << ' ' << +c.tops[2]
                                      << ' ' << +c.tops[3];
    }
}

}  // namespace

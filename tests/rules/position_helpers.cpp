// Building positions by hand and checking their invariants, for the rules tests.
#include "tests/rules/position_helpers.h"

#include <cstring>
#include <sstream>

// Builds card tables by hand and checks them against the rules a real table keeps. A position is
// set up by blanking it and then filling columns and foundation tops. Both checks run the same
// counting pass, which rejects impossible codes, gaps and repeated suits; they differ only in
// whether a card may be absent. A failed check appends a printout of the whole table to its
// message. The builders check nothing, so a test may create an impossible table on purpose.
void ClearPosition(Position& p) {
    std::memset(p.columns, NO_CARD, sizeof p.columns);
    std::memset(p.foundationTops, NO_CARD, sizeof p.foundationTops);
}

// Blanks the whole column first, so a shorter list leaves no tail of the earlier cards. The list
// must not exceed 52 cards, as the length is not checked.
void SetColumn(int c, std::initializer_list<Card> cards, Position& p) {
    std::memset(p.columns[c], NO_CARD, sizeof p.columns[c]);
    int n = 0;
    for (Card card : cards) {
        p.columns[c][n++] = card;
    }
}

// The parameters are named after pile numbers: pile 8 is index 0 and pile 11 is index 3. A top
// stands for all lower cards of its suit too, so 16 means 13 to 16 are up.
void SetFoundations(Card f8, Card f9, Card f10, Card f11, Position& p) {
    p.foundationTops[0] = f8;
    p.foundationTops[1] = f9;
    p.foundationTops[2] = f10;
    p.foundationTops[3] = f11;
}

// Compares every byte, including the slots past a column's end. Two tables that look alike still
// differ if one has a stale code behind a gap.
bool SamePosition(const Position& a, const Position& b) {
    return std::memcmp(&a, &b, sizeof(Position)) == 0;
}

namespace {

// Counts every card once per place it is found; the caller decides what is allowed.
testing::AssertionResult CountCards(const Position& p, int counts[52]) {
    bool suitUp[4] = {};
    for (int f = 0; f < 4; ++f) {
        Card top = p.foundationTops[f];
        if (top == NO_CARD) {
            continue;
        }
        // Has to come before SuitOf(top) is used as an index into the four entries of suitUp.
        if (top >= 52) {
            return testing::AssertionFailure() << "foundation " << f << " holds code " << +top;
        }
        if (suitUp[SuitOf(top)]) {
            return testing::AssertionFailure() << "two foundations of suit " << SuitOf(top);
        }
        suitUp[SuitOf(top)] = true;
        // Only the top is stored, so the cards beneath it are counted by walking up from the ace
        // of its suit.
        for (int card = top - RankOf(top); card <= top; ++card) {
            ++counts[card];
        }
    }
    for (int c = 0; c < 8; ++c) {
        bool ended = false;
        for (int s = 0; s < 52; ++s) {
            Card card = p.columns[c][s];
            if (card == NO_CARD) {
                // The scan goes on after the first empty slot, because a card found later means a
                // gap: 5, NO_CARD, 7 fails at slot 2.
                ended = true;
                continue;
            }
            if (card >= 52) {
                return testing::AssertionFailure()
                       << "column " << c << " slot " << s << " holds code " << +card;
            }
            if (ended) {
                return testing::AssertionFailure() << "column " << c << " has a gap before slot " << s;
            }
            ++counts[card];
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult IsSound(const Position& p) {
    int counts[52] = {};
    testing::AssertionResult result = CountCards(p, counts);
    if (!result) {
        return result << "\n" << Describe(p);
    }
    // A count of zero is accepted here; a card may be missing, but not doubled.
    for (int card = 0; card < 52; ++card) {
        if (counts[card] > 1) {
            return testing::AssertionFailure() << "card " << card << " appears " << counts[card]
                                               << " times\n" << Describe(p);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult IsComplete(const Position& p) {
    int counts[52] = {};
    testing::AssertionResult result = CountCards(p, counts);
    if (!result) {
        return result << "\n" << Describe(p);
    }
    for (int card = 0; card < 52; ++card) {
        if (counts[card] != 1) {
            return testing::AssertionFailure() << "card " << card << " appears " << counts[card]
                                               << " times\n" << Describe(p);
        }
    }
    return testing::AssertionSuccess();
}

std::string Describe(const Position& p) {
    std::ostringstream out;
    out << "foundations:";
    for (Card top : p.foundationTops) {
        out << ' ' << +top;
    }
    for (int c = 0; c < 8; ++c) {
        out << "\ncolumn " << c << ':';
        // The bound is tested first, so a full column is not read past slot 51. Cards behind a gap
        // are not printed.
        for (int s = 0; s < 52 && p.columns[c][s] != NO_CARD; ++s) {
            out << ' ' << +p.columns[c][s];
        }
    }
    return out.str();
}

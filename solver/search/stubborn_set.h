// A stubborn set of a state's moves: a part of them that is enough to keep every win in reach,
// for the search's partial-order reduction (search.cpp gives the argument).
#pragma once

#include "solver/state/board.h"

#include <cstdint>

// What a move puts its card onto: a card 0..51 (in a column, or the top of a foundation the
// card goes up on), the bottom of column c, or the empty foundation of an ace.
constexpr int TARGET_BASE = DECK_SIZE;                     // + column
constexpr int TARGET_ACE = TARGET_BASE + COLUMN_COUNT;      // + place, or + suit when places are alike
constexpr int TARGET_COUNT = TARGET_ACE + FOUNDATION_COUNT;

class StubbornSet {
public:
    // Finds the set for a board that is not won: from each suit's next card in turn, the
    // smallest one found. movable: foundation tops may come down.
    void Find(const Board& board, bool movable);
    // Whether the set holds the move. A move to an empty column stands for the move to any
    // empty column (with interchangeable columns they are one state).
    bool Holds(const Board& board, const BoardMove& move) const;

private:
    struct Work;
    int Close(const Board& board, bool movable, Card seed, int limit, std::uint64_t* applicable) const;

    // Bit t of applicable_[card]: the move of card onto target t is in the set and legal.
    std::uint64_t applicable_[DECK_SIZE];
    int size_ = 0;
};

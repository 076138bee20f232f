// How near a board looks to the win, measure by measure, and a weighing of the measures into
// one number (lower is nearer): the search's order of expansion and the win finder's score.
#pragma once

#include "solver/state/board.h"

#include <algorithm>

struct Measures {
    int notUp = 0;      // cards off their foundations: each needs a move
    int misplaced = 0;  // cards outside the run built down from a king at a column's bottom
    int blocking = 0;   // cards over the card their suit needs next
    int buried = 0;     // cards under a column's top run: they must be dug out
    int disorder = 0;   // cards over a lower card of their own column
    int empty = 0;      // empty columns: room to work in
};

// How much each measure weighs; an empty column is taken off.
struct Weights {
    int notUp = 1;
    int misplaced = 2;
    int blocking = 1;
    int disorder = 0;
    int emptyBonus = 0;
    int buried = 0;
};

// One pass over each column, bottom to top, for all measures at once: the measure is taken of
// every state the search stores.
inline Measures Measure(const Board& board) {
    Measures m;
    m.notUp = CardsNotUp(board);
    const int king = board.rankCount - 1;
    for (int c = 0; c < board.columnCount; ++c) {
        const int length = board.lengths[c];
        if (length == 0) {
            ++m.empty;
            continue;
        }
        const Card* column = board.columns[c];
        const bool kingAtBottom = RankOf(column[0]) == king;
        int lowest = RANK_COUNT;
        int previous = -1;     // the rank of the card below, -1 at the bottom
        int runStart = 0;      // where the run built down by rank that holds this card starts
        int kingRun = 0;       // the length of the run at the bottom when it starts with a king
        for (int slot = 0; slot < length; ++slot) {
            const Card card = column[slot];
            const int rank = RankOf(card);
            if (slot > 0 && rank + 1 != previous) {
                runStart = slot;
            }
            if (runStart == 0 && kingAtBottom) {
                kingRun = slot + 1;
            }
            if (rank == board.levels[SuitOf(card)]) {
                m.blocking += length - 1 - slot;
            }
            m.disorder += rank > lowest;
            lowest = std::min(lowest, rank);
            previous = rank;
        }
        m.misplaced += length - kingRun;
        m.buried += runStart;
    }
    return m;
}

inline int Weigh(const Measures& m, const Weights& w) {
    return w.notUp * m.notUp + w.misplaced * m.misplaced + w.blocking * m.blocking +
           w.disorder * m.disorder + w.buried * m.buried - w.emptyBonus * m.empty;
}

// A quick look for a winning line with little memory, before the exhaustive search: it can
// find a win, never prove a loss.
#pragma once

#include "rules/position.h"
#include "solver/board.h"

#include <atomic>
#include <cstdint>
#include <vector>

// How much a measure of a position weighs in its score (lower is nearer the win).
struct FinderWeights {
    int notUp = 1;       // a card off its foundation
    int misplaced = 2;   // a card outside the run built down from a king at a column's bottom
    int blocking = 1;    // a card over the card its suit needs next
    int disorder = 0;    // a card over a lower card of its own column
    int emptyBonus = 0;  // an empty column (taken off)
};

enum class FinderMethod {
    BEAM,    // level by level, keeping the best `width` new positions of each level
    GREEDY,  // depth first, best move first, every position seen once, no way back past it
};

// One beam: its score and how many positions it keeps a level (the greedy descent uses the
// weights alone).
struct FinderRun {
    FinderWeights weights;
    int width;
};

struct FinderOptions {
    FinderMethod method = FinderMethod::BEAM;
    // Tried in turn, each from scratch, until one wins or the budget is spent: narrow beams
    // first, which are cheap and win most deals, then wider ones.
    std::vector<FinderRun> runs = {{{1, 3, 1, 2, 1}, 200}, {{1, 3, 1, 2, 1}, 2000}, {{1, 3, 1, 2, 1}, 20000}};
    std::uint64_t maxExpanded = 200000;  // positions whose moves were tried, in all
    double maxSeconds = 0;               // 0: no limit
    const std::atomic<bool>* stop = nullptr;  // set elsewhere when the answer is known
    // At most this many children of one position in a beam's level before the others'
    // (0: no cap), so that one promising position does not fill the level alone: with one,
    // each kept position first sends its best child on, and only then do seconds come in.
    int perParent = 1;
};

struct FinderResult {
    bool won = false;
    std::vector<BoardMove> line;  // in the position's own columns, as the search gives it
    std::uint64_t expanded = 0;
};

// The score the finder ranks a position by under the weights (lower is nearer the win).
int ScoreOf(const Board& board, const FinderWeights& weights);

// Looks for a line of legal moves (no card ever taken back from a foundation, so the line
// holds with take-back too) from the position to the won game. Deterministic.
FinderResult FindWin(const Position& from, const FinderOptions& options);

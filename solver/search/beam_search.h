// The win finder: a beam search, a quick look for a winning line with little memory before the
// exhaustive searches. It can find a win, never prove a loss.
#pragma once

#include "rules/position.h"
#include "solver/state/board.h"
#include "solver/limits/budget.h"
#include "solver/search/heuristic.h"

#include <cstdint>
#include <vector>

// One beam: the weights of its score (heuristic.h) and how many positions it keeps a level.
struct FinderRun {
    Weights weights;
    int width;
};

struct FinderOptions {
    // Tried in turn, each from scratch, until one wins or the budget is spent: narrow beams
    // first, which are cheap and win most deals, then wider ones.
    std::vector<FinderRun> runs = {{{1, 3, 1, 2, 1}, 200}, {{1, 3, 1, 2, 1}, 2000}, {{1, 3, 1, 2, 1}, 20000}};
    std::uint64_t maxExpanded = 200000;  // positions whose moves were tried, in all
    double maxSeconds = 0;               // 0: no limit
    // At most this many children of one position in a beam's level before the others'
    // (0: no cap), so that one promising position does not fill the level alone: with one,
    // each kept position first sends its best child on, and only then do seconds come in.
    int perParent = 1;
    // Each run has at most an equal part of the positions the budget has left when it starts
    // (over the runs still to come), or runStates when nothing caps them: a narrow beam that
    // wanders for thousands of levels then leaves the wider ones room. Off, the runs spend
    // from one pool, the narrow first.
    bool shareRuns = false;
    std::uint64_t runStates = 0;
};

struct FinderResult {
    bool won = false;
    std::vector<BoardMove> line;  // in the position's own columns, as the search gives it
    std::uint64_t expanded = 0;
    std::size_t bytes = 0;  // the most one run held at once
    Stop limit = Stop::NONE;  // when not won, the limit that ended the look, if one did
};

// Looks for a line of legal moves (no card ever taken back from a foundation, so the line
// holds with take-back too) from the position to the won game. Deterministic. The second
// form looks within the caller's budget too: its seconds, bytes and stop; the positions it
// expands count apart from the states a search stores.
FinderResult FindWin(const Position& from, const FinderOptions& options);
FinderResult FindWin(const Position& from, const FinderOptions& options, Budget& within);

// One deal solved by several searches at once, each on its own thread: the first proof wins.
#pragma once

#include "rules/position.h"
#include "solver/search.h"

#include <cstddef>
#include <cstdint>

// The limits of one deal. Each search gets the whole state and time limits for itself; the
// depth-first tables share the bytes.
struct PortfolioLimits {
    std::uint64_t maxStates = 0;  // 0: none
    double maxSeconds = 0;        // 0: none
    std::size_t maxBytes = 0;     // 0: each depth-first table takes its default share
    unsigned threads = 1;
};

// With one thread, the stages one after the other (staged_solve.h). With more, side by side:
// the best-first search (which alone, with the exact depth-first search, proves a loss), a
// depth-first search, the win finder's beam, and depth-first searches in other orders, as
// many as there are threads. The first of them to decide ends the others. A win from any of
// them is a win, and a loss is only ever proved by an exhaustive one, so the verdict is the
// same whichever thread decides first, and for the same state limit the same as with one
// thread whenever that decides; the line may differ from run to run. states adds up what all
// of them stored; bytes is what they held together at most.
SolveResult SolvePortfolio(const Position& from, const SolveOptions& rules,
                           const PortfolioLimits& limits);

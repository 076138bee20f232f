// A depth-first search with a transposition table and little memory: one line of play at a
// time, the most helpful move first, and a bounded table of the hashes of the positions seen.
#pragma once

#include "rules/position.h"
#include "solver/search/search.h"

#include <cstddef>

// Which moves the search tries first (depth_first.cpp, Weighing): orders that differ win
// different deals early, so threads of a portfolio each take one.
constexpr int DEPTH_FIRST_ORDERS = 4;
// The order that looks only at room to work in: empty columns, and cards buried under a
// column's top run. Its lines are long, and a plateau would cut the very lines it wins by,
// so the portfolio runs it with none.
constexpr int ROAMING_ORDER = 3;

// Passes with a plateau of 4, 8, 16 ... moves until one cuts no line; no plateau at all.
constexpr int WIDENING_PLATEAU = 0;
constexpr int NO_PLATEAU = -1;

struct DepthFirstOptions {
    // The rules, the reductions, the smaller test games, and the limits of a search made on
    // its own (the first form below); the search counts the positions it enters as states.
    SolveOptions solve;
    int order = 0;  // 0 .. DEPTH_FIRST_ORDERS - 1
    // How many moves in a row a line may go without reaching a position of lower weight
    // before it is cut, or one of these two.
    int plateau = WIDENING_PLATEAU;
    // The most the table grows to, within the bytes its budget's pool can give.
    std::size_t tableBytes = std::size_t{256} << 20;
};

// WINNABLE with a line of legal moves in the position's own columns (the caller replays it);
// UNDECIDED otherwise, with the limit that ended it, if one did: its table keeps hashes, which
// may take two positions for one, so it never proves a loss. states counts the positions entered; bytes is the table,
// the line and the moves in waiting, all held within the budget. Deterministic for the same
// options, unless a limit or a stop from elsewhere ends it or the pool refuses the table room.
// The first form spends the options' limits; the second the budget's (its own are not read).
SolveResult SearchDepthFirst(const Position& from, const DepthFirstOptions& options);
SolveResult SearchDepthFirst(const Position& from, const DepthFirstOptions& options, Budget& budget);

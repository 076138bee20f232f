// The sweep: a parallel depth-first search over the whole space of a deal, several threads at
// once over one store of states: the loss proof that one thread alone would need the
// best-first search's whole run for.
#pragma once

#include "rules/position.h"
#include "solver/limits/budget.h"
#include "solver/search/search.h"

// Every state reachable under the options' rules and reductions (take-backs go in chains
// where the best-first search's do), each stored once in a store the threads share, each
// thread going depth first from the states it holds and handing a part of them to a thread
// that has none.
// WINNABLE with a line (in the position's own columns; the caller replays it) when it stores
// the won state: at once when the budget caps no states, else only once every other state is
// expanded too, so that under a state limit the verdict is decided exactly when the whole
// space fits in the limit, however the threads ran. NOT_WINNABLE when no state is left to
// expand; UNDECIDED when the budget stopped it. states counts the states stored: for a loss,
// every state of the reduced space, the same number the best-first search stores exhausting
// it, whatever the threads. Which line is found, and which states a limit leaves stored, hang
// on how the threads ran.
SolveResult SweepInParallel(const Position& from, const SolveOptions& options, unsigned threads,
                            Budget& budget);

// The states a sweep's store makes room for: what the budget leaves, and past a state limit
// what the threads may store before they next tell the budget (each tells it every 256, and
// an expansion adds at most MAX_BOARD_MOVES), so that a limit reached is the state limit,
// never the store's room.
std::uint64_t SweepRoom(const Budget& budget, unsigned threads);

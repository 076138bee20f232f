// One deal solved by several searches at once, each on its own thread, all within one budget:
// the first proof ends the others.
#pragma once

#include "rules/position.h"
#include "solver/budget.h"
#include "solver/search.h"

// With one thread, the stages one after the other (staged_solve.h). With more, the stages'
// short look first, on the caller's thread (it decides most deals in a few milliseconds);
// then, side by side: the best-first search (which alone, with the exact depth-first search,
// proves a loss), a depth-first search, the win finder's beam, and depth-first searches in
// other orders, as many as there are threads. Each spends from one budget under the caller's:
// the states of all of them count against the one state limit, and their bytes against the
// one memory limit, so the limits hold for the deal whatever the threads. The first of them
// to decide halts that budget (Stop::DONE), which ends the others at their next check. A win
// from any of them is a win, and a loss is only ever proved by an exhaustive one, so a
// verdict is the one any number of threads gives; under a limit more threads may decide where
// fewer give up, and the line may differ from run to run. states is what they spent; bytes
// what they held at their largest, added up; limit, when undecided, the limit reached.
// The solver is the best-first search's (the caller keeps its memory between deals).
SolveResult SolvePortfolio(Solver& solver, const Position& from, const SolveOptions& options,
                           unsigned threads, Budget& budget);
// The same within the options' own limits.
SolveResult SolvePortfolio(Solver& solver, const Position& from, const SolveOptions& options,
                           unsigned threads);

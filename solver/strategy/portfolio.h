// One deal solved by several searches at once, each on its own thread, all within one budget:
// the first proof ends the others.
#pragma once

#include "rules/position.h"
#include "solver/limits/budget.h"
#include "solver/search/search.h"
#include "solver/strategy/staged_solve.h"

#include <cstdint>
#include <functional>
#include <vector>

// With one thread, the stages one after the other
// (staged_solve.h). With more, the stages' short look first, on the caller's thread (it decides
// most deals in a few milliseconds); then, side by side: the best-first search (which alone,
// with the exact depth-first search, the relaxed games and the sweep, proves a loss), a
// depth-first search, the relaxed games of relaxation.h (unless the plan leaves them out), the
// win finder's beam, and depth-first searches in other orders, as many as there are threads,
// and from SWEEP_FROM threads on the sweep on the threads left. Each spends from one budget
// under the caller's: the states of all of them count against the one state limit, and their
// bytes against the one memory limit, so the limits hold for the deal whatever the threads. The
// first of them to decide halts that budget (Stop::DONE), which ends the others at their next
// check. A win from any of them is a win, and a loss is only ever proved by an exhaustive one,
// so a verdict is the one any number of threads gives; under a limit more threads may decide
// where fewer give up, and the line may differ from run to run. states is what they spent;
// bytes what they held at their largest, added up; limit, when undecided, the limit reached.
// The solver is the best-first search's (the caller keeps its memory between deals). Under a
// state limit each search has a part of the states of its own, so whether the deal is decided
// does not hang on which thread ran fastest: it is decided when one of the searches alone,
// within its part, would decide it (with the memory limit not reached).
SolveResult SolvePortfolio(Solver& solver, const Position& from, const SolveOptions& options,
                           unsigned threads, Budget& budget, const SearchPlan& plan = SearchPlan{});
// The same within the options' own limits.
SolveResult SolvePortfolio(Solver& solver, const Position& from, const SolveOptions& options,
                           unsigned threads, const SearchPlan& plan = SearchPlan{});

// One search of the portfolio, run on the budget it is given.
using PortfolioSearch = std::function<SolveResult(Budget& own)>;

// From this many threads on, those the other searches leave run one more search together:
// the sweep (sweep.h), which walks the whole space on all of them and so proves a loss in a
// fraction of the best-first search's time.
constexpr unsigned SWEEP_FROM = 8;
bool PortfolioSweeps(unsigned threads);

// The searches the portfolio runs side by side on `threads` threads (at least two), best
// first search first, the sweep last when there is one; they refer to the arguments but the
// plan (which they copy), and those must outlive them.
std::vector<PortfolioSearch> PortfolioSearches(Solver& solver, const Position& from,
                                               const SolveOptions& options, unsigned threads,
                                               const SearchPlan& plan = SearchPlan{});

// The states of its own that search `index` of `count` has when `left` are left after the
// short look: the best-first search, which alone proves most losses, three quarters of them,
// the others an equal part of the rest; NO_LIMIT when nothing caps them. (On seeds 0..199 of
// each rule at 2 000 000 states, half left four deals undecided, three quarters two, with
// fewer states spent in all.) With the sweep (`sweeping`, the last search) it has half of
// them and proves the losses, the best-first search a quarter, the others share the rest.
std::uint64_t PortfolioShare(std::size_t index, std::size_t count, std::uint64_t left, bool sweeping);

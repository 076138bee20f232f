// The stages of the solver: short exhaustive look, quick win finder, whole exhaustive search.
#include "solver/staged_solve.h"

SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          const FinderOptions& finder) {
    Budget budget(LimitsOf(options));
    return SolveInStages(solver, from, options, budget, finder);
}

bool ShortLookEnds(Solver& solver, const Position& from, const SolveOptions& options,
                   Budget& budget, SolveResult& first) {
    {
        Budget shortLook(budget, SHORT_LOOK_STATES);
        first = solver.Solve(from, options, shortLook);
    }
    // Decided, or stopped by a limit of the whole solve rather than by the short look's own.
    return first.verdict != Verdict::UNDECIDED || budget.Reason() != Stop::NONE || !budget.Check();
}

SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          Budget& budget, const FinderOptions& finder) {
    SolveResult first;
    if (ShortLookEnds(solver, from, options, budget, first)) {
        return first;
    }
    // The finder plays the whole deck and never takes a card back: a smaller game of the
    // tests' kind is left to the search.
    if (options.ranks == RANK_COUNT && options.columns == COLUMN_COUNT) {
        FinderResult found = FindWin(from, finder, budget);
        if (found.won) {
            first.verdict = Verdict::WINNABLE;
            first.line = std::move(found.line);
            first.limit = Stop::NONE;
            return first;
        }
    }
    SolveResult result = solver.Solve(from, options, budget);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

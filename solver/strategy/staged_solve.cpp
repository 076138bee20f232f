// The stages of the solver: short exhaustive look, quick win finder, looser games, whole
// exhaustive search.
#include "solver/strategy/staged_solve.h"

#include "solver/relaxation/relaxation.h"
#include "solver/state/safe_cards.h"

#include <algorithm>

SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          const FinderOptions& finder) {
    Budget budget(LimitsOf(options));
    return SolveInStages(solver, from, options, budget, finder);
}

FinderOptions FinderOf(const SolveOptions& options, FinderOptions base) {
    if (options.beamWidth > 0) {
        const Weights weights = base.runs.empty() ? FinderOptions{}.runs.back().weights : base.runs.back().weights;
        base.runs = {FinderRun{weights, options.beamWidth}};
    }
    if (options.beamPositions > 0) {
        base.maxExpanded = options.beamPositions;
    }
    return base;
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

SolveResult SolveRelaxed(const Position& from, const SolveOptions& options, Budget& budget) {
    SolveResult result;
    Board board;
    if (!BoardFromPosition(from, options.ranks, options.columns, true, true, board)) {
        return result;  // the search says why
    }
    // The safe cards go up in the real game first: its state then is won exactly when the
    // position is (search.cpp, reduction (a)).
    std::vector<BoardMove> line;
    if (options.reductions.autoPlay) {
        PlaySafeCards(board, &line);
    }
    RelaxedResult r = ProveLossRelaxed(board, options.movable, budget, ClimbOrder{true, options.mendedClimb});
    result.states = r.states;
    result.bytes = r.bytes;
    if (r.lost) {
        result.verdict = Verdict::NOT_WINNABLE;
    } else if (r.dealWon) {
        result.verdict = Verdict::WINNABLE;
        line.insert(line.end(), r.line.begin(), r.line.end());
        result.line = std::move(line);
    } else {
        result.limit = budget.Reason();
    }
    return result;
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
        FinderResult found = FindWin(from, FinderOf(options, finder), budget);
        first.bytes = std::max(first.bytes, found.bytes);
        if (found.won) {
            first.verdict = Verdict::WINNABLE;
            first.line = std::move(found.line);
            first.limit = Stop::NONE;
            return first;
        }
    }
    if (options.relaxation) {
        Budget looser(budget, options.relaxedStates != 0 ? options.relaxedStates
                                                         : budget.PartOfStatesLeft(4, RELAXED_STATES));
        const SolveResult relaxed = SolveRelaxed(from, options, looser);
        first.states += relaxed.states;
        first.bytes = std::max(first.bytes, relaxed.bytes);
        if (relaxed.verdict != Verdict::UNDECIDED || !budget.Check()) {
            first.verdict = relaxed.verdict;
            first.line = relaxed.line;
            first.limit = relaxed.verdict != Verdict::UNDECIDED ? Stop::NONE : budget.Reason();
            return first;
        }
    }
    SolveResult result = solver.Solve(from, options, budget);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

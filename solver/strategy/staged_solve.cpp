// The stages of the solver: short exhaustive look, quick win finder, relaxed games, whole
// exhaustive search.
#include "solver/strategy/staged_solve.h"

#include "solver/relaxation/relaxation.h"
#include "solver/state/safe_cards.h"

#include <algorithm>

SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          const SearchPlan& plan) {
    Budget budget(LimitsOf(options));
    return SolveInStages(solver, from, options, budget, plan);
}

FinderOptions FinderOf(const SearchPlan& plan) {
    FinderOptions base = plan.finder;
    if (plan.beamWidth > 0) {
        const Weights weights = base.runs.empty() ? FinderOptions{}.runs.back().weights : base.runs.back().weights;
        base.runs = {FinderRun{weights, plan.beamWidth}};
    }
    if (plan.beamPositions > 0) {
        base.maxExpanded = plan.beamPositions;
    }
    return base;
}

bool ShortLookEnds(Solver& solver, const Position& from, const SolveOptions& options,
                   Budget& budget, SolveResult& first, bool firstLooks) {
    {
        Budget shortLook(budget, SHORT_LOOK_STATES);
        first = solver.Solve(from, options, shortLook, firstLooks);
    }
    // Decided, or stopped by a limit of the whole solve rather than by the short look's own.
    return first.verdict != Verdict::UNDECIDED || budget.Reason() != Stop::NONE || !budget.Check();
}

SolveResult SolveRelaxed(const Position& from, const SolveOptions& options, Budget& budget, bool mended) {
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
    RelaxedResult r = ProveLossRelaxed(board, options.movable, budget, ClimbOrder{true, mended});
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
                          Budget& budget, const SearchPlan& plan) {
    SolveResult first;
    if (ShortLookEnds(solver, from, options, budget, first, plan.firstLooks)) {
        return first;
    }
    // The finder plays the whole deck and never takes a card back: a smaller game of the
    // tests' kind is left to the search.
    if (options.ranks == RANK_COUNT && options.columns == COLUMN_COUNT) {
        FinderResult found = FindWin(from, FinderOf(plan), budget);
        first.bytes = std::max(first.bytes, found.bytes);
        if (found.won) {
            first.verdict = Verdict::WINNABLE;
            first.line = std::move(found.line);
            first.limit = Stop::NONE;
            return first;
        }
    }
    if (plan.relaxation) {
        Budget relaxedBudget(budget, plan.relaxedStates != 0 ? plan.relaxedStates
                                                     : budget.PartOfStatesLeft(4, RELAXED_STATES));
        const SolveResult relaxed = SolveRelaxed(from, options, relaxedBudget, plan.mendedClimb);
        first.states += relaxed.states;
        first.bytes = std::max(first.bytes, relaxed.bytes);
        if (relaxed.verdict != Verdict::UNDECIDED || !budget.Check()) {
            first.verdict = relaxed.verdict;
            first.line = relaxed.line;
            first.limit = relaxed.verdict != Verdict::UNDECIDED ? Stop::NONE : budget.Reason();
            return first;
        }
    }
    SolveResult result = solver.Solve(from, options, budget, plan.firstLooks);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

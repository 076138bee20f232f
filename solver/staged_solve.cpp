// The stages of the solver: short exhaustive look, quick win finder, whole exhaustive search.
#include "solver/staged_solve.h"

#include <algorithm>
#include <chrono>

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SolveResult SolveInStages(Solver& solver, const Position& from, const SolveOptions& options,
                          const FinderOptions& finder) {
    const double began = Now();
    SolveOptions shortLook = options;
    shortLook.maxStates = options.maxStates != 0 ? std::min(options.maxStates, SHORT_LOOK_STATES)
                                                 : SHORT_LOOK_STATES;
    SolveResult first = solver.Solve(from, shortLook);
    if (first.verdict != Verdict::UNDECIDED || shortLook.maxStates == options.maxStates) {
        return first;
    }
    // The finder plays the whole deck and never takes a card back: a smaller game of the
    // tests' kind is left to the search.
    const bool timeLeft = options.maxSeconds <= 0 || Now() - began < options.maxSeconds;
    if (!timeLeft) {
        return first;
    }
    if (options.ranks == RANK_COUNT && options.columns == COLUMN_COUNT) {
        FinderOptions look = finder;
        if (options.maxSeconds > 0) {
            const double left = options.maxSeconds - (Now() - began);
            look.maxSeconds = look.maxSeconds > 0 ? std::min(look.maxSeconds, left) : left;
        }
        FinderResult found = FindWin(from, look);
        if (found.won) {
            first.verdict = Verdict::WINNABLE;
            first.line = std::move(found.line);
            return first;
        }
    }
    SolveOptions rest = options;
    if (options.maxSeconds > 0) {
        // Never nothing: 0 would mean no limit.
        rest.maxSeconds = std::max(1e-6, options.maxSeconds - (Now() - began));
    }
    SolveResult result = solver.Solve(from, rest);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

// The searches of one deal side by side on threads, each on a budget under one shared budget
// that the first proof halts.
#include "solver/strategy/portfolio.h"

#include "solver/limits/threads.h"
#include "solver/search/beam_search.h"
#include "solver/search/depth_first.h"
#include "solver/search/sweep.h"
#include "solver/strategy/staged_solve.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

// What the searches tell the portfolio: the first decided verdict is kept, and ends the rest.
class Outcome {
public:
    explicit Outcome(Budget& shared) : shared_(shared) {}
    void Report(SolveResult r) {
        const std::lock_guard<std::mutex> lock(mutex_);
        bytes_ += r.bytes;
        // A time limit stops each search by its own reading of the clock, so the limit
        // reached is the one the first search stopped by a limit names.
        if (limit_ == Stop::NONE && r.limit != Stop::DONE) {
            limit_ = r.limit;
        }
        if (!decided_ && r.verdict != Verdict::UNDECIDED) {
            decided_ = true;
            result_ = std::move(r);
            shared_.Halt(Stop::DONE);
        }
    }
    SolveResult Take(const SolveResult& first) {
        SolveResult r = std::move(result_);
        r.states = first.states + shared_.States();
        r.bytes = std::max(bytes_, first.bytes);
        r.limit = decided_ ? Stop::NONE : limit_ != Stop::NONE ? limit_ : shared_.Reason();
        return r;
    }

private:
    Budget& shared_;
    std::mutex mutex_;
    bool decided_ = false;
    Stop limit_ = Stop::NONE;
    SolveResult result_;
    std::size_t bytes_ = 0;
};

SolveResult AsResult(FinderResult found) {
    SolveResult r;
    r.verdict = found.won ? Verdict::WINNABLE : Verdict::UNDECIDED;
    r.line = std::move(found.line);
    r.bytes = found.bytes;
    return r;
}

// The beam beside the other searches, on `part` positions of its own (NO_LIMIT: none): the
// stages' runs, narrow to wide, each with an equal part of them rather than one pool that the
// narrow beam, wandering, could spend alone; and never fewer in all than the stages' finder
// has. Harbour 31457 is won by the 2000-wide beam after 106 321 positions, where the 200-wide
// one wanders past two million. The plan's beam replaces the runs, as in the stages.
FinderOptions PortfolioBeam(std::uint64_t part, const SearchPlan& plan) {
    FinderOptions beam = FinderOf(plan);
    beam.shareRuns = true;
    // With no limit at all, each run stops at this many positions.
    beam.runStates = 2000000;
    beam.maxExpanded = part != Budget::NO_LIMIT ? std::max(beam.maxExpanded, part) : plan.beamPositions;
    return beam;
}

// The relaxed games' cap beside the other searches when no state limit is given: some 1 GB.
constexpr std::uint64_t PORTFOLIO_RELAXED_STATES = 16 * RELAXED_STATES;

}  // namespace

std::vector<PortfolioSearch> PortfolioSearches(Solver& solver, const Position& from,
                                               const SolveOptions& options, unsigned threads,
                                               const SearchPlan& plan) {
    std::vector<PortfolioSearch> searches;
    // The plan is copied into the searches that read it: a caller's may be a temporary.
    const bool firstLooks = plan.firstLooks;
    searches.emplace_back([&, firstLooks](Budget& own) { return solver.Solve(from, options, own, firstLooks); });
    const auto depthFirst = [&](int order) {
        return [&, order](Budget& own) {
            DepthFirstOptions d;
            d.solve = options;
            d.order = order;
            d.plateau = order == ROAMING_ORDER ? NO_PLATEAU : WIDENING_PLATEAU;
            // With take-back, one order takes cards back and the others never do: a win
            // without it is a win with it, in a far smaller space.
            d.solve.movable = options.movable && order == 1;
            return SearchDepthFirst(from, d, own);
        };
    };
    searches.emplace_back(depthFirst(0));
    if (plan.relaxation) {
        // The relaxed games, which prove most losses in a fraction of the space; with no
        // state limit, within a cap of their own, past which they come too close to the real
        // game to be the shortcut.
        searches.emplace_back([&, plan](Budget& own) {
            const std::uint64_t cap = plan.relaxedStates != 0 ? plan.relaxedStates
                                      : own.Limited()          ? Budget::NO_LIMIT
                                                               : PORTFOLIO_RELAXED_STATES;
            Budget relaxedBudget(own, cap);
            SolveResult r = SolveRelaxed(from, options, relaxedBudget, plan.mendedClimb);
            // Its own cap is no limit of the deal's: like the beam, it has simply ended.
            r.limit = r.verdict == Verdict::UNDECIDED ? own.Reason() : Stop::NONE;
            return r;
        });
    }
    // The beam plays the whole deck: a smaller game of the tests' kind is left to the others.
    if (options.ranks == RANK_COUNT && options.columns == COLUMN_COUNT) {
        searches.emplace_back([&, plan](Budget& own) {
            return AsResult(FindWin(from, PortfolioBeam(own.StatesLeft(), plan), own));
        });
    }
    for (int order = 1; order < DEPTH_FIRST_ORDERS; ++order) {
        searches.emplace_back(depthFirst(order));
    }
    searches.resize(std::min<std::size_t>(searches.size(), std::max(threads, 2u)));
    if (PortfolioSweeps(threads)) {
        // The threads left over walk the whole space together.
        const auto sweepers = static_cast<unsigned>(threads - searches.size());
        searches.emplace_back([&, sweepers](Budget& own) { return SweepInParallel(from, options, sweepers, own); });
    }
    return searches;
}

bool PortfolioSweeps(unsigned threads) { return threads >= SWEEP_FROM; }

std::uint64_t PortfolioShare(std::size_t index, std::size_t count, std::uint64_t left, bool sweeping) {
    if (left == Budget::NO_LIMIT || count < 2) {
        return left;
    }
    if (!sweeping) {
        const std::uint64_t bestFirst = left - left / 4;
        return index == 0 ? bestFirst : (left - bestFirst) / (count - 1);
    }
    const std::uint64_t sweep = left / 2;
    const std::uint64_t bestFirst = left / 4;
    if (index + 1 == count) {
        return sweep;
    }
    return index == 0 ? bestFirst : (left - sweep - bestFirst) / (count - 2);
}

SolveResult SolvePortfolio(Solver& solver, const Position& from, const SolveOptions& options,
                           unsigned threads, const SearchPlan& plan) {
    Budget budget(LimitsOf(options));
    return SolvePortfolio(solver, from, options, threads, budget, plan);
}

SolveResult SolvePortfolio(Solver& solver, const Position& from, const SolveOptions& options,
                           unsigned threads, Budget& budget, const SearchPlan& plan) {
    if (threads <= 1) {
        return SolveInStages(solver, from, options, budget, plan);
    }
    SolveResult first;
    if (ShortLookEnds(solver, from, options, budget, first, plan.firstLooks)) {
        return first;
    }

    // A share of the caller's budget: what the searches spend counts there too, and a proof
    // halts this one alone.
    Budget shared(budget, Budget::NO_LIMIT);
    Outcome outcome(shared);
    const std::vector<PortfolioSearch> searches = PortfolioSearches(solver, from, options, threads, plan);
    const std::uint64_t left = shared.StatesLeft();
    std::vector<std::uint64_t> shares;
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const bool even = plan.evenParts && left != Budget::NO_LIMIT;
        shares.push_back(even ? left / searches.size()
                              : PortfolioShare(i, searches.size(), left, PortfolioSweeps(threads)));
    }

    const auto run = [&](std::size_t i) {
        Budget own(shared, shares[i]);
        try {
            outcome.Report(searches[i](own));
        } catch (const std::bad_alloc&) {
            own.Halt(Stop::BYTES);
        }
    };
    std::vector<std::thread> running = StartThreads(static_cast<unsigned>(searches.size()), run);
    // The searches the machine gave no thread run here, one after the other.
    for (std::size_t i = running.size(); i < searches.size(); ++i) {
        run(i);
    }
    JoinThreads(running);
    return outcome.Take(first);
}

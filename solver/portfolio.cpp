// The searches of one deal side by side on threads, ended by the first proof through one
// shared stop flag.
#include "solver/portfolio.h"

#include "solver/depth_first.h"
#include "solver/staged_solve.h"
#include "solver/win_finder.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// What the searches tell the portfolio: the first decided verdict is kept, and ends the rest.
class Outcome {
public:
    void Report(SolveResult r) {
        const std::lock_guard<std::mutex> lock(mutex_);
        states_ += r.states;
        bytes_ += r.bytes;
        if (!decided_ && r.verdict != Verdict::UNDECIDED) {
            decided_ = true;
            result_ = std::move(r);
            stop_.store(true, std::memory_order_relaxed);
        }
    }
    const std::atomic<bool>* Stop() const { return &stop_; }
    SolveResult Take() {
        SolveResult r = std::move(result_);
        r.states = states_;
        r.bytes = bytes_;
        return r;
    }

private:
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    bool decided_ = false;
    SolveResult result_;
    std::uint64_t states_ = 0;
    std::size_t bytes_ = 0;
};

SolveResult AsResult(FinderResult found) {
    SolveResult r;
    r.verdict = found.won ? Verdict::WINNABLE : Verdict::UNDECIDED;
    r.line = std::move(found.line);
    r.states = found.expanded;
    return r;
}

}  // namespace

SolveResult SolvePortfolio(const Position& from, const SolveOptions& rules,
                           const PortfolioLimits& limits) {
    SolveOptions options = rules;
    options.maxStates = limits.maxStates;
    options.maxSeconds = limits.maxSeconds;
    if (limits.threads <= 1) {
        Solver solver;
        return SolveInStages(solver, from, options);
    }
    Outcome outcome;
    options.stop = outcome.Stop();

    std::vector<std::function<SolveResult()>> searches;
    searches.push_back([&] {
        Solver solver;
        return solver.Solve(from, options);
    });
    const auto depthFirst = [&](int order) {
        return [&, order] {
            DepthFirstOptions d;
            d.solve = options;
            d.order = order;
            // With take-back, one order takes cards back and the others never do: a win
            // without it is a win with it, in a far smaller space.
            d.solve.movable = options.movable && order == 1;
            if (limits.maxBytes != 0) {
                d.tableBytes = limits.maxBytes / (2 * limits.threads);
            }
            return SearchDepthFirst(from, d);
        };
    };
    searches.push_back(depthFirst(0));
    // The beam where the stages would run it: on whole deals, past the short look's states.
    const bool wholeDeal = options.ranks == RANK_COUNT && options.columns == COLUMN_COUNT;
    if (wholeDeal && (limits.maxStates == 0 || limits.maxStates > SHORT_LOOK_STATES)) {
        searches.push_back([&] {
            FinderOptions look;
            look.maxSeconds = limits.maxSeconds;
            look.stop = outcome.Stop();
            return AsResult(FindWin(from, look));
        });
    }
    for (int order = 1; order < DEPTH_FIRST_ORDERS; ++order) {
        searches.push_back(depthFirst(order));
    }
    searches.resize(std::min<std::size_t>(searches.size(), limits.threads));

    const auto run = [&outcome](const std::function<SolveResult()>& search) {
        try {
            outcome.Report(search());
        } catch (const std::bad_alloc&) {
            // Out of memory: this search says nothing, the others go on.
        }
    };
    std::vector<std::thread> threads;
    for (const auto& search : searches) {
        try {
            threads.emplace_back(run, std::cref(search));
        } catch (const std::system_error&) {
            // No thread to be had: this search runs here, before the rest start.
            run(search);
        }
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return outcome.Take();
}

// Dealing on one thread (the deal uses the game's globals), solving on many, printing in order;
// every winning line is replayed through the game's own rules on the printing thread.
#include "solver/batch/batch_run.h"

#include "rules/position.h"
#include "solver/limits/clock.h"
#include "solver/strategy/portfolio.h"
#include "solver/check/replay.h"
#include "solver/command/sources.h"
#include "solver/batch/batch_lines.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct SeedResult {
    Verdict verdict;
    Stop limit;
    std::vector<BoardMove> line;
    std::uint64_t states;
    double seconds;
    std::size_t bytes;
};

}  // namespace

int RunTable(const TableRun& run) {
    const std::uint32_t count = run.last - run.first + 1;
    std::vector<Position> deals(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        deals[i] = DealtPosition(static_cast<std::uint16_t>(run.first + i), run.rule);
    }
    std::vector<SeedResult> results(count);
    std::vector<std::atomic<bool>> finished(count);
    // The line a table made before gives each seed, if one was given.
    const auto before = [&run](std::uint32_t i) -> const TableLine* {
        return run.again != nullptr ? &run.again->lines[run.first + i - run.again->first] : nullptr;
    };
    // The seeds to solve: all of them, or those the table before left undecided.
    std::vector<std::uint32_t> todo;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TableLine* earlier = before(i);
        if (earlier == nullptr || earlier->verdict == Verdict::UNDECIDED) {
            todo.push_back(i);
        } else {
            finished[i].store(true, std::memory_order_relaxed);
        }
    }
    const auto toSolve = static_cast<std::uint32_t>(todo.size());
    std::atomic<std::uint32_t> next{0};
    std::atomic<std::uint32_t> doneCount{0};
    // The jobs share the memory limit; each deal has the state and time limits to itself.
    Budget table(BudgetLimits{0, 0, run.options.maxBytes});
    const BudgetLimits eachDeal{run.options.maxStates, run.options.maxSeconds, 0};

    auto worker = [&] {
        Solver solver;
        for (;;) {
            const std::uint32_t k = next.fetch_add(1);
            if (k >= toSolve) {
                return;
            }
            const std::uint32_t i = todo[k];
            // A deal's processor seconds, or its wall seconds when its searches have threads
            // of their own, whose time this thread's clock does not see.
            const auto now = [&run] { return run.threads > 1 ? SteadyClock().Seconds() : ThreadSeconds(); };
            const double start = now();
            Budget deal(table, eachDeal);
            SeedResult& out = results[i];
            try {
                SolveResult r = SolvePortfolio(solver, deals[i], run.options, run.threads, deal);
                out = SeedResult{r.verdict, r.limit, std::move(r.line), r.states, 0, r.bytes};
            } catch (const std::bad_alloc&) {
                out = SeedResult{Verdict::UNDECIDED, Stop::BYTES, {}, 0, 0, 0};
            }
            out.seconds = now() - start;
            finished[i].store(true, std::memory_order_release);
            doneCount.fetch_add(1);
        }
    };
    const unsigned jobs = std::max(1u, std::min<unsigned>(run.jobs, toSolve));
    std::vector<std::thread> threads;
    const double started = SteadyClock().Seconds();
    try {
        for (unsigned j = 0; j < jobs; ++j) {
            threads.emplace_back(worker);
        }
    } catch (const std::system_error&) {
        // No room for another thread: the ones started do the work, or this one alone.
    }
    if (threads.empty()) {
        worker();
    }

    const bool showProgress = isatty(STDERR_FILENO) != 0;
    std::uint32_t printed = 0;
    TableTally tally;
    bool faulty = false;
    bool unwritten = false;
    std::vector<PileMove> moves;
    double lastShown = 0;
    while (printed < count && !unwritten) {
        while (printed < count && finished[printed].load(std::memory_order_acquire)) {
            const TableLine* earlier = before(printed);
            if (earlier != nullptr && earlier->verdict != Verdict::UNDECIDED) {
                std::fputs(FormatLine(*earlier).c_str(), stdout);
                tally.Add(*earlier);
                ++printed;
                continue;
            }
            SeedResult& r = results[printed];
            moves.clear();
            if (r.verdict == Verdict::WINNABLE) {
                // The game's rules have the last word on every line, here as for one deal.
                position = deals[printed];
                if (!ReplayLine(r.line, run.options.movable, moves) || !IsGameWon()) {
                    std::fprintf(stderr, "tollvane-solve: internal error: the winning line of seed %u breaks the rules\n",
                                 run.first + printed);
                    faulty = true;
                }
                std::vector<BoardMove>().swap(r.line);
            }
            TableLine line{run.first + printed, r.verdict, r.limit,
                           static_cast<std::uint32_t>(moves.size()), ""};
            if (run.stats) {
                line.stats = earlier != nullptr ? AddedStats(earlier->stats, r.states, r.seconds, r.bytes)
                                                : FormatStats(r.states, r.seconds, r.bytes);
            }
            std::fputs(FormatLine(line).c_str(), stdout);
            tally.Add(line);
            ++printed;
        }
        // An answer that cannot be written is lost: the other deals are called off.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            unwritten = true;
            table.Halt(Stop::DONE);
            next.store(toSolve);
        }
        const double now = SteadyClock().Seconds();
        if (showProgress && now - lastShown > 0.5) {
            const std::uint32_t done = doneCount.load();
            const double rate = done / std::max(now - started, 1e-6);
            std::fprintf(stderr, "\r%u/%u deals, %.0f a second, %.0f s left   ", done, toSolve,
                         rate, rate > 0 ? (toSolve - done) / rate : 0.0);
            lastShown = now;
        }
        if (printed < count && !unwritten) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    for (std::thread& t : threads) {
        t.join();
    }
    if (showProgress) {
        std::fprintf(stderr, "\r%*s\r", 60, "");
    }
    if (unwritten) {
        return TABLE_UNWRITTEN;
    }
    std::fputs(tally.Summary(run.rule, run.options.movable, run.first, run.last).c_str(), stdout);
    const std::size_t used = std::max<std::size_t>(1, threads.size());
    std::fprintf(stderr, "tollvane-solve: seeds %u..%u in %.1f s on %zu thread%s\n", run.first,
                 run.last, SteadyClock().Seconds() - started, used, used == 1 ? "" : "s");
    return faulty ? 4 : tally.Undecided() == 0 ? 0 : 2;
}

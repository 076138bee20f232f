// Dealing on one thread (the deal uses the game's globals), solving on many, printing in order;
// every winning line is replayed through the game's own rules on the printing thread.
#include "solver/batch/batch_run.h"

#include "rules/position.h"
#include "solver/limits/clock.h"
#include "solver/limits/threads.h"
#include "solver/strategy/escalation.h"
#include "solver/check/replay.h"
#include "solver/command/sources.h"
#include "solver/batch/batch_lines.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct SeedResult {
    Verdict verdict = Verdict::UNDECIDED;
    Stop limit = Stop::NONE;
    std::vector<BoardMove> line;
    std::uint64_t states = 0;
    double seconds = 0;
    std::size_t bytes = 0;
    std::vector<StageRun> stages;
};

// The processors the deals of a table share: each deal holds one while it runs, and more for
// its wide stages. They are handed out first come, first served, so that a deal waiting for
// many is not passed for ever by those that want one.
class ProcessorPool {
public:
    explicit ProcessorPool(unsigned count) : count_(std::max(1u, count)), free_(count_) {}
    // Gives back `held` and waits for `wanted` (at most all of them); how many it got.
    unsigned Exchange(unsigned held, unsigned wanted) {
        wanted = std::min(std::max(1u, wanted), count_);
        std::unique_lock<std::mutex> lock(mutex_);
        free_ += held;
        const std::uint64_t ticket = tickets_++;
        turn_.notify_all();
        turn_.wait(lock, [&] { return serving_ == ticket && free_ >= wanted; });
        free_ -= wanted;
        ++serving_;
        turn_.notify_all();
        return wanted;
    }
    void GiveBack(unsigned held) {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_ += held;
        turn_.notify_all();
    }

private:
    const unsigned count_;
    unsigned free_;
    std::uint64_t tickets_ = 0;
    std::uint64_t serving_ = 0;
    std::mutex mutex_;
    std::condition_variable turn_;
};

// The wall clock of one deal, standing still while the deal waits for processors, so that its
// time limit counts the seconds it ran.
class RunningClock : public Clock {
public:
    double Seconds() const override {
        return SteadyClock().Seconds() - waited_.load(std::memory_order_relaxed);
    }
    void Waited(double seconds) { waited_.store(waited_.load() + seconds, std::memory_order_relaxed); }

private:
    std::atomic<double> waited_{0};
};

// One deal's share of the pool; its stages ask it for processors between them, when none of
// its searches runs.
class DealProcessors : public Processors {
public:
    DealProcessors(ProcessorPool& pool, RunningClock& clock, bool alone)
        : pool_(pool), clock_(clock), alone_(alone) {}
    ~DealProcessors() override { pool_.GiveBack(held_); }
    DealProcessors(const DealProcessors&) = delete;
    DealProcessors& operator=(const DealProcessors&) = delete;
    unsigned Take(unsigned count) override {
        if (held_ > 0 && count <= held_) {
            pool_.GiveBack(held_ - count);
            held_ = std::max(1u, count);
            return held_;
        }
        const double start = SteadyClock().Seconds();
        held_ = pool_.Exchange(held_, count);
        clock_.Waited(SteadyClock().Seconds() - start);
        return held_;
    }
    bool Alone() const override { return alone_; }

private:
    ProcessorPool& pool_;
    RunningClock& clock_;
    const bool alone_;
    unsigned held_ = 0;
};

// What each stage of the strategy did over the table's deals, for the closing lines.
struct StageTally {
    std::uint32_t reached = 0;
    std::uint32_t decided = 0;
    double seconds = 0;
    std::uint64_t states = 0;
};

void PrintStages(const std::vector<SeedResult>& results, const std::vector<std::uint32_t>& solved) {
    std::vector<StageTally> tally(STAGE_COUNT);
    for (const std::uint32_t i : solved) {
        for (const StageRun& run : results[i].stages) {
            StageTally& t = tally[static_cast<std::size_t>(run.stage)];
            ++t.reached;
            t.decided += run.decided ? 1 : 0;
            t.seconds += run.seconds;
            t.states += run.states;
        }
    }
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        const StageTally& t = tally[static_cast<std::size_t>(stage)];
        if (t.reached == 0) {
            continue;
        }
        std::fprintf(stderr,
                     "tollvane-solve: stage %d, %s: %u deal%s, %u decided, %.1f s (%.2f ms a deal), "
                     "%llu states\n",
                     stage + 1, StageName(stage).c_str(), t.reached, t.reached == 1 ? "" : "s", t.decided,
                     t.seconds, 1000 * t.seconds / t.reached, static_cast<unsigned long long>(t.states));
    }
}

// One deal of the table on its own clock, with one processor of the pool to begin with.
SeedResult SolveSeed(Solver& solver, const Position& deal, const TableRun& run, Budget& table,
                     ProcessorPool& pool) {
    RunningClock clock;
    DealProcessors processors(pool, clock, run.jobs == 1);
    processors.Take(1);
    Budget budget(table, BudgetLimits{0, run.options.maxSeconds, 0}, &clock);
    SeedResult out;
    try {
        SolveResult r = SolveEscalating(solver, deal, run.options, run.threads, budget, processors, &out.stages);
        out = SeedResult{r.verdict, r.limit, std::move(r.line), r.states, 0, r.bytes, std::move(out.stages)};
    } catch (const std::bad_alloc&) {
        out = SeedResult{Verdict::UNDECIDED, Stop::BYTES, {}, 0, 0, 0, std::move(out.stages)};
    }
    // The first stage's processor seconds and the wide stages' seconds of the clock.
    for (const StageRun& stage : out.stages) {
        out.seconds += stage.seconds;
    }
    return out;
}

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
    ProcessorPool pool(std::max(run.jobs, run.threads));

    auto worker = [&] {
        Solver solver;
        for (;;) {
            const std::uint32_t k = next.fetch_add(1);
            if (k >= toSolve) {
                return;
            }
            const std::uint32_t i = todo[k];
            results[i] = SolveSeed(solver, deals[i], run, table, pool);
            finished[i].store(true, std::memory_order_release);
            doneCount.fetch_add(1);
        }
    };
    const unsigned jobs = std::max(1u, std::min<unsigned>(run.jobs, toSolve));
    const double started = SteadyClock().Seconds();
    // The threads started do the work, or this one alone when the machine gave none.
    std::vector<std::thread> threads = StartThreads(jobs, [&worker](unsigned) { worker(); });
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
    const std::size_t used = std::max<std::size_t>(1, threads.size());
    JoinThreads(threads);
    if (showProgress) {
        std::fprintf(stderr, "\r%*s\r", 60, "");
    }
    if (unwritten) {
        return TABLE_UNWRITTEN;
    }
    PrintStages(results, todo);
    std::fputs(tally.Summary(run.rule, run.options.movable, run.first, run.last).c_str(), stdout);
    std::fprintf(stderr, "tollvane-solve: seeds %u..%u in %.1f s on %zu thread%s\n", run.first,
                 run.last, SteadyClock().Seconds() - started, used, used == 1 ? "" : "s");
    return faulty ? 4 : tally.Undecided() == 0 ? 0 : 2;
}

// Dealing on one thread (the deal uses the game's globals), solving on many, printing in order;
// every winning line is replayed through the game's own rules on the printing thread.
#include "solver/table_run.h"

#include "rules/position.h"
#include "solver/replay.h"
#include "solver/sources.h"
#include "solver/staged_solve.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The slot of one seed: written by the worker that solved it, then read by the printing thread
// once the seed's finished flag is set.
struct SeedResult {
    Verdict verdict;
    std::vector<BoardMove> line;
    std::uint64_t states;
    double seconds;
    std::size_t bytes;
};

// Processor time of the calling thread alone, so a deal's time does not grow when threads compete
// for cores. Both readings of a difference must come from the same thread.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Only differences between two readings mean anything; the steady clock is not moved by changes to
// the system time.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void PrintSeed(const TableRun& run, std::uint32_t seed, const SeedResult& r, std::uint32_t moves) {
    switch (r.verdict) {
    case Verdict::WINNABLE:
        std::printf("%u winnable %u", seed, moves);
        break;
    case Verdict::NOT_WINNABLE:
        std::printf("%u not-winnable", seed);
        break;
    case Verdict::UNDECIDED:
        std::printf("%u undecided", seed);
        break;
    }
    if (run.stats) {
        std::printf(" %llu %.6f %zu", static_cast<unsigned long long>(r.states), r.seconds,
                    r.bytes);
    }
    std::printf("\n");
}

}  // namespace

int RunTable(const TableRun& run) {
    const std::uint32_t count = run.last - run.first + 1;
    std::vector<Position> deals(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        deals[i] = DealtPosition(static_cast<std::uint16_t>(run.first + i), run.rule);
    }
    // Both vectors get their full size before a thread starts: workers write to their elements in
    // place, and atomics could not be moved by a later growth.
    std::vector<SeedResult> results(count);
    std::vector<std::atomic<bool>> finished(count);
    std::atomic<std::uint32_t> next{0};
    std::atomic<std::uint32_t> doneCount{0};

    auto worker = [&] {
        Solver solver;
        for (;;) {
            // Each index goes to exactly one worker. Every worker draws one index past the end
            // before it returns, so with 100 deals and 8 workers next ends at 108.
            const std::uint32_t i = next.fetch_add(1);
            if (i >= count) {
                return;
            }
            const double start = ThreadSeconds();
            SolveResult r = SolveInStages(solver, deals[i], run.options);
            results[i] = SeedResult{r.verdict, std::move(r.line), r.states, ThreadSeconds() - start,
                                    r.bytes};
            // The release store comes after the whole result is written and pairs with the acquire
            // load in the printing loop; set earlier, the flag could expose a half-written result.
            finished[i].store(true, std::memory_order_release);
            doneCount.fetch_add(1);
        }
    };
    // At least one worker and no more than there are deals: 8 jobs for 3 deals make 3 threads, 0
    // jobs make 1.
    const unsigned jobs = std::max(1u, std::min<unsigned>(run.jobs, count));
    std::vector<std::thread> threads;
    const double started = WallSeconds();
    for (unsigned j = 0; j < jobs; ++j) {
        threads.emplace_back(worker);
    }

    const bool showProgress = isatty(STDERR_FILENO) != 0;
    std::uint32_t printed = 0;
    std::uint32_t winnable = 0, lost = 0, undecided = 0, longest = 0;
    bool faulty = false;
    std::vector<PileMove> moves;
    double lastShown = 0;
    while (printed < count) {
        // Stops at the first unfinished seed, so output stays in seed order however the workers
        // finish; later results wait in their slots.
        while (printed < count && finished[printed].load(std::memory_order_acquire)) {
            SeedResult& r = results[printed];
            moves.clear();
            if (r.verdict == Verdict::WINNABLE) {
                // The game's rules have the last word on every line, here as for one deal.
                position = deals[printed];
                // A failed replay does not stop the run: the seed is still printed and counted,
                // and the fault shows in the exit status.
                if (!ReplayLine(r.line, run.options.movable, moves) || !IsGameWon()) {
                    std::fprintf(stderr, "tollvane-solve: internal error: the winning line of seed %u breaks the rules\n",
                                 run.first + printed);
                    faulty = true;
                }
                // Swapping with an empty vector gives the line's memory back at once, where clear
                // would keep it until the end of the run.
                std::vector<BoardMove>().swap(r.line);
            }
            PrintSeed(run, run.first + printed, r, static_cast<std::uint32_t>(moves.size()));
            winnable += r.verdict == Verdict::WINNABLE;
            lost += r.verdict == Verdict::NOT_WINNABLE;
            undecided += r.verdict == Verdict::UNDECIDED;
            if (r.verdict == Verdict::WINNABLE) {
                longest = std::max(longest, static_cast<std::uint32_t>(moves.size()));
            }
            ++printed;
        }
        std::fflush(stdout);
        const double now = WallSeconds();
        if (showProgress && now - lastShown > 0.5) {
            const std::uint32_t done = doneCount.load();
            // The floor on the elapsed time avoids a division by zero. With 200 of 1000 deals done
            // after 10 seconds, the rate is 20 and 40 seconds are left.
            const double rate = done / std::max(now - started, 1e-6);
            std::fprintf(stderr, "\r%u/%u deals, %.0f a second, %.0f s left   ", done, count,
                         rate, rate > 0 ? (count - done) / rate : 0.0);
            lastShown = now;
        }
        // Skipped once the last seed is printed, so the run does not end with an idle wait.
        if (printed < count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    for (std::thread& t : threads) {
        t.join();
    }
    if (showProgress) {
        // Pads an empty string to 60 blanks to wipe the progress line before the summary.
        std::fprintf(stderr, "\r%*s\r", 60, "");
    }
    std::printf("summary: rule %d, take-back %s, seeds %u..%u: %u winnable, %u not winnable, "
                "%u undecided, longest winning line %u moves, %.1f s on %u threads\n",
                run.rule, run.options.movable ? "on" : "off", run.first, run.last, winnable,
                lost, undecided, longest, WallSeconds() - started, jobs);
    // A line that broke the rules outranks undecided deals: 4 is returned even when 2 would apply.
    return faulty ? 4 : undecided == 0 ? 0 : 2;
}

// The limits of a solve hold: states, seconds and bytes, each within its stated overshoot,
// through the API (a scripted clock for the seconds) and through the command; a budget's
// shares never wrap; memory that runs out ends in an answer, never an abort.
#include "solver_support.h"

#include "solver/limits/budget.h"
#include "solver/command/sources.h"
#include "solver/strategy/escalation.h"
#include "solver/strategy/staged_solve.h"
#include "solver/search/beam_search.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lane & Row seed 2646 resists every search past a hundred million states, with and without
// take-back, and its relaxed games are won: every limit below is met long before any stage
// could end on its own.
const Position& HardDeal() {
    static const Position deal = DealtPosition(2646, 2);
    return deal;
}

// One expansion stores fewer new states than this; the search checks its limits before
// each expansion, so it stores fewer than this past a state limit.
constexpr std::uint64_t STATE_OVERSHOOT = 160;

// AddressSanitizer's shadow memory needs terabytes of address space, and counts as resident.
#if defined(__SANITIZE_ADDRESS__)
#define SOLVER_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVER_TESTS_SANITIZED 1
#endif
#endif
#ifdef SOLVER_TESTS_SANITIZED
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

// Each reading is a millisecond later than the one before.
class ScriptedClock final : public Clock {
public:
    double Seconds() const override {
        now_ += 0.001;
        return now_;
    }

private:
    mutable double now_ = 0;
};

TEST(Budget, SharesSpendFromTheWholeAndNeverWrap) {
    Budget whole(BudgetLimits{1000, 0, 0});
    {
        Budget quarter(whole, whole.PartOfStatesLeft(4, 77));
        EXPECT_EQ(quarter.StatesLeft(), 250u);
        // A share that overshoots its part leaves the whole with less, not with a wrap.
        EXPECT_FALSE(quarter.Spend(400));
        EXPECT_EQ(quarter.Reason(), Stop::STATES);
        EXPECT_EQ(quarter.StatesLeft(), 0u);
    }
    EXPECT_EQ(whole.States(), 400u);
    EXPECT_EQ(whole.StatesLeft(), 600u);
    EXPECT_EQ(whole.Reason(), Stop::NONE);
    EXPECT_FALSE(whole.Spend(700));
    EXPECT_EQ(whole.StatesLeft(), 0u);
    // Nothing left: a share made now may store nothing.
    Budget late(whole, whole.PartOfStatesLeft(4, 77));
    EXPECT_FALSE(late.Check());

    // Without a cap a part is the fallback, and a budget of its own spends apart.
    Budget open(BudgetLimits{});
    EXPECT_FALSE(open.Limited());
    EXPECT_EQ(open.PartOfStatesLeft(4, 77), 77u);
    Budget apart(open, BudgetLimits{10, 0, 0});
    EXPECT_FALSE(apart.Spend(10));
    EXPECT_EQ(open.States(), 0u);
    EXPECT_TRUE(open.Check());
}

TEST(Budget, OneStopEndsEveryUserBelowIt) {
    Budget table(BudgetLimits{0, 0, 1000});
    Budget deal(table, BudgetLimits{});
    Budget stage(deal, Budget::NO_LIMIT);
    Budget other(table, BudgetLimits{});
    {
        Budget::Holding a(other);
        Budget::Holding b(stage);
        EXPECT_TRUE(a.Hold(600));
        // The jobs share the bytes: what one holds, the other cannot.
        EXPECT_FALSE(b.Hold(500));
        EXPECT_EQ(b.Held(), 0u);
        // Memory ends the solve that asked, not only its stage, and not the other deal.
        EXPECT_EQ(stage.Reason(), Stop::BYTES);
        EXPECT_EQ(deal.Reason(), Stop::BYTES);
        EXPECT_EQ(other.Reason(), Stop::NONE);
        EXPECT_EQ(table.Reason(), Stop::NONE);
    }
    // Given back when the holders go.
    Budget fresh(table, BudgetLimits{});
    Budget::Holding c(fresh);
    EXPECT_TRUE(c.Hold(1000));
    // A proof found, or the run called off, reaches every budget under the one stopped.
    table.Halt(Stop::DONE);
    EXPECT_FALSE(fresh.Spend(0));
    EXPECT_EQ(fresh.Reason(), Stop::DONE);
}

TEST(Budget, ThreadsSharingItLoseNoSpendingAndAllStop) {
    // Four threads store states under shares of one budget until it is spent: every state
    // counted once, and none of them goes on past the whole's limit by more than its own
    // last spending.
    constexpr std::uint64_t LIMIT = 200000;
    Budget whole(BudgetLimits{LIMIT, 0, 0});
    std::atomic<std::uint64_t> stored{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            Budget share(whole, Budget::NO_LIMIT);
            while (true) {
                stored.fetch_add(3);
                if (!share.Spend(3)) {
                    break;
                }
            }
            EXPECT_EQ(share.Reason(), Stop::STATES);
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(whole.States(), stored.load());
    EXPECT_GE(whole.States(), LIMIT);
    EXPECT_LE(whole.States(), LIMIT + 4 * 3);
    EXPECT_EQ(whole.Reason(), Stop::STATES);
}

TEST(Limits, AStateLimitHoldsInEveryStage) {
    // From one state (the first look alone) to limits met in the short look, in the
    // whole search's first look and in its main order.
    const std::uint64_t limits[] = {1, 2, 3, 4, 5, 50, 1000, 20000, 25000, 100000, 400000};
    Solver solver;
    for (bool movable : {false, true}) {
        for (std::uint64_t limit : limits) {
            SolveOptions options;
            options.movable = movable;
            options.maxStates = limit;
            for (int way = 0; way < 3; ++way) {
                const bool staged = way == 1;
                const bool firstLooks = way != 2;
                Budget budget(LimitsOf(options));
                const SolveResult r = staged ? SolveInStages(solver, HardDeal(), options)
                                             : solver.Solve(HardDeal(), options, budget, firstLooks);
                const std::string what = std::to_string(limit) + (movable ? " take-back" : "") +
                                         (staged ? " staged" : "") + (firstLooks ? "" : " no first looks");
                EXPECT_EQ(r.verdict, Verdict::UNDECIDED) << what;
                EXPECT_EQ(r.limit, Stop::STATES) << what;
                EXPECT_GE(r.states, limit) << what;
                EXPECT_LT(r.states, limit + STATE_OVERSHOOT) << what;
            }
        }
    }
}

TEST(Limits, WithoutFirstLooksTheMainSearchHasTheWholeLimit) {
    // A small game lost with take-back whose main search stores some thousands of states:
    // with a limit a tenth above them, the first looks (each from the start) leave the main
    // search too few, and without them it walks the whole space.
    std::mt19937 random(7);
    Solver solver;
    SolveOptions options;
    options.movable = true;
    options.ranks = 5;
    options.columns = 3;
    const auto solve = [&](const Position& start, bool firstLooks) {
        Budget budget(LimitsOf(options));
        return solver.Solve(start, options, budget, firstLooks);
    };
    Position lost;
    std::uint64_t space = 0;
    for (int tries = 0; tries < 2000 && space < 2000; ++tries) {
        lost = RandomSmallPosition(random, options.ranks, options.columns);
        const SolveResult r = solve(lost, false);
        space = r.verdict == Verdict::NOT_WINNABLE ? r.states : 0;
    }
    ASSERT_GE(space, 2000u) << "no small game lost with take-back in so large a space";
    options.maxStates = space + space / 10;
    const SolveResult whole = solve(lost, false);
    EXPECT_EQ(whole.verdict, Verdict::NOT_WINNABLE);
    EXPECT_EQ(whole.states, space);
    const SolveResult looked = solve(lost, true);
    EXPECT_EQ(looked.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(looked.limit, Stop::STATES);
    // With no limit the first looks change no verdict.
    options.maxStates = 0;
    EXPECT_EQ(solve(lost, true).verdict, Verdict::NOT_WINNABLE);
}

TEST(Limits, ATimeLimitHoldsInEveryStage) {
    // On the scripted clock every reading is a millisecond; the solver reads it at the start
    // of each stage and every 256 expansions, so it stops within a few readings of its
    // limit: a stage that ran on past it would read the clock hundreds of times more.
    const double limits[] = {0.002, 0.02, 0.2, 1.0};
    Solver solver;
    for (bool movable : {false, true}) {
        for (double limit : limits) {
            ScriptedClock clock;
            const double start = clock.Seconds();
            Budget budget(BudgetLimits{0, limit, 0}, clock);
            SolveOptions options;
            options.movable = movable;
            const SolveResult r = SolveInStages(solver, HardDeal(), options, budget);
            const std::string what = std::to_string(limit) + (movable ? " take-back" : "");
            EXPECT_EQ(r.verdict, Verdict::UNDECIDED) << what;
            EXPECT_EQ(r.limit, Stop::SECONDS) << what;
            const double spent = clock.Seconds() - start;
            EXPECT_GE(spent, limit) << what;
            EXPECT_LE(spent, limit + 0.010) << what;
        }
    }
}

TEST(Limits, AMemoryLimitHoldsInEveryStage) {
    // From a limit the short look meets to ones the whole search meets.
    const std::size_t limits[] = {std::size_t{1} << 20, std::size_t{4} << 20, std::size_t{32} << 20};
    Solver solver;
    for (bool movable : {false, true}) {
        for (std::size_t limit : limits) {
            SolveOptions options;
            options.movable = movable;
            options.maxBytes = limit;
            const SolveResult r = SolveInStages(solver, HardDeal(), options);
            const std::string what = std::to_string(limit) + (movable ? " take-back" : "");
            EXPECT_EQ(r.verdict, Verdict::UNDECIDED) << what;
            EXPECT_EQ(r.limit, Stop::BYTES) << what;
            // Held at the end, within the limit; and not stopped at once: tables double, so
            // a quarter of the limit is the least they hold when the next doubling fails.
            EXPECT_LE(r.bytes, limit) << what;
            EXPECT_GE(r.bytes, limit / 8) << what;
        }
    }
}

// The bytes the C library has handed out and not had back, in its heaps and mapped blocks.
std::size_t AllocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(Limits, ASearchGivesBackWhatItStoredWhenItReturns) {
    if (SANITIZED) {
        GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
    }
    // The budget counts a search's bytes only while it runs; one solver serves a deal's
    // stages and the next deals, and what it kept after returning no budget would count
    // while the other searches and jobs filled the limit. A block or two may stay for the
    // next search.
    struct Case {
        const char* what;
        bool movable;
        bool inStages;
    };
    const Case cases[] = {{"best-first search", false, false},
                          {"best-first search with take-back", true, false},
                          {"the first stage", true, true}};
    constexpr std::size_t KEPT = std::size_t{2} << 20;
    for (const Case& c : cases) {
        Solver solver;
        SolveOptions options;
        options.movable = c.movable;
        options.maxStates = 800000;
        const std::size_t before = AllocatedBytes();
        const SolveResult r =
            c.inStages ? SolveInStages(solver, HardDeal(), options) : solver.Solve(HardDeal(), options);
        const std::size_t after = AllocatedBytes();
        EXPECT_EQ(r.limit, Stop::STATES) << c.what;
        EXPECT_GT(r.bytes, 4 * KEPT) << c.what;
        EXPECT_LT(after, before + KEPT) << c.what << ": held " << r.bytes << ", kept " << after - before;
    }
}

TEST(Limits, TheWinFindersMemoryIsWithinTheLimitToo) {
    // A beam of 2 000 positions a level holds more than 1 MiB.
    const Position start = DealtPosition(3, 2);
    FinderOptions wide;
    wide.runs = {{Weights{1, 3, 1, 2, 1, 0}, 2000}};
    const FinderResult unbounded = FindWin(start, wide);
    EXPECT_TRUE(unbounded.won);
    EXPECT_GT(unbounded.bytes, std::size_t{1} << 20);
    Budget budget(BudgetLimits{0, 0, std::size_t{1} << 20});
    const FinderResult r = FindWin(start, wide, budget);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.limit, Stop::BYTES);
    // What it held, not the growth it was refused.
    EXPECT_LE(r.bytes, std::size_t{1} << 20);
    EXPECT_GT(r.bytes, 0u);
}

TEST(Limits, TheCommandStopsSoonAfterItsTimeLimit) {
    // Bounds so wide that a busy machine never meets them: without its limit the command
    // runs on this deal until its memory is full.
    for (const char* arguments : {"--seed 2646 --rule 2 --max-seconds 0.5",
                                  "--seed 2646 --rule 2 --movable --max-seconds 0.5"}) {
        const auto began = std::chrono::steady_clock::now();
        const CommandResult r = RunSolver(arguments);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_EQ(r.out.rfind("undecided: the time limit was reached after ", 0), 0u) << r.out;
        EXPECT_GE(seconds, 0.5) << arguments;
        EXPECT_LT(seconds, 10.0) << arguments;
    }
}

TEST(Limits, TheCommandNamesTheLimitItReached) {
    struct Case {
        const char* arguments;
        const char* line;
    };
    const Case cases[] = {
        {"--max-states 1", "undecided: the state limit was reached after 1 state\n"},
        {"--max-states 3", "undecided: the state limit was reached after "},
        {"--max-seconds 0.3", "undecided: the time limit was reached after "},
        {"--max-memory 3M", "undecided: the memory limit was reached after "},
        {"--max-memory 3072K --movable", "undecided: the memory limit was reached after "},
    };
    for (const Case& c : cases) {
        const CommandResult r = RunSolver(std::string("--seed 2646 --rule 2 ") + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << c.arguments << ": " << r.out;
        EXPECT_EQ(r.err, "") << c.arguments;
    }
    // The states it names are within the limit's overshoot: met in the short look, and met
    // past it by four searches side by side, each on its part of the one limit, each of which
    // may overshoot its part by its last expansion. A search that ends sooner (the beam)
    // leaves its part unspent, but the short look and the best-first search's three quarters
    // are spent.
    struct Named {
        const char* arguments;
        unsigned long long limit;
        unsigned long long least;
        unsigned long long overshoot;
    };
    constexpr unsigned long long SPENT_ON_FOUR = 20000 + (60000 - 20000) * 3 / 4;
    const Named named[] = {{"--movable --max-states 5000", 5000, 5000, STATE_OVERSHOOT},
                           {"--max-states 60000 --threads 4", 60000, SPENT_ON_FOUR, 4 * STATE_OVERSHOOT},
                           {"--movable --max-states 60000 --threads 4", 60000, SPENT_ON_FOUR,
                            4 * STATE_OVERSHOOT}};
    for (const Named& n : named) {
        unsigned long long states = 0;
        const CommandResult r = RunSolver(std::string("--seed 2646 --rule 2 ") + n.arguments);
        ASSERT_EQ(std::sscanf(r.out.c_str(), "undecided: the state limit was reached after %llu", &states), 1)
            << n.arguments << ": " << r.out;
        EXPECT_GE(states, n.least) << n.arguments;
        EXPECT_LT(states, n.limit + n.overshoot) << n.arguments;
    }
}

TEST(Limits, TheCommandStaysWithinItsMemoryLimit) {
    if (SANITIZED) {
        GTEST_SKIP() << "the sanitizer's own memory would be counted";
    }
    // What the program holds without searching: its code, libraries and the deal.
    long base = 0;
    ASSERT_EQ(RunSolverMeasured({"--seed", "5", "--rule", "1"}, base).status, 1);
    // One search, and five side by side that hold their bytes within the one limit.
    for (const char* limit : {"16M", "64M"}) {
      for (const char* threads : {"1", "5"}) {
        long peak = 0;
        const CommandResult r = RunSolverMeasured(
            {"--seed", "2646", "--rule", "2", "--max-memory", limit, "--threads", threads}, peak);
        EXPECT_EQ(r.status, 2) << limit << r.out;
        EXPECT_NE(r.out.find("memory limit"), std::string::npos) << limit << r.out;
        std::size_t bytes = 0;
        ASSERT_TRUE(std::sscanf(limit, "%zuM", &bytes) == 1);
        // Within the limit above what it holds anyway, give or take the allocator's slack: its
        // own bookkeeping and the pages its small blocks leave part used, 2 MiB and a
        // sixteenth of the limit at most, and 1 MiB for each thread's own heap (the rounds run
        // SIDE_BY_SIDE searches whatever --threads says). The searches count every byte they
        // ask for.
        const long limitKiB = static_cast<long>(bytes) * 1024;
        EXPECT_LE(peak, base + limitKiB + 2048 + limitKiB / 16 + 1024 * static_cast<long>(SIDE_BY_SIDE))
            << limit << " on " << threads << " threads, base " << base;
      }
    }
}

TEST(Limits, MemoryThatRunsOutEndsInTheMemoryLine) {
    if (SANITIZED) {
        GTEST_SKIP() << "the sanitizer cannot start in so little address space";
    }
    // Address spaces of 8 to 14 MB: the machine's limit, met before the solver's own.
    for (long kib : {8192L, 11264L, 14336L}) {
        for (const char* arguments : {"--seed 2646 --rule 2", "--seed 2646 --rule 2 --movable"}) {
            const CommandResult r = RunSolverWithin(kib, arguments);
            EXPECT_EQ(r.status, 2) << kib << " KiB: " << arguments << "\n" << r.out << r.err;
            EXPECT_EQ(r.out.rfind("undecided: the memory limit was reached", 0), 0u)
                << kib << " KiB: " << r.out << r.err;
        }
        // The table too, when its threads cannot all start: every seed gets a line.
        const CommandResult table = RunSolverWithin(kib, "--table --rule 2 --first 2643 --last 2646 --jobs 4");
        EXPECT_EQ(table.status, 2) << kib << " KiB\n" << table.out << table.err;
        EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 5) << table.out;
        EXPECT_NE(table.out.find("2646 undecided memory\nsummary: "), std::string::npos)
            << kib << " KiB\n" << table.out;
    }
}

}  // namespace

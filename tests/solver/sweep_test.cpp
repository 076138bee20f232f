// The sweeps against the best-first search: the same verdicts, and for a loss the very same
// states, on any number of threads; their limits; and the sweep's place in the portfolio.
#include "solver/search/breadth_first_layers.h"
#include "solver/search/external_layers.h"
#include "solver/strategy/portfolio.h"
#include "solver/command/sources.h"
#include "solver/search/sweep.h"
#include "solver_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SweepFunction = SolveResult (*)(const Position&, const SolveOptions&, unsigned, Budget&);

SolveResult Sweep(const Position& from, const SolveOptions& options, unsigned threads,
                  SweepFunction sweep = SweepInParallel) {
    Budget budget(LimitsOf(options));
    return sweep(from, options, threads, budget);
}

SolveResult ByLayers(const Position& from, const SolveOptions& options, unsigned threads, Budget& budget) {
    return SweepByLayers(from, options, threads, budget);
}

// Every layer ahead set aside on disk after every level, and read back at its turn.
SolveResult ByLayersSpilling(const Position& from, const SolveOptions& options, unsigned threads, Budget& budget) {
    return SweepByLayers(from, options, threads, budget, 0);
}

// The walk on disk with sort buffers of a few dozen children and three runs merged at once,
// every file of more than a few dozen states on disk: most levels of a small game then make
// several runs, and merges of merges, each level's shared among the threads by key ranges.
SolveResult OnDiskInSmallRuns(const Position& from, const SolveOptions& options, unsigned threads, Budget& budget) {
    DiskWalkSettings small;
    small.sortBytes = 1024;
    small.fanIn = 3;
    small.inMemoryBytes = 4096;
    small.partRecords = 8;
    return WalkLayersOnDisk(from, options, threads, budget, small);
}

// The sweep and the sweep by layers, which hold to the same limits and the same counts.
struct Sweeper {
    const char* name;
    SweepFunction sweep;
    bool chains;    // follows take-back chains as the best-first search does
    bool holdsAll;  // holds every state at once
};
const Sweeper SWEEPERS[] = {{"sweep", SweepInParallel, true, true},
                            {"sweep by layers", ByLayers, false, false},
                            {"sweep by layers, spilling", ByLayersSpilling, false, false},
                            {"walk on disk", OnDiskInSmallRuns, false, false}};

// The sweepers' verdicts, lines and states against the best-first search's on small games.
void AgreeWithTheBestFirstSearchOnSmallGames(const std::vector<Sweeper>& sweepers) {
    // Small games, reduced with and without take-back, and plain without it (plain with
    // take-back, a space of millions where the best-first search wins in a few dozen states,
    // is the depth-first sweep's worst case, and too slow here). The best-first search's
    // first look exhausts a small lost game alone, so its states are the whole space; with
    // take-back it first exhausts the space without, then the one with. The sweep by layers
    // stores the positions inside chains, so it is held to the search that does.
    struct Sample {
        unsigned seed;
        int positions;
        int ranks;
        int columns;
    };
    const Sample samples[] = {{3, 60, 4, 3}, {4, 30, 5, 3}, {5, 30, 4, 4}};
    Solver solver;
    int won = 0, lost = 0;
    for (const Sample& s : samples) {
        std::mt19937 random(s.seed);
        for (int i = 0; i < s.positions; ++i) {
            const Position start = RandomSmallPosition(random, s.ranks, s.columns);
            for (bool reduced : {false, true}) {
                // With take-back, the sweep follows chains as the best-first search does
                // (take_back_chains.h), or stores the positions inside them where neither does.
                for (int way : {0, 1, 2}) {
                    const bool movable = way != 0;
                    const bool chains = way == 1;
                    if (movable && !reduced) {
                        continue;
                    }
                    SolveOptions options;
                    options.movable = movable;
                    options.ranks = s.ranks;
                    options.columns = s.columns;
                    options.reductions = reduced ? Reductions{} : PlainReductions();
                    options.reductions.takeBackChains = chains;
                    // The best-first search does not cut dead ends (dead_end_test.cpp holds
                    // the walks that do to the plain search).
                    options.reductions.deadEnds = false;
                    const SolveResult best = solver.Solve(start, options);
                    ASSERT_NE(best.verdict, Verdict::UNDECIDED);
                    (best.verdict == Verdict::WINNABLE ? won : lost) += 1;
                    for (const Sweeper& sweeper : sweepers) {
                        // By layers a small game makes a store for each layer it meets: a
                        // third of the positions, on fewer threads, keep the suite's time.
                        if ((chains && !sweeper.chains) || (!sweeper.holdsAll && i % 3 != 0)) {
                            continue;
                        }
                        for (unsigned threads : {1u, 3u, 8u}) {
                            if (!sweeper.holdsAll && threads == 8) {
                                continue;
                            }
                            const std::string what = std::string(sweeper.name) + ", sample " + std::to_string(s.seed) +
                                                     " position " + std::to_string(i) +
                                                     (reduced ? ", reduced" : ", plain") + (movable ? ", take-back" : "") +
                                                     (chains ? " in chains" : "") + ", " + std::to_string(threads) +
                                                     " threads";
                            const SolveResult r = Sweep(start, options, threads, sweeper.sweep);
                            EXPECT_EQ(r.verdict, best.verdict) << what;
                            if (r.verdict == Verdict::WINNABLE) {
                                EXPECT_TRUE(LineWins(start, r, movable, s.ranks)) << what;
                            } else if (r.verdict == Verdict::NOT_WINNABLE) {
                                std::uint64_t states = r.states;
                                if (movable) {
                                    SolveOptions without = options;
                                    without.movable = false;
                                    states += Sweep(start, without, threads, sweeper.sweep).states;
                                }
                                EXPECT_EQ(states, best.states) << what;
                            }
                        }
                    }
                }
            }
        }
    }
    // Both verdicts must have been met for the comparison to say anything.
    EXPECT_GT(won, 20);
    EXPECT_GT(lost, 20);
}

TEST(Sweep, AgreesWithTheBestFirstSearchOnSmallGamesOnAnyThreads) {
    AgreeWithTheBestFirstSearchOnSmallGames({SWEEPERS[0]});
}

TEST(WalkOnDisk, AgreesWithTheBestFirstSearchOnSmallGamesOnAnyThreads) {
    AgreeWithTheBestFirstSearchOnSmallGames({SWEEPERS[3]});
}

// Apart from the sweep's: a small game by layers makes a store for each of its layers, too
// slow for the thread checker's run of Sweep.*, which has Lane & Row 62 by layers instead.
TEST(SweepByLayers, AgreesWithTheBestFirstSearchOnSmallGamesOnAnyThreads) {
    AgreeWithTheBestFirstSearchOnSmallGames({SWEEPERS[1], SWEEPERS[2]});
}

TEST(Sweep, ExhaustsALostDealToTheSameStatesOnAnyThreads) {
    // Lane & Row 62 is lost; the best-first search stores 247 474 states exhausting it
    // (docs/winnability.md), and so must either sweep, with and without take-back (whose
    // chains store no fewer here). Its levels by layers hold up to tens of thousands.
    for (const Sweeper& sweeper : SWEEPERS) {
        for (bool movable : {false, true}) {
            for (unsigned threads : {1u, 2u, 6u}) {
                SolveOptions options = WithoutDeadEnds();
                options.movable = movable;
                const SolveResult r = Sweep(DealtPosition(62, 2), options, threads, sweeper.sweep);
                const std::string what = std::string(sweeper.name) + ", " + std::to_string(threads) + " threads" +
                                         (movable ? ", take-back" : "");
                EXPECT_EQ(r.verdict, Verdict::NOT_WINNABLE) << what;
                EXPECT_EQ(r.states, 247474u) << what;
                if (sweeper.holdsAll) {
                    // It holds every state (by layers, the last levels alone).
                    EXPECT_GT(r.bytes, r.states * 24) << "the records alone take 24 bytes a state";
                }
            }
        }
    }
}

TEST(Sweep, AWinComesWithALineTheRulesPlay) {
    const Position start = DealtPosition(1, 1);
    const SolveResult r = Sweep(start, SolveOptions{}, 4);
    ASSERT_EQ(r.verdict, Verdict::WINNABLE);
    EXPECT_TRUE(LineWins(start, r, false));
}

TEST(Sweep, UnderAStateLimitDecidesOnlyWhenTheWholeSpaceFits) {
    // Won small games: under a limit with room for the whole space either sweep says so on
    // any threads, storing every state of it; with room for half it never does, however soon
    // it met the win. (Real deals that are won have spaces of tens of millions.)
    SolveOptions options;
    options.ranks = 5;
    options.columns = 4;
    options.movable = true;
    std::vector<Position> games;
    std::mt19937 random(7);
    while (games.size() < 5) {
        const Position start = RandomSmallPosition(random, 5, 4);
        // Spaces large enough for a limit to cut, small enough to walk many times (chains store
        // fewer states, so each sweeper's space is as large): under this limit the sweep wins
        // only where the whole space fits.
        options.maxStates = 60000;
        const SolveResult whole = Sweep(start, options, 1);
        if (whole.verdict == Verdict::WINNABLE && whole.states >= 2000) {
            games.push_back(start);
        }
    }
    // Under a state limit the sweep by layers sets nothing aside, so it spills here never.
    for (const Sweeper& sweeper : {SWEEPERS[0], SWEEPERS[1]}) {
        for (const Position& start : games) {
            options.maxStates = 100000000;
            const SolveResult whole = Sweep(start, options, 1, sweeper.sweep);
            ASSERT_EQ(whole.verdict, Verdict::WINNABLE) << sweeper.name;
            for (unsigned threads : {1u, 4u}) {
                const std::string what = std::string(sweeper.name) + ", " + std::to_string(threads) + " threads";
                options.maxStates = whole.states + 1;
                const SolveResult fits = Sweep(start, options, threads, sweeper.sweep);
                EXPECT_EQ(fits.verdict, Verdict::WINNABLE) << what;
                EXPECT_EQ(fits.states, whole.states) << what;
                EXPECT_TRUE(LineWins(start, fits, true, 5)) << what;
                options.maxStates = whole.states / 2;
                const SolveResult cut = Sweep(start, options, threads, sweeper.sweep);
                EXPECT_EQ(cut.verdict, Verdict::UNDECIDED) << what;
                EXPECT_EQ(cut.limit, Stop::STATES) << what;
                EXPECT_TRUE(cut.line.empty()) << what;
                // Each thread tells the budget every 256 states, and an expansion adds at most
                // MAX_BOARD_MOVES more.
                EXPECT_LE(cut.states, options.maxStates + threads * (256 + MAX_BOARD_MOVES)) << what;
            }
        }
    }
}

TEST(Sweep, StopsAtTheMemoryLimitAndAtAProofElsewhere) {
    // Lane & Row 36 is lost far past 24 MiB, even a layer at a time in memory (but for its dead
    // ends; the walk on disk holds only its buffers: its memory limit is tested with it).
    for (const Sweeper& sweeper : {SWEEPERS[0], SWEEPERS[1], SWEEPERS[2]}) {
        Budget tight(BudgetLimits{0, 0, std::size_t{24} << 20});
        const SolveResult r = sweeper.sweep(DealtPosition(36, 2), WithoutDeadEnds(), 4, tight);
        EXPECT_EQ(r.verdict, Verdict::UNDECIDED) << sweeper.name;
        EXPECT_EQ(r.limit, Stop::BYTES) << sweeper.name;
        // By layers what a refused look at the limit measured counts too: up to a store's
        // parts, made just before it, and the states since the look before.
        EXPECT_LE(r.bytes, std::size_t{26} << 20) << sweeper.name;
    }
    for (const Sweeper& sweeper : SWEEPERS) {
        Budget halted(BudgetLimits{});
        halted.Halt(Stop::DONE);
        const SolveResult ended = sweeper.sweep(DealtPosition(36, 2), SolveOptions{}, 4, halted);
        EXPECT_EQ(ended.verdict, Verdict::UNDECIDED) << sweeper.name;
        EXPECT_EQ(ended.limit, Stop::DONE) << sweeper.name;
    }
}

TEST(Portfolio, SweepsOnTheThreadsTheOtherSearchesLeave) {
    Solver solver;
    const Position start = DealtPosition(62, 2);
    // The searches refer to the options: they must outlive them.
    const SolveOptions rules;
    // Seven searches, the relaxed games among them, then the sweep.
    EXPECT_EQ(PortfolioSearches(solver, start, rules, SWEEP_FROM - 1).size(), 7u);
    const auto searches = PortfolioSearches(solver, start, rules, SWEEP_FROM + 2);
    EXPECT_EQ(searches.size(), 8u);
    // Its shares add up to no more than what is left; the sweep has half of it.
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < searches.size(); ++i) {
        total += PortfolioShare(i, searches.size(), 1000000, true);
    }
    EXPECT_LE(total, 1000000u);
    EXPECT_EQ(PortfolioShare(searches.size() - 1, searches.size(), 1000000, true), 500000u);
    // The sweep alone, on its three threads, proves the loss the portfolio reports.
    Budget alone(BudgetLimits{});
    EXPECT_EQ(searches.back()(alone).verdict, Verdict::NOT_WINNABLE);
    EXPECT_EQ(SolvePortfolio(solver, start, rules, SWEEP_FROM + 2).verdict, Verdict::NOT_WINNABLE);
}

TEST(Sweep, WalksTheStatesOfTheMainSearchAlone) {
    // Lane & Row 50651 is lost with take-back, whose chains the sweep follows: it walks the
    // very states of the main search without its first looks, and with a tenth fewer decides
    // nothing.
    Solver solver;
    const Position start = DealtPosition(50651, 2);
    SolveOptions options;
    options.movable = true;
    Budget unlimited(BudgetLimits{});
    const SolveResult main = solver.Solve(start, options, unlimited, false);
    ASSERT_EQ(main.verdict, Verdict::NOT_WINNABLE);
    const auto sweep = [&](std::uint64_t states, unsigned threads) {
        Budget budget(BudgetLimits{states, 0, 0});
        return SweepInParallel(start, options, threads, budget);
    };
    for (unsigned threads : {1u, 3u}) {
        const SolveResult whole = sweep(0, threads);
        EXPECT_EQ(whole.verdict, Verdict::NOT_WINNABLE) << threads << " threads";
        EXPECT_EQ(whole.states, main.states) << threads << " threads";
        EXPECT_EQ(sweep(main.states + 1, threads).verdict, Verdict::NOT_WINNABLE);
        const SolveResult cut = sweep(main.states - main.states / 10, threads);
        EXPECT_EQ(cut.verdict, Verdict::UNDECIDED) << threads << " threads";
        EXPECT_EQ(cut.limit, Stop::STATES) << threads << " threads";
    }
}

}  // namespace

// The sweep against the best-first search: the same verdicts, and for a loss the very same
// states, on any number of threads; its limits; and its place in the portfolio.
#include "solver/portfolio.h"
#include "solver/sources.h"
#include "solver/sweep.h"
#include "solver_support.h"

#include <gtest/gtest.h>

namespace {

SolveResult Sweep(const Position& from, const SolveOptions& options, unsigned threads) {
    Budget budget(LimitsOf(options));
    return SweepInParallel(from, options, threads, budget);
}

TEST(Sweep, AgreesWithTheBestFirstSearchOnSmallGamesOnAnyThreads) {
    // Small games, reduced with and without take-back, and plain without it (plain with
    // take-back, a space of millions where the best-first search wins in a few dozen states,
    // is the depth-first sweep's worst case, and too slow here). The best-first search's
    // first look exhausts a small lost game alone, so its states are the whole space; with
    // take-back it first exhausts the space without, then the one with.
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
                    const SolveResult best = solver.Solve(start, options);
                    ASSERT_NE(best.verdict, Verdict::UNDECIDED);
                    (best.verdict == Verdict::WINNABLE ? won : lost) += 1;
                    for (unsigned threads : {1u, 3u, 8u}) {
                        const std::string what = "sample " + std::to_string(s.seed) + " position " +
                                                 std::to_string(i) + (reduced ? ", reduced" : ", plain") +
                                                 (movable ? ", take-back" : "") + (chains ? " in chains" : "") +
                                                 ", " + std::to_string(threads) + " threads";
                        const SolveResult r = Sweep(start, options, threads);
                        EXPECT_EQ(r.verdict, best.verdict) << what;
                        if (r.verdict == Verdict::WINNABLE) {
                            EXPECT_TRUE(LineWins(start, r, movable, s.ranks)) << what;
                        } else if (r.verdict == Verdict::NOT_WINNABLE) {
                            std::uint64_t states = r.states;
                            if (movable) {
                                SolveOptions without = options;
                                without.movable = false;
                                states += Sweep(start, without, threads).states;
                            }
                            EXPECT_EQ(states, best.states) << what;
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

TEST(Sweep, ExhaustsALostDealToTheSameStatesOnAnyThreads) {
    // Lane & Row 62 is lost; the best-first search stores 247 474 states exhausting it
    // (docs/winnability.md), and so must the sweep, with and without take-back.
    for (bool movable : {false, true}) {
        for (unsigned threads : {1u, 2u, 6u}) {
            SolveOptions options;
            options.movable = movable;
            const SolveResult r = Sweep(DealtPosition(62, 2), options, threads);
            EXPECT_EQ(r.verdict, Verdict::NOT_WINNABLE) << threads << " threads";
            EXPECT_EQ(r.states, 247474u) << threads << " threads" << (movable ? ", take-back" : "");
            EXPECT_GT(r.bytes, r.states * 24) << "the records alone take 24 bytes a state";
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
    // Won small games: under a limit with room for the whole space the sweep says so on any
    // threads, storing every state of it; with room for half it never does, however soon it
    // met the win. (Real deals that are won have spaces of tens of millions.)
    std::mt19937 random(7);
    int checked = 0;
    while (checked < 5) {
        const Position start = RandomSmallPosition(random, 5, 4);
        SolveOptions options;
        options.ranks = 5;
        options.columns = 4;
        options.movable = true;
        options.maxStates = 100000000;
        const SolveResult whole = Sweep(start, options, 1);
        if (whole.verdict != Verdict::WINNABLE || whole.states < 2000) {
            continue;
        }
        ++checked;
        for (unsigned threads : {1u, 4u}) {
            options.maxStates = whole.states + 1;
            const SolveResult fits = Sweep(start, options, threads);
            EXPECT_EQ(fits.verdict, Verdict::WINNABLE) << threads << " threads";
            EXPECT_EQ(fits.states, whole.states) << threads << " threads";
            EXPECT_TRUE(LineWins(start, fits, true, 5));
            options.maxStates = whole.states / 2;
            const SolveResult cut = Sweep(start, options, threads);
            EXPECT_EQ(cut.verdict, Verdict::UNDECIDED) << threads << " threads";
            EXPECT_EQ(cut.limit, Stop::STATES);
            EXPECT_TRUE(cut.line.empty());
            // Each thread tells the budget every 256 states, and an expansion adds at most
            // MAX_BOARD_MOVES more.
            EXPECT_LE(cut.states, options.maxStates + threads * (256 + MAX_BOARD_MOVES));
        }
    }
}

TEST(Sweep, StopsAtTheMemoryLimitAndAtAProofElsewhere) {
    // Lane & Row 36 is lost far past 24 MiB.
    Budget tight(BudgetLimits{0, 0, std::size_t{24} << 20});
    const SolveResult r = SweepInParallel(DealtPosition(36, 2), SolveOptions{}, 4, tight);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::BYTES);
    EXPECT_LE(r.bytes, std::size_t{24} << 20);

    Budget halted(BudgetLimits{});
    halted.Halt(Stop::DONE);
    const SolveResult ended = SweepInParallel(DealtPosition(36, 2), SolveOptions{}, 4, halted);
    EXPECT_EQ(ended.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(ended.limit, Stop::DONE);
}

TEST(Portfolio, SweepsOnTheThreadsTheOtherSearchesLeave) {
    Solver solver;
    const Position start = DealtPosition(62, 2);
    // The searches refer to the options: they must outlive them.
    const SolveOptions rules;
    // Seven searches, the looser games among them, then the sweep.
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

TEST(Portfolio, TheSweepAloneHasTheWholeBudget) {
    // Lane & Row 50651 is lost with take-back, whose chains the sweep follows: alone, it walks
    // the very states of the main search alone, and with a tenth fewer decides nothing.
    Solver solver;
    const Position start = DealtPosition(50651, 2);
    SolveOptions options;
    options.movable = true;
    options.firstLooks = false;
    const SolveResult main = solver.Solve(start, options);
    ASSERT_EQ(main.verdict, Verdict::NOT_WINNABLE);
    options.sweepAlone = true;
    for (unsigned threads : {1u, 3u}) {
        options.maxStates = 0;
        const SolveResult whole = SolvePortfolio(solver, start, options, threads);
        EXPECT_EQ(whole.verdict, Verdict::NOT_WINNABLE) << threads << " threads";
        EXPECT_EQ(whole.states, main.states) << threads << " threads";
        options.maxStates = main.states + 1;
        EXPECT_EQ(SolvePortfolio(solver, start, options, threads).verdict, Verdict::NOT_WINNABLE);
        options.maxStates = main.states - main.states / 10;
        const SolveResult cut = SolvePortfolio(solver, start, options, threads);
        EXPECT_EQ(cut.verdict, Verdict::UNDECIDED) << threads << " threads";
        EXPECT_EQ(cut.limit, Stop::STATES) << threads << " threads";
    }
}

}  // namespace

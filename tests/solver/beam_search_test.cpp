// The quick win finder and the solver in stages: lines on deals the best-first search leaves
// undecided at the table's limit, replayed by the rules; and no verdict the search would not
// give.
#include "solver_support.h"

#include "solver/strategy/portfolio.h"
#include "solver/command/sources.h"
#include "solver/strategy/staged_solve.h"
#include "solver/search/beam_search.h"

#include <gtest/gtest.h>

namespace {

struct HardDeal {
    int rule;
    std::uint16_t seed;
};

// Undecided at 300 000 states by the search alone; the search without a limit wins each, in
// hundreds of thousands to millions of states.
constexpr HardDeal HARD_DEALS[] = {{1, 7}, {1, 21}, {1, 62}, {2, 2}, {2, 3}};

SolveResult AsResult(const FinderResult& found) {
    SolveResult r;
    r.verdict = found.won ? Verdict::WINNABLE : Verdict::UNDECIDED;
    r.line = found.line;
    return r;
}

TEST(WinFinder, WinsHardDealsWithLinesTheRulesAccept) {
    for (const HardDeal& deal : HARD_DEALS) {
        const Position start = DealtPosition(deal.seed, deal.rule);
        const FinderResult found = FindWin(start, FinderOptions{});
        EXPECT_TRUE(LineWins(start, AsResult(found), false))
            << "rule " << deal.rule << " seed " << deal.seed;
        EXPECT_LE(found.expanded, FinderOptions{}.maxExpanded);
    }
}

TEST(WinFinder, SharedRunsLeaveTheWiderBeamsRoom) {
    // Harbour 31457: the 200-wide beam wanders past two million positions without a win, and
    // the 2000-wide one wins after about 106 000. From one pool the narrow beam spends it
    // all; with the runs sharing it, the wider one has its part and wins.
    const Position start = DealtPosition(31457, 0);
    FinderOptions options;
    options.maxExpanded = 400000;
    const FinderResult pooled = FindWin(start, options);
    EXPECT_FALSE(pooled.won);
    EXPECT_EQ(pooled.limit, Stop::STATES);
    options.shareRuns = true;
    const FinderResult shared = FindWin(start, options);
    EXPECT_TRUE(LineWins(start, AsResult(shared), false));
    EXPECT_LE(shared.expanded, options.maxExpanded);
}

TEST(WinFinder, GivesTheSameLineEveryTime) {
    const Position start = DealtPosition(HARD_DEALS[0].seed, HARD_DEALS[0].rule);
    const FinderResult a = FindWin(start, FinderOptions{});
    const FinderResult b = FindWin(start, FinderOptions{});
    ASSERT_TRUE(a.won);
    ASSERT_EQ(a.line.size(), b.line.size());
    for (std::size_t i = 0; i < a.line.size(); ++i) {
        EXPECT_EQ(a.line[i].card, b.line[i].card) << "move " << i;
        EXPECT_EQ(a.line[i].to, b.line[i].to) << "move " << i;
    }
}

TEST(WinFinder, NeverTakesACardBack) {
    // Won only by taking the five of spades back: the finder must come back empty-handed.
    EXPECT_FALSE(FindWin(WonOnlyWithTakeBack(), FinderOptions{}).won);
}

TEST(SolveInStages, WinsWhereTheSearchAloneStopsAndLosesWhereItLoses) {
    Solver solver;
    SolveOptions options;
    options.maxStates = 320000;
    // The finder's win stands with take-back too: it never needs one.
    const Position start = DealtPosition(HARD_DEALS[0].seed, HARD_DEALS[0].rule);
    for (bool movable : {false, true}) {
        options.movable = movable;
        EXPECT_TRUE(LineWins(start, SolveInStages(solver, start, options), movable))
            << (movable ? "with take-back" : "without");
    }
    // Lost deals stay lost, and the loss comes from the search: Lane & Row seed 1 is lost
    // within the short look, Tollvane seed 58 only after it, past the finder, in some 50 000
    // states in all.
    options.movable = false;
    EXPECT_EQ(SolveInStages(solver, DealtPosition(1, 2), options).verdict, Verdict::NOT_WINNABLE);
    const SolveResult late = SolveInStages(solver, DealtPosition(58, 1), options);
    EXPECT_EQ(late.verdict, Verdict::NOT_WINNABLE);
    EXPECT_GT(late.states, SHORT_LOOK_STATES);
    options.movable = true;
    EXPECT_EQ(SolveInStages(solver, WonOnlyWithTakeBack(), options).verdict, Verdict::WINNABLE);
    options.movable = false;
    EXPECT_EQ(SolveInStages(solver, WonOnlyWithTakeBack(), options).verdict,
              Verdict::NOT_WINNABLE);
}

TEST(SolveInStages, TheOptionsBeamReplacesTheFindersRuns) {
    // Tollvane 74: the finder's runs, narrow first from one pool of 200 000 positions, miss
    // it, and so do the searches within 40 000 states; one beam 20 000 wide wins it in 3
    // million positions, in the stages and beside the other searches alike.
    const Position start = DealtPosition(74, 1);
    SolveOptions options;
    options.maxStates = 40000;
    SearchPlan plan;
    plan.relaxation = false;
    for (unsigned threads : {1u, 4u}) {
        Solver solver;
        plan.beamWidth = 0;
        plan.beamPositions = 0;
        EXPECT_EQ(SolvePortfolio(solver, start, options, threads, plan).verdict, Verdict::UNDECIDED) << threads;
        plan.beamWidth = 20000;
        plan.beamPositions = 3000000;
        const SolveResult won = SolvePortfolio(solver, start, options, threads, plan);
        EXPECT_TRUE(LineWins(start, won, false)) << threads;
        // The beam's memory is the deal's too: a level of it holds 20 000 boards.
        EXPECT_GE(won.bytes, 20000 * sizeof(Board)) << threads;
    }
}

}  // namespace

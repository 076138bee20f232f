// The strategy: each stage decides what the ones before it left, always with the verdict of
// the plain search, and the stages together keep to the deal's limits.
#include "solver_support.h"

#include "solver/command/sources.h"
#include "solver/strategy/escalation.h"
#include "solver/strategy/staged_solve.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(Escalation, EveryStageDecidesWhatTheOnesBeforeLeftWithThePlainVerdict) {
    // Small games on a ladder of tiny stages: the first stage 20 states, two rounds side by
    // side of 60 and 240, the sweep 400 states of its own, the sweep by layers 1 000, then
    // the walk on disk with no limit. The spaces of these games run from a handful of states
    // to thousands, so each stage has deals that the ones before it left.
    Ladder ladder;
    ladder.firstStage = 20;
    ladder.firstRound = 60;
    ladder.growth = 4;
    ladder.rounds = 2;
    ladder.sweepStates = 400;
    ladder.layeredStates = 1000;
    std::mt19937 random(34);
    Solver solver;
    std::vector<int> decidedAt(STAGE_COUNT);
    for (int i = 0; i < 240; ++i) {
        const int ranks = 5 + i % 2;
        const int columns = i % 4 == 0 ? 4 : 3;
        const Position start = RandomSmallPosition(random, ranks, columns);
        for (bool movable : {false, true}) {
            SolveOptions options;
            options.movable = movable;
            options.ranks = ranks;
            options.columns = columns;
            SolveOptions plain = options;
            plain.reductions = PlainReductions();
            const Verdict expected = solver.Solve(start, plain).verdict;
            ASSERT_NE(expected, Verdict::UNDECIDED);
            std::vector<StageRun> log;
            const SolveResult r = SolveEscalating(solver, start, options, 3, &log, ladder);
            const std::string where = "position " + std::to_string(i) + (movable ? ", take-back" : "");
            ASSERT_EQ(r.verdict, expected) << where;
            if (r.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, r, movable, ranks)) << where;
            }
            // Only the last stage run decides; the stages come in their order.
            ASSERT_FALSE(log.empty()) << where;
            std::uint64_t states = 0;
            for (std::size_t s = 0; s < log.size(); ++s) {
                EXPECT_EQ(log[s].decided, s + 1 == log.size()) << where << ", stage " << log[s].stage;
                if (s > 0) {
                    EXPECT_GT(log[s].stage, log[s - 1].stage) << where;
                }
                states += log[s].states;
            }
            EXPECT_EQ(r.states, states) << where;
            ++decidedAt[static_cast<std::size_t>(log.back().stage)];
        }
    }
    for (int stage : {0, 1, 2, SWEEP_STAGE, LAYERED_STAGE, DISK_STAGE}) {
        EXPECT_GT(decidedAt[static_cast<std::size_t>(stage)], 0) << StageName(stage);
    }
}

TEST(Escalation, ADealTheFirstStageLeavesIsWonSideBySide) {
    // Lane & Row 49809: the first stage alone leaves it at its 320 000 states; the first
    // round side by side wins it within a few hundred thousand more.
    const Position start = DealtPosition(49809, 2);
    Solver solver;
    SolveOptions first;
    first.maxStates = FIRST_STAGE_STATES;
    EXPECT_EQ(SolveInStages(solver, start, first).verdict, Verdict::UNDECIDED);
    std::vector<StageRun> log;
    const SolveResult r = SolveEscalating(solver, start, SolveOptions{}, 4, &log);
    ASSERT_TRUE(LineWins(start, r, false));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].decided);
    EXPECT_EQ(log[1].stage, 1);
    EXPECT_TRUE(log[1].decided);
}

TEST(Escalation, TheStatesOfAllStagesKeepToTheDealsLimit) {
    // The same deal under a limit that the first stage and a small part of the first round
    // spend:
    // undecided at the state limit, every stage's states counted.
    const Position start = DealtPosition(49809, 2);
    Solver solver;
    SolveOptions options;
    options.maxStates = FIRST_STAGE_STATES + 20000;
    std::vector<StageRun> log;
    const SolveResult r = SolveEscalating(solver, start, options, 4, &log);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::STATES);
    EXPECT_GE(r.states, options.maxStates);
    // Each search stops within a few expansions of its part.
    EXPECT_LT(r.states, options.maxStates + 8 * 1000);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_GE(log[0].states, FIRST_STAGE_STATES);
    EXPECT_LT(log[0].states, FIRST_STAGE_STATES + 1000);
}

}  // namespace

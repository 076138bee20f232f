// The solver on whole positions: hand-made ones, and sampled deals of every rule against
// the committed table of verdicts, every win replayed by the rules.
#include "solver_support.h"

#include "solver/sources.h"
#include "solver/staged_solve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

TEST(HandMadePositions, LostWithoutTakeBackAndWonWithIt) {
    const Position start = WonOnlyWithTakeBack();
    Solver solver;
    SolveOptions options;
    const SolveResult lost = solver.Solve(start, options);
    EXPECT_EQ(lost.verdict, Verdict::NOT_WINNABLE);
    // No card can move at all: the only state is the first one.
    EXPECT_EQ(lost.states, 1u);

    options.movable = true;
    const SolveResult won = solver.Solve(start, options);
    ASSERT_EQ(won.verdict, Verdict::WINNABLE);
    EXPECT_TRUE(LineWins(start, won, true));
    EXPECT_EQ(won.line.front().card, 4) << "the five of spades comes down first";
}

TEST(HandMadePositions, LostAfterEveryTakeBackIsTried) {
    // The same position with the king and the four of clubs changed round: the king now
    // covers the three, and the five of spades can come down, but nothing comes of it.
    Position start = WonOnlyWithTakeBack();
    std::swap(start.columns[0][1], start.columns[2][1]);
    Solver solver;
    SolveOptions options;
    options.movable = true;
    const SolveResult lost = solver.Solve(start, options);
    EXPECT_EQ(lost.verdict, Verdict::NOT_WINNABLE);
    EXPECT_GT(lost.states, 1u);
    options.reductions = Reductions{false, false, false, false, false};
    EXPECT_EQ(solver.Solve(start, options).verdict, Verdict::NOT_WINNABLE);
}

TEST(HandMadePositions, APositionThatLacksACardIsNeverWon) {
    Position start = WonOnlyWithTakeBack();
    start.columns[7][3] = NO_CARD;  // the ten of clubs is gone
    Solver solver;
    SolveOptions options;
    options.movable = true;
    EXPECT_EQ(solver.Solve(start, options).verdict, Verdict::NOT_WINNABLE);
}

TEST(HandMadePositions, AWonPositionNeedsNoMove) {
    Position start = WonOnlyWithTakeBack();
    for (auto& column : start.columns) {
        std::fill(std::begin(column), std::end(column), NO_CARD);
    }
    for (int f = 0; f < FOUNDATION_COUNT; ++f) {
        start.foundationTops[f] = static_cast<Card>(f * RANK_COUNT + KING_RANK);
    }
    Solver solver;
    const SolveResult won = solver.Solve(start, SolveOptions{});
    EXPECT_EQ(won.verdict, Verdict::WINNABLE);
    EXPECT_TRUE(won.line.empty());
}

TEST(Limits, AStateLimitLeavesTheDealUndecided) {
    // Seed 3 under Lane & Row takes thousands of states.
    Solver solver;
    SolveOptions options;
    options.maxStates = 100;
    const SolveResult r = solver.Solve(DealtPosition(3, 2), options);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_GE(r.states, 100u);
    EXPECT_TRUE(r.line.empty());
}

// The committed table: per row, one bitset of winnable seeds and one of seeds proved not
// winnable, 8 KiB each; a seed in neither was left undecided at the table's state limit.
struct TableRow {
    int rule;
    bool movable;
};

std::vector<std::uint8_t> ReadBits(const std::string& name) {
    std::ifstream in(std::string(WINNABILITY_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Bit(const std::vector<std::uint8_t>& bits, unsigned seed) {
    return (bits[seed / 8] >> (seed % 8) & 1) != 0;
}

// The limit the table was made with: 300 000 states for the whole search after the 20 000 of
// the short look, which the limit of a whole solve now counts too. The search is
// deterministic, so the same limit gives the same verdict, undecided included.
constexpr std::uint64_t TABLE_STATE_LIMIT = 320000;

TEST(CommittedTable, SampledSeedsGiveTheRecordedVerdicts) {
    const TableRow rows[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};
    std::mt19937 random(2024);
    std::uniform_int_distribution<unsigned> anySeed(0, 65535);
    Solver solver;
    for (const TableRow& row : rows) {
        const std::string stem =
            "rule" + std::to_string(row.rule) + (row.movable ? "-movable" : "");
        const auto winnable = ReadBits(stem + ".won");
        const auto lost = ReadBits(stem + ".lost");
        ASSERT_EQ(winnable.size(), 8192u) << stem;
        ASSERT_EQ(lost.size(), 8192u) << stem;
        for (int i = 0; i < 6; ++i) {
            const unsigned seed = anySeed(random);
            const Position start = DealtPosition(static_cast<std::uint16_t>(seed), row.rule);
            SolveOptions options;
            options.movable = row.movable;
            options.maxStates = TABLE_STATE_LIMIT;
            const SolveResult r = SolveInStages(solver, start, options);
            const Verdict recorded = Bit(winnable, seed) ? Verdict::WINNABLE
                                     : Bit(lost, seed)   ? Verdict::NOT_WINNABLE
                                                         : Verdict::UNDECIDED;
            EXPECT_EQ(r.verdict, recorded) << stem << " seed " << seed;
            if (r.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, r, row.movable)) << stem << " seed " << seed;
            }
        }
    }
}

}  // namespace

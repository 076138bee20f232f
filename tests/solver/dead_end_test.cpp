// The dead-end test against the plain search: every state it calls lost, on walks through
// small games, is lost; in the relaxed game that keeps every suit, with room for its whole
// space, it calls lost exactly what the plain search loses. The sweep by layers that cuts the
// dead ends gives the plain search's verdicts, with lines the rules play, storing fewer states.
#include "solver_support.h"

#include "solver/command/sources.h"
#include "solver/relaxation/dead_ends.h"
#include "solver/search/breadth_first_layers.h"
#include "solver/search/external_layers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The position of a board, its foundation tops in suit order.
Position PositionOfBoard(const Board& board) {
    Position p;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        std::fill(std::begin(p.columns[c]), std::end(p.columns[c]), NO_CARD);
        std::copy(board.columns[c], board.columns[c] + board.lengths[c], p.columns[c]);
    }
    int place = 0;
    for (int s = 0; s < SUIT_COUNT; ++s) {
        if (board.levels[s] > 0) {
            p.foundationTops[place++] = static_cast<Card>(s * RANK_COUNT + board.levels[s] - 1);
        }
    }
    for (; place < FOUNDATION_COUNT; ++place) {
        p.foundationTops[place] = NO_CARD;
    }
    return p;
}

struct DeadEndCase {
    const char* name;
    DeadEndLimits limits;
    // Whether the test's games, with room for their whole spaces, include the real one: then
    // every loss is found.
    bool exact;
};

std::vector<DeadEndCase> DeadEndCases(int ranks) {
    // A test is made for each game walked: small tables keep that quick.
    DeadEndLimits tight;  // the walks' own budget and games
    tight.cacheBytes = std::size_t{1} << 20;
    DeadEndLimits everySuit;
    everySuit.games = {ranks};
    everySuit.states = 200000;
    everySuit.cacheBytes = std::size_t{1} << 20;
    DeadEndLimits small;  // a small table, whose verdicts are forgotten and found again
    small.games = {0, 2};
    small.states = 300;
    small.cacheBytes = 4096;
    DeadEndLimits starved = tight;  // most tests give up: a test that gave up proves nothing
    starved.states = 20;
    return {{"the walks' own", tight, false},
            {"every suit kept", everySuit, true},
            {"no suits, then two ranks", small, false},
            {"twenty states", starved, false}};
}

TEST(DeadEnds, CallsLostOnlyWhatThePlainSearchLoses) {
    // Random walks from small games, every state met asked about, each answer held against
    // the plain search from that state. One test a game and case, asked about the game's
    // states in turn, so that what it remembers from one state answers the next.
    struct Sample {
        unsigned seed;
        int positions;
        int ranks;
        int columns;
    };
    const Sample samples[] = {{21, 40, 4, 3}, {22, 25, 5, 3}, {23, 25, 6, 3}};
    Solver solver;
    BoardMove moves[MAX_BOARD_MOVES];
    for (const Sample& s : samples) {
        std::mt19937 random(s.seed);
        const std::vector<DeadEndCase> cases = DeadEndCases(s.ranks);
        std::vector<int> cut(cases.size(), 0);
        int lost = 0;
        for (int i = 0; i < s.positions; ++i) {
            const Position start = RandomSmallPosition(random, s.ranks, s.columns);
            for (bool movable : {false, true}) {
                const SolveOptions plain = PlainSmallGame(movable, s.ranks, s.columns);
                Board root;
                ASSERT_TRUE(BoardFromPosition(start, s.ranks, s.columns, true, true, root));
                std::vector<std::unique_ptr<DeadEnds>> tests;
                for (const DeadEndCase& c : cases) {
                    tests.push_back(std::make_unique<DeadEnds>(root, movable, c.limits));
                }
                Board board = root;
                for (int step = 0; step < 12 && !IsWon(board); ++step) {
                    const Verdict verdict = solver.Solve(PositionOfBoard(board), plain).verdict;
                    ASSERT_NE(verdict, Verdict::UNDECIDED);
                    lost += verdict == Verdict::NOT_WINNABLE ? 1 : 0;
                    for (std::size_t k = 0; k < cases.size(); ++k) {
                        const bool dead = tests[k]->Lost(board);
                        const std::string what = std::string(cases[k].name) + ", sample " + std::to_string(s.seed) +
                                                 " position " + std::to_string(i) + " step " + std::to_string(step) +
                                                 (movable ? ", take-back" : "");
                        if (dead) {
                            ++cut[k];
                            EXPECT_EQ(verdict, Verdict::NOT_WINNABLE) << what;
                        } else if (cases[k].exact) {
                            EXPECT_EQ(verdict, Verdict::WINNABLE) << what;
                        }
                        EXPECT_EQ(tests[k]->Lost(board), dead) << what << ": asked again";
                    }
                    const int count = GenerateMoves(board, plain, moves);
                    if (count == 0) {
                        break;
                    }
                    ApplyMove(board, moves[std::uniform_int_distribution<int>(0, count - 1)(random)]);
                }
            }
        }
        // The walks must meet lost states, and each case must find some of them, or the
        // comparison says nothing.
        EXPECT_GT(lost, 50) << s.seed;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            EXPECT_GT(cut[k], 10) << cases[k].name << ", sample " << s.seed;
        }
    }
}

// The two walks that cut dead ends: in memory, where a dead child is not stored, and on disk,
// where a dead state is stored and not expanded.
struct CuttingWalk {
    const char* name;
    SolveResult (*walk)(const Position&, const SolveOptions&, unsigned, Budget&);
};
const CuttingWalk CUTTING_WALKS[] = {
    {"by layers", [](const Position& p, const SolveOptions& o, unsigned t, Budget& b) { return SweepByLayers(p, o, t, b); }},
    {"on disk", [](const Position& p, const SolveOptions& o, unsigned t, Budget& b) { return WalkLayersOnDisk(p, o, t, b); }},
};

// The plain verdict of each position with and without take-back, against each walk with dead
// ends cut, alone (without take-back) and with the other reductions.
TEST(DeadEnds, TheWalksCuttingThemAgreeWithThePlainSearch) {
    struct Sample {
        unsigned seed;
        int positions;
        int ranks;
        int columns;
    };
    const Sample samples[] = {{31, 60, 4, 3}, {32, 30, 5, 3}, {33, 30, 4, 4}};
    Solver solver;
    for (const CuttingWalk& walk : CUTTING_WALKS) {
        int won = 0, lost = 0;
        std::uint64_t without[2] = {}, with[2] = {};
        for (const Sample& s : samples) {
            std::mt19937 random(s.seed);
            for (int i = 0; i < s.positions; ++i) {
                const Position start = RandomSmallPosition(random, s.ranks, s.columns);
                for (bool movable : {false, true}) {
                    SolveOptions options = PlainSmallGame(movable, s.ranks, s.columns);
                    const Verdict plain = solver.Solve(start, options).verdict;
                    ASSERT_NE(plain, Verdict::UNDECIDED);
                    (plain == Verdict::WINNABLE ? won : lost) += 1;
                    for (int others : {0, 1}) {
                        // Plain with take-back is a space of millions (sweep_test.cpp).
                        if (movable && others == 0) {
                            continue;
                        }
                        options.reductions = others != 0 ? Reductions{} : PlainReductions();
                        const std::string what = std::string(walk.name) + (others != 0 ? ", with the others" : ", alone") +
                                                 ", sample " + std::to_string(s.seed) + " position " +
                                                 std::to_string(i) + (movable ? ", take-back" : "");
                        options.reductions.deadEnds = false;
                        Budget uncut(LimitsOf(options));
                        const SolveResult whole = walk.walk(start, options, 2, uncut);
                        options.reductions.deadEnds = true;
                        Budget budget(LimitsOf(options));
                        const SolveResult r = walk.walk(start, options, 2, budget);
                        EXPECT_EQ(r.verdict, plain) << what;
                        if (r.verdict == Verdict::WINNABLE) {
                            EXPECT_TRUE(LineWins(start, r, movable, s.ranks)) << what;
                        } else {
                            EXPECT_LE(r.states, whole.states) << what;
                            without[others] += whole.states;
                            with[others] += r.states;
                        }
                    }
                }
            }
        }
        EXPECT_GT(won, 40) << walk.name;
        EXPECT_GT(lost, 40) << walk.name;
        // Exhausting lost games, the cut must leave states out.
        for (int others : {0, 1}) {
            EXPECT_LT(with[others], without[others]) << walk.name << " " << others;
        }
    }
}

TEST(DeadEnds, TheWalksCutALostDealToTheSameStatesOnAnyThreads) {
    // Lane & Row 62: 247 474 states uncut (sweep_test.cpp); cut, fewer, and the same count on
    // any number of threads and, by layers, with every layer ahead set aside, since the
    // test's answer for a state never depends on what it met before. The counts are those of
    // the walks' own games and budget (dead_ends.h): a test that told apart fewer relaxed
    // positions, or remembered a verdict under another's key, would cut other states. On disk
    // the dead states are stored (and not expanded), so it counts more.
    for (bool movable : {false, true}) {
        const std::uint64_t byLayers = movable ? 155932u : 148412u;
        const std::uint64_t onDisk = movable ? 174703u : 168751u;
        for (std::size_t spillAt : {SPILL_AT_HALF, std::size_t{0}}) {
            for (unsigned threads : {1u, 4u}) {
                SolveOptions options;
                options.movable = movable;
                const std::string what = std::to_string(threads) + " threads" + (spillAt == 0 ? ", spilling" : "") +
                                         (movable ? ", take-back" : "");
                Budget budget(LimitsOf(options));
                const SolveResult r = SweepByLayers(DealtPosition(62, 2), options, threads, budget, spillAt);
                EXPECT_EQ(r.verdict, Verdict::NOT_WINNABLE) << "by layers, " << what;
                EXPECT_EQ(r.states, byLayers) << "by layers, " << what;
                if (spillAt == 0) {
                    continue;
                }
                Budget disk(LimitsOf(options));
                const SolveResult d = WalkLayersOnDisk(DealtPosition(62, 2), options, threads, disk);
                EXPECT_EQ(d.verdict, Verdict::NOT_WINNABLE) << "on disk, " << what;
                EXPECT_EQ(d.states, onDisk) << "on disk, " << what;
            }
        }
    }
}

TEST(DeadEnds, WhereFewAreProvedLostOnlyASampleIsTestedAndTheVerdictStands) {
    // Lane & Row 29877 without take-back is lost; the test proves about 1 child in 30 of its
    // walk lost, too few to pay, so past the first layers only a sample is tested. Still
    // lost, and never more states than uncut.
    Budget uncut(BudgetLimits{});
    const SolveResult whole = SweepByLayers(DealtPosition(29877, 2), WithoutDeadEnds(), 2, uncut);
    ASSERT_EQ(whole.verdict, Verdict::NOT_WINNABLE);
    DeadEndMeasure measure;
    Budget budget(BudgetLimits{});
    const SolveResult r = SweepByLayers(DealtPosition(29877, 2), SolveOptions{}, 2, budget, SPILL_AT_HALF, &measure);
    EXPECT_EQ(r.verdict, Verdict::NOT_WINNABLE);
    EXPECT_LE(r.states, whole.states);
    EXPECT_GT(measure.counts.lost, 0u);
    EXPECT_LT(measure.counts.tested * 2, measure.counts.boards);
}

}  // namespace

// The relaxed games against the plain search: on small random positions, a loss in any of them
// is a loss, the one that keeps every suit is the real game itself, each is at least as lost
// as the relaxed one before it, putting the safe cards up changes none of their verdicts, and
// the climb through them, guided or not, gives the real verdict; on deals, against the
// committed table.
#include "solver_support.h"

#include "solver/relaxation/relaxation.h"
#include "solver/state/safe_cards.h"
#include "solver/command/sources.h"
#include "solver/strategy/staged_solve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

Board BoardOf(const Position& position, int ranks, int columns) {
    Board board;
    EXPECT_TRUE(BoardFromPosition(position, ranks, columns, true, true, board));
    return board;
}

SolveResult AsWin(const RelaxedResult& r) {
    SolveResult win;
    win.verdict = Verdict::WINNABLE;
    win.line = r.line;
    return win;
}

RelaxedResult InRelaxedGame(const Board& board, bool movable, int blindFrom, bool safeCards = true) {
    Budget budget(BudgetLimits{});
    return SearchRelaxed(board, movable, blindFrom, budget, safeCards);
}

TEST(Relaxation, LosesOnlyWhatThePlainSearchLoses) {
    struct Sample {
        unsigned seed;
        int positions;
        int ranks;
        int columns;
    };
    const Sample samples[] = {{11, 120, 4, 3}, {12, 60, 5, 3}, {13, 60, 4, 4}};
    Solver solver;
    int lost = 0, lostBeforeTheRealGame = 0, won = 0, fewerStates = 0, sameStates = 0;
    for (const Sample& s : samples) {
        std::mt19937 random(s.seed);
        for (int i = 0; i < s.positions; ++i) {
            const Position start = RandomSmallPosition(random, s.ranks, s.columns);
            const Board board = BoardOf(start, s.ranks, s.columns);
            for (bool movable : {false, true}) {
                SolveOptions plain;
                plain.movable = movable;
                plain.ranks = s.ranks;
                plain.columns = s.columns;
                plain.reductions = PlainReductions();
                const Verdict verdict = solver.Solve(start, plain).verdict;
                ASSERT_NE(verdict, Verdict::UNDECIDED);
                (verdict == Verdict::WINNABLE ? won : lost) += 1;
                const std::string where = "sample " + std::to_string(s.seed) + " position " +
                                          std::to_string(i) + (movable ? ", take-back" : "");
                // The whole climb, each game guided by the one won before it or not, mended or
                // not, is the real verdict, with a line the rules play when it wins.
                for (const ClimbOrder order : {ClimbOrder{false, false}, ClimbOrder{true, false}, ClimbOrder{true, true}}) {
                    Budget budget(BudgetLimits{});
                    const RelaxedResult climb = ProveLossRelaxed(board, movable, budget, order);
                    const std::string how = std::string(order.guided ? ", guided" : "") + (order.mended ? ", mended" : "");
                    EXPECT_EQ(climb.lost, verdict == Verdict::NOT_WINNABLE) << where << how;
                    EXPECT_EQ(climb.dealWon, verdict == Verdict::WINNABLE) << where << how;
                    if (climb.dealWon) {
                        EXPECT_TRUE(LineWins(start, AsWin(climb), movable, s.ranks)) << where;
                    }
                }
                bool lostBefore = false;
                for (int blindFrom = 0; blindFrom <= s.ranks; ++blindFrom) {
                    const RelaxedResult r = InRelaxedGame(board, movable, blindFrom);
                    EXPECT_NE(r.lost, r.won) << where << ", blind from " << blindFrom;
                    // Putting the safe cards up keeps the relaxed game's own verdict.
                    const RelaxedResult all = InRelaxedGame(board, movable, blindFrom, false);
                    EXPECT_EQ(r.lost, all.lost) << where << ", blind from " << blindFrom;
                    if (all.dealWon) {
                        EXPECT_TRUE(LineWins(start, AsWin(all), movable, s.ranks)) << where;
                    }
                    EXPECT_EQ(all.dealWon, r.dealWon) << where << ", blind from " << blindFrom;
                    (r.states < all.states ? fewerStates : sameStates) += 1;
                    if (verdict == Verdict::WINNABLE) {
                        EXPECT_FALSE(r.lost) << where << ", blind from " << blindFrom;
                    }
                    // A closer game is lost wherever a relaxed one is.
                    if (lostBefore) {
                        EXPECT_TRUE(r.lost) << where << ", blind from " << blindFrom;
                    }
                    lostBefore = r.lost;
                    if (blindFrom == s.ranks) {
                        // Every card keeps its suit: the real game, whose win is the deal's,
                        // with a line the rules play.
                        EXPECT_EQ(r.lost, verdict == Verdict::NOT_WINNABLE) << where;
                        EXPECT_EQ(r.dealWon, verdict == Verdict::WINNABLE) << where;
                        if (r.dealWon) {
                            EXPECT_TRUE(LineWins(start, AsWin(r), movable, s.ranks)) << where;
                        }
                    } else if (r.lost && blindFrom == s.ranks - 1) {
                        ++lostBeforeTheRealGame;
                    }
                }
            }
        }
    }
    // The samples hold both verdicts, and losses that a relaxed game proves.
    EXPECT_GT(won, 100);
    EXPECT_GT(lost, 100);
    EXPECT_GT(lostBeforeTheRealGame, 50);
    // The safe cards shrink many of the relaxed games.
    EXPECT_GT(fewerStates, sameStates / 4);
}

std::vector<std::uint8_t> CommittedBits(const std::string& name) {
    std::ifstream in(std::string(WINNABILITY_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Relaxation, NeverLosesADealTheTableWins) {
    // Of the first seeds of each row, every one the table holds won is not lost in a relaxed
    // game, and every loss the relaxed games prove is one the table holds lost or undecided;
    // every win of the game that keeps every suit is one the table holds won.
    int lostThere = 0, wonThere = 0;
    for (int rule = 0; rule < 3; ++rule) {
        for (bool movable : {false, true}) {
            const std::string stem = "rule" + std::to_string(rule) + (movable ? "-movable" : "");
            const auto won = CommittedBits(stem + ".won");
            ASSERT_EQ(won.size(), 8192u) << stem;
            for (unsigned seed = 0; seed < 40; ++seed) {
                SolveOptions options;
                options.movable = movable;
                Budget budget(BudgetLimits{100000, 0, 0});
                const SolveResult r = SolveRelaxed(DealtPosition(static_cast<std::uint16_t>(seed), rule),
                                                   options, budget);
                const bool tableWon = (won[seed / 8] >> (seed % 8) & 1) != 0;
                if (r.verdict == Verdict::NOT_WINNABLE) {
                    EXPECT_FALSE(tableWon) << stem << " seed " << seed;
                    ++lostThere;
                }
                if (r.verdict == Verdict::WINNABLE) {
                    // Won in the game that keeps every suit: a win of the table's.
                    EXPECT_TRUE(tableWon) << stem << " seed " << seed;
                    EXPECT_TRUE(LineWins(DealtPosition(static_cast<std::uint16_t>(seed), rule), r, movable))
                        << stem << " seed " << seed;
                    ++wonThere;
                }
            }
        }
    }
    EXPECT_GT(wonThere, 5);
    EXPECT_GT(lostThere, 40);
}

TEST(Relaxation, ProvesLostDealsThatFillTheRealSearch) {
    // Lane & Row 36 holds 13.7 million states in the real game; two ranks with their suits
    // already lose it. Lane & Row 40401 holds 11.9 million.
    for (unsigned seed : {36u, 40401u}) {
        Board board = BoardOf(DealtPosition(static_cast<std::uint16_t>(seed), 2), RANK_COUNT, COLUMN_COUNT);
        PlaySafeCards(board, nullptr);
        Budget budget(BudgetLimits{1000000, 0, 0});
        const RelaxedResult r = ProveLossRelaxed(board, false, budget);
        EXPECT_TRUE(r.lost) << seed;
        EXPECT_LT(r.states, 1000000u) << seed;
    }
}

TEST(Relaxation, GivesUpAtItsBudgetAndAtItsMemoryWithoutStoppingTheSolve) {
    Board board = BoardOf(DealtPosition(2549, 2), RANK_COUNT, COLUMN_COUNT);
    PlaySafeCards(board, nullptr);
    {
        Budget budget(BudgetLimits{50000, 0, 0});
        const RelaxedResult r = ProveLossRelaxed(board, false, budget);
        EXPECT_FALSE(r.lost);
        EXPECT_LE(r.states, 50000u);
        EXPECT_EQ(budget.Reason(), Stop::STATES);
    }
    {
        // Room for the first games alone: the one that needs more gives up, and the whole
        // solve goes on.
        Budget budget(BudgetLimits{0, 0, 8u << 20});
        const RelaxedResult r = ProveLossRelaxed(board, false, budget);
        EXPECT_FALSE(r.lost);
        EXPECT_LE(r.bytes, 8u << 20);
        EXPECT_EQ(budget.Reason(), Stop::NONE);
    }
}

TEST(Relaxation, TakesTheStatesThePlanGivesItInTheStages) {
    // The relaxed games lose Lane & Row 1411 after 40 000 to 60 000 states of their own: by
    // default a quarter of the limit; with the plan's relaxedStates, that many within it.
    struct Case {
        std::uint64_t maxStates, relaxedStates;
        Verdict expected;
    } const cases[] = {
        {160000, 0, Verdict::UNDECIDED},
        {160000, 100000, Verdict::NOT_WINNABLE},
        {400000, 0, Verdict::NOT_WINNABLE},
        {400000, 30000, Verdict::UNDECIDED},
    };
    for (const Case& c : cases) {
        SolveOptions options;
        options.maxStates = c.maxStates;
        SearchPlan plan;
        plan.relaxedStates = c.relaxedStates;
        Solver solver;
        const SolveResult r = SolveInStages(solver, DealtPosition(1411, 2), options, plan);
        EXPECT_EQ(r.verdict, c.expected) << c.maxStates << " " << c.relaxedStates;
        EXPECT_LE(r.states, c.maxStates + 2);
    }
}

TEST(Relaxation, WinsInTheGameThatKeepsEverySuitWithALineTheRulesPlay) {
    {
        // Only a card taken back wins it: the game that keeps every suit takes it back.
        const Position start = WonOnlyWithTakeBack();
        for (bool movable : {false, true}) {
            SolveOptions options;
            options.movable = movable;
            Budget budget(BudgetLimits{});
            const SolveResult r = SolveRelaxed(start, options, budget);
            EXPECT_EQ(r.verdict, movable ? Verdict::WINNABLE : Verdict::NOT_WINNABLE);
            if (r.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, r, movable));
            }
        }
    }
    // Tollvane 57507 resisted six passes of the table, up to 40 million states; every relaxed
    // game is won, and the real one within a million states.
    const Position deal = DealtPosition(57507, 1);
    Budget budget(BudgetLimits{1000000, 0, 0});
    const SolveResult r = SolveRelaxed(deal, SolveOptions{}, budget);
    ASSERT_EQ(r.verdict, Verdict::WINNABLE);
    EXPECT_TRUE(LineWins(deal, r, false));
}

TEST(Relaxation, EachGameFollowsTheWinOfTheOneBefore) {
    // Lane & Row 53546: every relaxed game is won, and the real one too. Guided by the win
    // before, each game costs little more than its own winning line; each on its own, the
    // climb spends a million states before the real game.
    Board board = BoardOf(DealtPosition(53546, 2), RANK_COUNT, COLUMN_COUNT);
    std::vector<BoardMove> safe;
    PlaySafeCards(board, &safe);
    for (bool guided : {true, false}) {
        Budget budget(BudgetLimits{1000000, 0, 0});
        RelaxedResult r = ProveLossRelaxed(board, false, budget, ClimbOrder{guided, false});
        EXPECT_EQ(r.dealWon, guided);
        EXPECT_FALSE(r.lost);
        if (r.dealWon) {
            r.line.insert(r.line.begin(), safe.begin(), safe.end());
            EXPECT_TRUE(LineWins(DealtPosition(53546, 2), AsWin(r), false));
        }
    }
}

TEST(Relaxation, TheMendedClimbWinsWhereTheGuideFails) {
    // Deals that nine passes of up to 56 million states left undecided: the guide of the
    // game before fails near the real game, and the shortest ways round it win within the
    // states given, where the climb that only follows the guide's next state does not.
    struct Case {
        int rule;
        std::uint16_t seed;
    };
    constexpr std::uint64_t STATES = 2000000;
    const Case cases[] = {{1, 53688}, {0, 56926}, {2, 3471}};
    for (const Case& c : cases) {
        const Position deal = DealtPosition(c.seed, c.rule);
        Board board = BoardOf(deal, RANK_COUNT, COLUMN_COUNT);
        std::vector<BoardMove> safe;
        PlaySafeCards(board, &safe);
        for (bool mended : {true, false}) {
            Budget budget(BudgetLimits{STATES, 0, 0});
            RelaxedResult r = ProveLossRelaxed(board, false, budget, ClimbOrder{true, mended});
            EXPECT_EQ(r.dealWon, mended) << "rule " << c.rule << " seed " << c.seed;
            EXPECT_FALSE(r.lost);
            if (r.dealWon) {
                r.line.insert(r.line.begin(), safe.begin(), safe.end());
                EXPECT_TRUE(LineWins(deal, AsWin(r), false)) << "rule " << c.rule << " seed " << c.seed;
            }
        }
    }
}

}  // namespace

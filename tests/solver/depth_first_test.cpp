// The depth-first search and the portfolio: its wins against the plain best-first search on
// small games, never a loss, hard deals won, limits and a stop from elsewhere, and the
// portfolio's verdicts; every line replayed by the rules.
#include "solver_support.h"

#include "solver/search/depth_first.h"
#include "solver/strategy/portfolio.h"
#include "solver/command/sources.h"
#include "solver/strategy/staged_solve.h"
#include "solver/search/beam_search.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr Reductions NONE{false, false, false, false, false};

TEST(DepthFirst, WinsOnlyWhatThePlainSearchWinsOnSmallGames) {
    struct Variant {
        const char* name;
        Reductions reductions;
        int plateau;
        int order;
    };
    const Variant variants[] = {
        {"plain, no plateau", NONE, NO_PLATEAU, 0},
        {"reduced, no plateau", Reductions{}, NO_PLATEAU, 1},
        {"reduced, widening", Reductions{}, WIDENING_PLATEAU, 2},
        {"reduced, roaming", Reductions{}, NO_PLATEAU, ROAMING_ORDER},
    };
    std::mt19937 random(11);
    Solver solver;
    int won = 0, lost = 0, found = 0;
    for (int i = 0; i < 120; ++i) {
        const int columns = i % 2 == 0 ? 3 : 4;
        const Position start = RandomSmallPosition(random, 4, columns);
        for (bool movable : {false, true}) {
            SolveOptions plain;
            plain.movable = movable;
            plain.ranks = 4;
            plain.columns = columns;
            plain.reductions = NONE;
            const Verdict expected = solver.Solve(start, plain).verdict;
            ASSERT_NE(expected, Verdict::UNDECIDED);
            (expected == Verdict::WINNABLE ? won : lost) += 1;
            for (const Variant& v : variants) {
                DepthFirstOptions options;
                options.solve = plain;
                options.solve.reductions = v.reductions;
                options.plateau = v.plateau;
                options.order = v.order;
                const SolveResult r = SearchDepthFirst(start, options);
                // Its table keeps hashes: it may miss a win, and never proves a loss.
                EXPECT_NE(r.verdict, Verdict::NOT_WINNABLE) << v.name << ", position " << i;
                if (r.verdict == Verdict::WINNABLE) {
                    ++found;
                    EXPECT_EQ(expected, Verdict::WINNABLE) << v.name << ", position " << i;
                    EXPECT_TRUE(LineWins(start, r, movable, 4)) << v.name << ", position " << i;
                }
            }
        }
    }
    // Both verdicts must be in the sample for the comparison to mean anything, and the
    // search must win most of the won ones.
    EXPECT_GT(won, 40);
    EXPECT_GT(lost, 40);
    EXPECT_GT(found, static_cast<int>(std::size(variants)) * won / 2);
}

TEST(Board, UndoPutsATakenBackAceWhereItStood) {
    // The ace of spades up on the third place, the other aces in columns, the fourth column
    // empty: the ace comes down, goes up again on the first place, and both moves are undone
    // in turn, as the search steps back along its line.
    Position p;
    for (auto& column : p.columns) {
        std::fill(std::begin(column), std::end(column), NO_CARD);
    }
    std::fill(std::begin(p.foundationTops), std::end(p.foundationTops), NO_CARD);
    p.foundationTops[2] = 0;
    for (int c = 0; c < 3; ++c) {
        p.columns[c][0] = static_cast<Card>((c + 1) * RANK_COUNT);
    }
    Board board;
    ASSERT_TRUE(BoardFromPosition(p, 1, 4, false, false, board));
    const Board start = board;
    SolveOptions options;
    options.movable = true;
    options.reductions = NONE;
    // The move of the ace from where it is to `to` (at `place` when it goes up).
    const auto moveOfAce = [&](std::uint8_t to, std::uint8_t place) {
        BoardMove moves[MAX_BOARD_MOVES];
        const int count = GenerateMoves(board, options, moves);
        for (int i = 0; i < count; ++i) {
            if (moves[i].card == 0 && moves[i].to == to && (place == NO_PLACE || moves[i].place == place)) {
                return moves[i];
            }
        }
        ADD_FAILURE() << "no move of the ace to " << int{to};
        return BoardMove{0, 0, 0, NO_PLACE};
    };
    const BoardMove down = moveOfAce(3, NO_PLACE);
    ApplyMove(board, down);
    const BoardMove up = moveOfAce(FOUNDATION_SIDE, 0);
    ApplyMove(board, up);
    ASSERT_EQ(board.places[0], 0);
    UndoMove(board, up);
    UndoMove(board, down);
    EXPECT_EQ(board.levels[0], 1);
    EXPECT_EQ(board.places[0], 2);
    EXPECT_TRUE(board.key == start.key);
}

// Lane & Row seed 57 is lost, with some 11 000 positions to walk: more than the smallest
// table holds.
const Position& LostDeal() {
    static const Position deal = DealtPosition(57, 2);
    return deal;
}

TEST(DepthFirst, EndsWithoutAVerdictWhereNoWinIs) {
    // Hashes alone may take two positions for one: the walk ends, and proves nothing.
    DepthFirstOptions options;
    for (int plateau : {NO_PLATEAU, WIDENING_PLATEAU}) {
        options.plateau = plateau;
        EXPECT_EQ(SearchDepthFirst(LostDeal(), options).verdict, Verdict::UNDECIDED);
    }
    const std::size_t wholeTable = SearchDepthFirst(LostDeal(), options).bytes;
    // A table too small for the space forgets; the walk still ends, never going round in
    // circles through a forgotten position.
    options.tableBytes = 0;
    const SolveResult forgetful = SearchDepthFirst(LostDeal(), options);
    EXPECT_EQ(forgetful.verdict, Verdict::UNDECIDED);
    EXPECT_LT(forgetful.bytes, wholeTable);
}

TEST(DepthFirst, WinsHardDealsWithLinesTheRulesAccept) {
    // Lane & Row 54611: the best-first search gives up on it at 68 million states. The
    // others were left undecided by the table at 300 000 states, but Harbour 5727, which
    // every search but the roaming order left undecided at 30 000 000 states; the portfolio
    // runs that order without take-back.
    struct Deal {
        int rule;
        std::uint16_t seed;
        int order;
        int plateau;
        bool takeBackToo;
    };
    const Deal deals[] = {{2, 54611, 0, WIDENING_PLATEAU, true}, {1, 7, 0, WIDENING_PLATEAU, true},
                          {1, 21, 1, WIDENING_PLATEAU, true}, {2, 3, 2, WIDENING_PLATEAU, true},
                          {0, 5727, ROAMING_ORDER, NO_PLATEAU, false}};
    for (const Deal& d : deals) {
        const Position start = DealtPosition(d.seed, d.rule);
        for (bool movable : {false, true}) {
            if (movable && !d.takeBackToo) {
                continue;
            }
            DepthFirstOptions options;
            options.solve.movable = movable;
            options.solve.maxStates = 3000000;
            options.order = d.order;
            options.plateau = d.plateau;
            const SolveResult r = SearchDepthFirst(start, options);
            EXPECT_TRUE(LineWins(start, r, movable))
                << "rule " << d.rule << " seed " << d.seed << (movable ? ", take-back" : "");
            EXPECT_LE(r.states, options.solve.maxStates);
        }
    }
}

TEST(DepthFirst, GivesTheSameLineEveryTime) {
    const Position start = DealtPosition(21, 1);
    const SolveResult a = SearchDepthFirst(start, DepthFirstOptions{});
    const SolveResult b = SearchDepthFirst(start, DepthFirstOptions{});
    ASSERT_EQ(a.verdict, Verdict::WINNABLE);
    ASSERT_EQ(a.line.size(), b.line.size());
    for (std::size_t i = 0; i < a.line.size(); ++i) {
        EXPECT_TRUE(a.line[i].card == b.line[i].card && a.line[i].to == b.line[i].to) << i;
    }
    EXPECT_EQ(a.states, b.states);
}

TEST(DepthFirst, StopsAtItsLimits) {
    DepthFirstOptions options;
    options.solve.maxStates = 1000;
    SolveResult r = SearchDepthFirst(LostDeal(), options);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::STATES);
    EXPECT_EQ(r.states, 1000u);
    // A budget that cannot hold even the first table is the memory limit met; one that
    // holds little more makes the table forget, and stops nobody.
    options.solve.maxStates = 0;
    options.solve.maxBytes = 1000;
    r = SearchDepthFirst(LostDeal(), options);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::BYTES);
    EXPECT_LE(r.states, 1u);
    options.solve.maxBytes = std::size_t{100} << 10;
    r = SearchDepthFirst(LostDeal(), options);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::NONE);
    EXPECT_LE(r.bytes, options.solve.maxBytes);
}

TEST(Portfolio, EverySearchStopsWhenTheAnswerIsKnownElsewhere) {
    // Deals each search would decide, given time: a budget halted before they start ends
    // them within a few hundred positions.
    Budget done(BudgetLimits{});
    done.Halt(Stop::DONE);
    Solver solver;
    const SolveResult bestFirst = solver.Solve(DealtPosition(54611, 2), SolveOptions{}, done);
    EXPECT_EQ(bestFirst.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(bestFirst.limit, Stop::DONE);
    EXPECT_LT(bestFirst.states, 100000u);
    EXPECT_FALSE(FindWin(DealtPosition(7, 1), FinderOptions{}, done).won);
    const SolveResult depthFirst = SearchDepthFirst(DealtPosition(7, 1), DepthFirstOptions{}, done);
    EXPECT_EQ(depthFirst.verdict, Verdict::UNDECIDED);
    EXPECT_LE(depthFirst.states, 1u);
}

TEST(Portfolio, TheFirstWinEndsTheOthers) {
    // Lane & Row 54611: the best-first search alone stores tens of millions of states
    // without a verdict; beside it the depth-first search wins, and the stop flag must end
    // the best-first search within a few million.
    const Position start = DealtPosition(54611, 2);
    Solver solver;
    const SolveResult r = SolvePortfolio(solver, start, SolveOptions{}, 2);
    EXPECT_TRUE(LineWins(start, r, false));
    EXPECT_LT(r.states, 20000000u);
}

TEST(Portfolio, GivesTheStagesVerdictOnAnyNumberOfThreads) {
    struct Deal {
        int rule;
        std::uint16_t seed;
    };
    // Won quickly, won late (the table's hard deals), lost quickly, lost late.
    const Deal deals[] = {{0, 0}, {1, 7}, {2, 3}, {2, 1}, {1, 58}};
    Solver solver;
    for (const Deal& d : deals) {
        const Position start = DealtPosition(d.seed, d.rule);
        for (bool movable : {false, true}) {
            SolveOptions rules;
            rules.movable = movable;
            const Verdict expected = SolveInStages(solver, start, rules).verdict;
            for (unsigned threads : {1u, 2u, 3u, 5u, 6u, SWEEP_FROM + 1}) {
                const SolveResult r = SolvePortfolio(solver, start, rules, threads);
                EXPECT_EQ(r.verdict, expected) << "rule " << d.rule << " seed " << d.seed
                                               << ", " << threads << " threads"
                                               << (movable ? ", take-back" : "");
                if (r.verdict == Verdict::WINNABLE) {
                    EXPECT_TRUE(LineWins(start, r, movable)) << "seed " << d.seed;
                }
            }
        }
    }
}

TEST(Portfolio, UnderAStateLimitDecidesWhatOneSearchAloneWouldDecideInItsPart) {
    // Whether a deal is decided must not hang on which thread ran fastest: each search is
    // run here alone, one after another, on its part of the states the short look leaves,
    // and the portfolio must decide exactly when one of them does, with its verdict.
    struct Deal {
        int rule;
        std::uint16_t seed;
        bool movable;
    };
    // Lane & Row 54611 and 399 fall to a depth-first order at once; 32061, 32161 and 549 fall
    // to one within the whole limit but not always within its part (one pool of states for
    // all, as before, decided 399 or 32061 differently, by the pace of the threads); 36 is
    // lost far past the limit, Tollvane 7 won late, Harbour 37 past the table's limit.
    const Deal deals[] = {{2, 54611, false}, {2, 399, false}, {2, 32061, false},
                          {2, 32161, false}, {2, 549, false}, {2, 36, true},
                          {1, 7, true},      {0, 37, false}};
    constexpr std::uint64_t LIMIT = 150000;
    Solver solver;
    int decided = 0, undecided = 0;
    for (const Deal& d : deals) {
        const Position start = DealtPosition(d.seed, d.rule);
        SolveOptions rules;
        rules.movable = d.movable;
        rules.maxStates = LIMIT;
        for (unsigned threads : {2u, 5u, 6u, SWEEP_FROM + 1}) {
            Budget look(LimitsOf(rules));
            SolveResult first;
            if (ShortLookEnds(solver, start, rules, look, first)) {
                ADD_FAILURE() << "seed " << d.seed << " decided by the short look";
                continue;
            }
            const std::vector<PortfolioSearch> searches = PortfolioSearches(solver, start, rules, threads);
            Verdict expected = Verdict::UNDECIDED;
            for (std::size_t i = 0; i < searches.size() && expected == Verdict::UNDECIDED; ++i) {
                Budget alone(BudgetLimits{PortfolioShare(i, searches.size(), look.StatesLeft(), PortfolioSweeps(threads)), 0, 0});
                expected = searches[i](alone).verdict;
            }
            (expected == Verdict::UNDECIDED ? undecided : decided) += 1;
            const SolveResult r = SolvePortfolio(solver, start, rules, threads);
            EXPECT_EQ(r.verdict, expected) << "rule " << d.rule << " seed " << d.seed << ", "
                                           << threads << " threads";
            EXPECT_LE(r.states, LIMIT + threads * MAX_BOARD_MOVES) << "seed " << d.seed;
            if (r.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, r, d.movable)) << "seed " << d.seed;
            }
        }
    }
    // The deals must show both sides of the rule.
    EXPECT_GT(decided, 0);
    EXPECT_GT(undecided, 0);
}

TEST(Portfolio, TakeBackWinsAndLimitsLeaveItUndecided) {
    SolveOptions rules;
    rules.movable = true;
    Solver solver;
    const SolveResult won = SolvePortfolio(solver, WonOnlyWithTakeBack(), rules, 4);
    EXPECT_TRUE(LineWins(WonOnlyWithTakeBack(), won, true));
    rules.movable = false;
    EXPECT_EQ(SolvePortfolio(solver, WonOnlyWithTakeBack(), rules, 4).verdict, Verdict::NOT_WINNABLE);
    // Every search stops at the limit, met past the short look by the searches side by side:
    // no verdict, no line, and the states of all of them within the one limit.
    struct Limit {
        BudgetLimits limits;
        Stop reached;
    };
    const Limit limits[] = {{{30000, 0, 0}, Stop::STATES}, {{0, 0, std::size_t{24} << 20}, Stop::BYTES}};
    for (const Limit& l : limits) {
        Budget budget(l.limits);
        const SolveResult stopped = SolvePortfolio(solver, DealtPosition(2646, 2), rules, 4, budget);
        EXPECT_EQ(stopped.verdict, Verdict::UNDECIDED) << StopText(l.reached);
        EXPECT_EQ(stopped.limit, l.reached);
        EXPECT_TRUE(stopped.line.empty());
        if (l.reached == Stop::STATES) {
            // Each search stops at its own part; one that ends sooner leaves its part unspent,
            // but the best-first search spends its three quarters.
            EXPECT_GE(stopped.states, 30000u * 3 / 4);
            EXPECT_LT(stopped.states, 30000u + 4 * MAX_BOARD_MOVES);
        }
    }
}

}  // namespace

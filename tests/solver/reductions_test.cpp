// Every reduction of the search, alone and all together, against a plain search without any,
// on small random positions where the plain search is cheap; every win replayed by the rules.
#include "solver_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ReductionCase {
    const char* name;
    Reductions reductions;
};

std::vector<ReductionCase> Cases() {
    std::vector<ReductionCase> cases;
    auto with = [](bool Reductions::*flag) {
        Reductions r = PlainReductions();
        r.*flag = true;
        return r;
    };
    cases.push_back({"sameColumns", with(&Reductions::sameColumns)});
    cases.push_back({"samePlaces", with(&Reductions::samePlaces)});
    cases.push_back({"autoPlay", with(&Reductions::autoPlay)});
    cases.push_back({"noLowTakeBack", with(&Reductions::noLowTakeBack)});
    cases.push_back({"noLoneToEmpty", with(&Reductions::noLoneToEmpty)});
    cases.push_back({"takeBackChains", with(&Reductions::takeBackChains)});
    Reductions chainsAndSafeCards = with(&Reductions::takeBackChains);
    chainsAndSafeCards.autoPlay = true;
    cases.push_back({"takeBackChains and autoPlay", chainsAndSafeCards});
    cases.push_back({"the defaults", Reductions{}});
    return cases;
}

struct Tally {
    int won = 0;
    int lost = 0;
    int onlyWithTakeBack = 0;
    // States stored on the lost positions: by the plain search, and by each case.
    std::uint64_t plainStates = 0;
    std::vector<std::uint64_t> reducedStates;
};

// One sample: the plain verdict of each position with and without take-back, and every
// reduction held against it.
Tally CompareOnSample(unsigned seed, int positions, int rankCount, int columnCount) {
    std::mt19937 random(seed);
    Solver solver;
    const std::vector<ReductionCase> cases = Cases();
    Tally tally;
    tally.reducedStates.assign(cases.size(), 0);
    for (int i = 0; i < positions; ++i) {
        const Position start = RandomSmallPosition(random, rankCount, columnCount);
        Verdict withoutTakeBack = Verdict::UNDECIDED;
        for (bool movable : {false, true}) {
            SolveOptions options;
            options.movable = movable;
            options.ranks = rankCount;
            options.columns = columnCount;
            options.reductions = PlainReductions();
            const SolveResult plain = solver.Solve(start, options);
            EXPECT_NE(plain.verdict, Verdict::UNDECIDED);
            if (plain.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, plain, movable, rankCount)) << "position " << i;
                ++tally.won;
            } else {
                ++tally.lost;
            }
            if (!movable) {
                withoutTakeBack = plain.verdict;
            } else if (plain.verdict == Verdict::WINNABLE &&
                       withoutTakeBack == Verdict::NOT_WINNABLE) {
                ++tally.onlyWithTakeBack;
            }
            if (plain.verdict == Verdict::NOT_WINNABLE) {
                tally.plainStates += plain.states;
            }
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const ReductionCase& c = cases[k];
                options.reductions = c.reductions;
                const SolveResult reduced = solver.Solve(start, options);
                EXPECT_EQ(reduced.verdict, plain.verdict)
                    << c.name << ", position " << i << (movable ? ", take-back" : "");
                // Exhausting a lost position, a reduction that stored more states than the
                // plain search would be no reduction at all. (How soon a win turns up depends
                // on the order, not on the space.)
                if (plain.verdict == Verdict::NOT_WINNABLE) {
                    EXPECT_LE(reduced.states, plain.states) << c.name << ", position " << i;
                    tally.reducedStates[k] += reduced.states;
                }
                if (reduced.verdict == Verdict::WINNABLE) {
                    EXPECT_TRUE(LineWins(start, reduced, movable, rankCount))
                        << c.name << ", position " << i;
                }
            }
        }
    }
    return tally;
}

TEST(Reductions, AgreeWithThePlainSearchOnSmallGames) {
    // Few columns make small games tight enough to be lost, and to need take-back.
    struct Sample {
        unsigned seed;
        int positions;
        int ranks;
        int columns;
    };
    const Sample samples[] = {{3, 150, 4, 3}, {4, 60, 5, 3}, {5, 60, 4, 4}};
    Tally total;
    total.reducedStates.assign(Cases().size(), 0);
    for (const Sample& s : samples) {
        const Tally tally = CompareOnSample(s.seed, s.positions, s.ranks, s.columns);
        total.won += tally.won;
        total.lost += tally.lost;
        total.onlyWithTakeBack += tally.onlyWithTakeBack;
        total.plainStates += tally.plainStates;
        for (std::size_t k = 0; k < tally.reducedStates.size(); ++k) {
            total.reducedStates[k] += tally.reducedStates[k];
        }
    }
    // Each reduction leaves out states somewhere: one that kept every move would pass the
    // comparison above and reduce nothing.
    for (std::size_t k = 0; k < Cases().size(); ++k) {
        EXPECT_LT(total.reducedStates[k], total.plainStates) << Cases()[k].name;
    }
    // The samples must hold both verdicts, and positions that only take-back wins.
    EXPECT_GT(total.won, 100);
    EXPECT_GT(total.lost, 100);
    EXPECT_GT(total.onlyWithTakeBack, 3);
}

// A game of eight ranks on two columns, [3C 4C 5C 6C 7C 8S 8C] and [AC 2C], with spades up to
// the seven, hearts and diamonds complete and no club up. Nothing moves but the seven of
// spades coming down onto the eight of clubs, and the two of clubs needs a three: spades
// down to the three come down one onto another, five take-backs in a row, a chain longer
// than the search follows whole.
Position WonOnlyThroughALongChain() {
    auto card = CardOf;
    constexpr int S = 0, H = 1, D = 2, C = 3;
    return HandMadePosition(
        {card(7, S), card(8, H), card(8, D), NO_CARD},
        {{card(3, C), card(4, C), card(5, C), card(6, C), card(7, C), card(8, S), card(8, C)},
         {card(1, C), card(2, C)}});
}

TEST(Reductions, EachWinsWhereOnlyALongChainOfTakeBacksDoes) {
    constexpr int RANKS = 8;
    constexpr int COLUMNS = 2;
    const Position start = WonOnlyThroughALongChain();
    Solver solver;
    SolveOptions options;
    options.ranks = RANKS;
    options.columns = COLUMNS;
    options.reductions = PlainReductions();
    EXPECT_EQ(solver.Solve(start, options).verdict, Verdict::NOT_WINNABLE);
    options.movable = true;
    std::vector<ReductionCase> cases = Cases();
    cases.insert(cases.begin(), ReductionCase{"none", PlainReductions()});
    for (const ReductionCase& c : cases) {
        options.reductions = c.reductions;
        const SolveResult won = solver.Solve(start, options);
        EXPECT_EQ(won.verdict, Verdict::WINNABLE) << c.name;
        EXPECT_TRUE(LineWins(start, won, true, RANKS)) << c.name;
    }
}

}  // namespace

// Shortening winning lines: long depth-first lines of deals shrink and still win, detours are
// cut, small games keep winning whatever columns a skip lands on, and a line that does not
// play is given back as it came; every line replayed by the rules.
#include "solver_support.h"

#include "solver/search/depth_first.h"
#include "solver/check/line_shortening.h"
#include "solver/command/sources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Only the verdict and the line are filled in, so that a bare list of moves can be handed to
// LineWins, which takes a whole result.
SolveResult Won(std::vector<BoardMove> line) {
    SolveResult r;
    r.verdict = Verdict::WINNABLE;
    r.line = std::move(line);
    return r;
}

TEST(LineShortening, DepthFirstLinesOfDealsShrinkAndStillWin) {
    struct Deal {
        int rule;
        std::uint16_t seed;
        bool movable;
        int order;
    };
    const Deal deals[] = {{0, 5727, false, ROAMING_ORDER}, {1, 7, false, 0}, {1, 21, true, 1},
                          {2, 3, true, 2}, {2, 54611, false, 0}};
    for (const Deal& d : deals) {
        const Position start = DealtPosition(d.seed, d.rule);
        DepthFirstOptions options;
        options.solve.movable = d.movable;
        options.solve.maxStates = 3000000;
        options.order = d.order;
        // The roaming order runs with no plateau and the numbered orders with the widening one, so
        // the deals between them give lines from both ways of searching.
        options.plateau = d.order == ROAMING_ORDER ? NO_PLATEAU : WIDENING_PLATEAU;
        const SolveResult r = SearchDepthFirst(start, options);
        ASSERT_EQ(r.verdict, Verdict::WINNABLE) << "rule " << d.rule << " seed " << d.seed;
        const std::vector<BoardMove> shorter = ShortenedLine(start, r.line, options.solve);
        // Strictly shorter: each of these deals must lose at least one move, where the small games
        // below may have nothing to cut.
        EXPECT_LT(shorter.size(), r.line.size()) << "rule " << d.rule << " seed " << d.seed;
        EXPECT_TRUE(LineWins(start, Won(shorter), d.movable))
            << "rule " << d.rule << " seed " << d.seed;
    }
}

TEST(LineShortening, CutsDetoursOutOfALine) {
    // A best-first line with, before every fifth move, a card moved to another column and
    // straight back (where the rules let it go back): the detours go, and nothing the line
    // needed with them.
    const Position start = DealtPosition(21, 1);
    SolveOptions options;
    Solver solver;
    const SolveResult best = solver.Solve(start, options);
    ASSERT_EQ(best.verdict, Verdict::WINNABLE);
    Board board;
    // Places count as the same here, and everyMove says so too: the board and the options its
    // moves are generated with have to agree.
    ASSERT_TRUE(BoardFromPosition(start, RANK_COUNT, COLUMN_COUNT, false, true, board));
    SolveOptions everyMove = options;
    everyMove.reductions = PlainReductions();
    everyMove.reductions.samePlaces = true;
    std::vector<BoardMove> detoured;
    int detours = 0;
    // At the top of each round the board stands just before best.line[i], whatever detours have
    // been added to the longer line.
    for (std::size_t i = 0; i < best.line.size(); ++i) {
        BoardMove moves[MAX_BOARD_MOVES];
        const int count = GenerateMoves(board, everyMove, moves);
        // The test on i sits in the loop's condition, so moves 0, 5, 10 and so on look for a
        // detour and the others go straight to the line's own move.
        for (int m = 0; m < count && i % 5 == 0; ++m) {
            if (moves[m].from == FOUNDATION_SIDE || moves[m].to == FOUNDATION_SIDE) {
                continue;
            }
            // Tried on a copy: the board itself must stay where the line's next move is played
            // from.
            Board there = board;
            ApplyMove(there, moves[m]);
            BoardMove backMoves[MAX_BOARD_MOVES];
            const int backCount = GenerateMoves(there, everyMove, backMoves);
            // The way back is the same card with its ends swapped: a move from column 2 to 5 needs
            // one from 5 to 2. It is missing when the card did not lie in sequence in its old
            // column.
            const BoardMove* back = std::find_if(backMoves, backMoves + backCount, [&](const BoardMove& b) {
                return b.card == moves[m].card && b.from == moves[m].to && b.to == moves[m].from;
            });
            if (back != backMoves + backCount) {
                // The pair cancels out, so the board is not advanced for it and best.line[i] still
                // fits after it. One detour a position is enough.
                detoured.push_back(moves[m]);
                detoured.push_back(*back);
                ++detours;
                break;
            }
        }
        detoured.push_back(best.line[i]);
        ApplyMove(board, best.line[i]);
    }
    ASSERT_GT(detours, 5);
    // The longer line has to win in itself: one that did not play would be given back as it came,
    // and the length check below would fail for the wrong reason.
    ASSERT_TRUE(LineWins(start, Won(detoured), false));
    const std::vector<BoardMove> shorter = ShortenedLine(start, detoured, options);
    // Every detour added two moves, so with six of them at least twelve moves have to go.
    EXPECT_LE(shorter.size(), best.line.size());
    EXPECT_TRUE(LineWins(start, Won(shorter), false));
}

TEST(LineShortening, SmallGamesKeepWinningWithAndWithoutTakeBack) {
    // Three or four columns and four ranks: empty columns are common, so skips land on
    // positions whose columns stand in another order than the line had them.
    std::mt19937 random(5);
    int shortened = 0, won = 0;
    for (int i = 0; i < 80; ++i) {
        // Even positions get three columns and odd ones four.
        const int columns = 3 + i % 2;
        const Position start = RandomSmallPosition(random, 4, columns);
        for (bool movable : {false, true}) {
            DepthFirstOptions options;
            options.solve.movable = movable;
            options.solve.ranks = 4;
            options.solve.columns = columns;
            options.order = ROAMING_ORDER;
            options.plateau = NO_PLATEAU;
            const SolveResult r = SearchDepthFirst(start, options);
            if (r.verdict != Verdict::WINNABLE) {
                // Lost and undecided games have no line to shorten; the count of wins after the
                // loop keeps the test from passing on skips alone.
                continue;
            }
            ++won;
            const std::vector<BoardMove> shorter = ShortenedLine(start, r.line, options.solve);
            EXPECT_LE(shorter.size(), r.line.size()) << "position " << i;
            shortened += shorter.size() < r.line.size() ? 1 : 0;
            EXPECT_TRUE(LineWins(start, Won(shorter), movable, 4))
                << "position " << i << (movable ? ", take-back" : "");
        }
    }
    // Out of 160 searches, 80 positions each with and without take-back.
    EXPECT_GT(won, 30);
    EXPECT_GT(shortened, 5);
}

TEST(LineShortening, GivesBackALineThatDoesNotPlayToTheWin) {
    const Position start = DealtPosition(21, 1);
    const DepthFirstOptions options;
    const SolveResult r = SearchDepthFirst(start, options);
    ASSERT_EQ(r.verdict, Verdict::WINNABLE);
    // Moves 3 and 10 are altered below, so the line has to reach past them.
    ASSERT_GT(r.line.size(), 20u);

    // Every move left still plays, but the line stops one short of its end.
    std::vector<BoardMove> unfinished(r.line.begin(), r.line.end() - 1);
    std::vector<BoardMove> illegal = r.line;
    // The remainder keeps the target a column: from the last one it wraps round to column 0.
    illegal[10].to = static_cast<std::uint8_t>((illegal[10].to + 1) % COLUMN_COUNT);
    std::vector<BoardMove> wrongPlace = r.line;
    // Card and target stay right, so only the place the card is said to come from can give this
    // line away.
    wrongPlace[3].from = FOUNDATION_SIDE;
    for (const auto* line : {&unfinished, &illegal, &wrongPlace}) {
        const std::vector<BoardMove> given = ShortenedLine(start, *line, options.solve);
        // Sizes first, and fatal, because the loop indexes the original line by the returned one's
        // length.
        ASSERT_EQ(given.size(), line->size());
        for (std::size_t i = 0; i < given.size(); ++i) {
            EXPECT_TRUE(given[i].card == (*line)[i].card && given[i].from == (*line)[i].from &&
                        given[i].to == (*line)[i].to)
                << "move " << i;
        }
    }
}

}  // namespace

// Helpers for the solver tests: replaying a line by the game's rules, small random
// positions, the hand-made positions, and running the command.
#pragma once

#include "rules/position.h"
#include "solver/check/replay.h"
#include "solver/search/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Plays the moves from start through TakeCard, CanPlace and PutCard alone, refusing a card
// taken from a foundation without take-back; success when every card of rank below
// rankCount ends on its foundation and the columns are empty.
testing::AssertionResult ReplaysToWin(const Position& start, const std::vector<PileMove>& moves,
                                      bool movable, int rankCount = 13);

// The solver's line turned into pile moves (by the solver's own replay) and checked as above.
testing::AssertionResult LineWins(const Position& start, const SolveResult& result, bool movable,
                                  int rankCount = 13);

// Every reduction off: the plain search the reduced ones are held against.
Reductions PlainReductions();

// The options of a small game of ranks ranks on columns columns, with every reduction off.
SolveOptions PlainSmallGame(bool movable, int ranks, int columns);

// The default rules and reductions but the dead ends: the space that the best-first search
// and every walk store alike (the walks that cut dead ends store fewer).
SolveOptions WithoutDeadEnds();

// The cards of ranks below rankCount, some of each suit already up, the rest dealt at
// random over the first columnCount columns.
Position RandomSmallPosition(std::mt19937& random, int rankCount, int columnCount);

// The card of a rank from 1 (ace) to 13 and a suit 0..3 (spades, hearts, diamonds, clubs).
Card CardOf(int rank, int suit);

// A position with these foundation tops (by place; NO_CARD for an empty one) and these
// columns, the first card of each at its bottom; the rest of the columns are empty.
Position HandMadePosition(const std::vector<Card>& foundationTops,
                          const std::vector<std::vector<Card>>& columns);

// All cards up but spades from the six and clubs from the three, laid out so that no card
// can move at all; taking the five of spades back is the only way on, and it wins.
Position WonOnlyWithTakeBack();

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};
// Runs tollvane-solve with the arguments (a shell fragment) in RunDirectory().
CommandResult RunSolver(const std::string& arguments);
// The same after a shell fragment that ends in front of the program ("ulimit -v 9000 && ",
// "cat file | "), its standard output to the file `into` when one is named (out is then
// empty).
CommandResult RunSolverAfter(const std::string& before, const std::string& arguments,
                             const std::string& into = "");
// The same within an address space of `kib` KiB (ulimit -v).
CommandResult RunSolverWithin(long kib, const std::string& arguments);
// Runs tollvane-solve itself (no shell) with these arguments, and gives the most memory it
// had resident at once, in KiB.
CommandResult RunSolverMeasured(const std::vector<std::string>& arguments, long& peakKiB);
// The scratch directory the command runs in, where bare file names are found.
const std::string& RunDirectory();
// A directory of its own for files a test writes.
std::string ScratchDirectory();

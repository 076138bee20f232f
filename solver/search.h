// The exact search: is there a line of legal moves from a position to the won game?
#pragma once

#include "rules/position.h"
#include "solver/board.h"
#include "solver/state_table.h"

#include <cstdint>
#include <vector>

// The ways the search may shrink the space it walks. Each keeps the verdict exact; the
// reason is given where each one is applied (search.cpp, board.cpp). All off is the plain
// search the tests hold the others against.
struct Reductions {
    bool sameColumns = true;    // columns are interchangeable
    bool samePlaces = true;     // foundation places are interchangeable
    bool autoPlay = true;       // a card no other card could ever need goes up at once
    bool noLowTakeBack = true;  // a foundation card of rank m or m + 1 is never taken back
    bool noLoneToEmpty = true;  // the only card of a column never moves to an empty one
};

struct SolveOptions {
    bool movable = false;  // foundation tops may be taken back to a column
    Reductions reductions;
    std::uint64_t maxStates = 0;  // 0: no limit
    double maxSeconds = 0;        // 0: no limit
};

enum class Verdict { WINNABLE, NOT_WINNABLE, UNDECIDED };

struct SolveResult {
    Verdict verdict = Verdict::UNDECIDED;
    std::vector<BoardMove> line;  // the winning line, in the position's own columns
    std::uint64_t states = 0;     // distinct states stored
    std::size_t tableBytes = 0;   // memory of the state table at the end
};

// One solver a thread: it keeps its table and stacks from one position to the next.
class Solver {
public:
    // The cards of rank rankCount and above take no part (13: the whole deck). A position
    // that lacks a card in play can never be won.
    SolveResult Solve(const Position& from, const SolveOptions& options, int rankCount = 13);

private:
    struct Frame {
        std::uint32_t firstMove;  // this state's moves in movePool
        std::uint32_t endMove;
        std::uint32_t nextMove;
        std::uint32_t lineBefore;  // the line's length before the move that led here
    };

    void Generate(const Board& board, const SolveOptions& options);
    void PlaySafeCards(Board& board, std::vector<BoardMove>& line);

    StateTable table_;
    std::vector<Frame> frames_;
    std::vector<BoardMove> movePool_;
};

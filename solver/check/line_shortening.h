// A winning line made shorter for the player who asks for it: the depth-first searches and the
// sweep win by lines that wander for thousands of moves, and even the best-first search's have
// a few moves to spare.
#pragma once

#include "rules/position.h"
#include "solver/state/board.h"
#include "solver/search/search.h"

#include <vector>

// A line from `from` to the won game no longer than `line`: the shortest through the positions
// `line` passes and the moves between them, one move apart or (on lines of up to 20 000 moves)
// two, in a few rounds, each over the line the last one gave. A move that reaches a position
// the line comes to later skips what lies between, and a move back to an earlier one may lead
// to a longer skip from there. Positions are the same whichever column (or, when the options
// ignore it, foundation place) holds what, so the moves after a skip are found again in the
// columns the shorter line has. The line itself when it does not play, each move legal, to the
// won game on the solver's board; the game's rules check the line it gives like any other.
std::vector<BoardMove> ShortenedLine(const Position& from, const std::vector<BoardMove>& line,
                                     const SolveOptions& options);

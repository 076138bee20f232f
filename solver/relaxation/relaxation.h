// Relaxation (an abstraction) for dead ends: losses proved in a relaxed game, the same deal where the cards from one rank up have lost
// their suits. Whatever the real game can do, the relaxed one can, so a deal lost there is
// lost here; the relaxed game's space is far smaller, since cards of a rank that differ only by
// suit are one card there (relaxation.cpp gives the argument).
#pragma once

#include "solver/state/board.h"
#include "solver/limits/budget.h"

#include <cstdint>
#include <vector>

struct RelaxedResult {
    bool lost = false;          // proved lost in a relaxed game, so in the real one
    bool won = false;           // the relaxed game was won: a closer one may still be lost
    int blindFrom = 0;          // the rank from which that game's cards had no suit
    std::uint64_t states = 0;   // states stored in every relaxed game tried
    std::size_t bytes = 0;      // memory held at the largest
    // Won in the game that keeps every suit, the real one: the deal is won, by this line of
    // real moves from the board searched, in its own columns.
    bool dealWon = false;
    std::vector<BoardMove> line;
};

// The relaxed game of one rank: the cards of rank blindFrom and above have no suit (0: none
// has one). movable: foundation tops may come down. Lost when its whole space holds no won
// state; not lost when it holds one, or when the budget stopped it first. safeCards: the
// cards no line needs down again go up at once (relaxation.cpp); off, the plain relaxed game
// the tests hold it against.
RelaxedResult SearchRelaxed(const Board& board, bool movable, int blindFrom, Budget& budget,
                            bool safeCards = true);

// The relaxed games from blindFrom 1 up, each closer to the real game and larger than the one
// before, until one is lost or the budget stops; when every one is won, the last game keeps
// every suit, which is the real game searched the same way: its loss is the deal's, and its
// win too, with the line.
// How the climb orders each game's walk; only the order: the verdicts are the same.
struct ClimbOrder {
    // Each game first follows the states that won the game before it (off: the same games in
    // their plain order, which the tests hold it against).
    bool guided = true;
    // With a guide: every state the walk meets on it is followed from there, and in the five
    // games closest to the real one, where the guide fails, the shortest ways round are tried
    // first. Off, only the guide's next state goes first, and every walk is depth first.
    bool mended = false;
};

// games, when given, gets each game's own result in turn, for measures.
RelaxedResult ProveLossRelaxed(const Board& board, bool movable, Budget& budget, ClimbOrder order = {},
                               std::vector<RelaxedResult>* games = nullptr);

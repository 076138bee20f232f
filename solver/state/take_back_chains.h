// Take-backs in chains: a card taken back from a foundation is used before anything else
// happens, and the states in between are not stored (but where a chain outruns MAX_FOLLOWED).
//
// Why this keeps every win. A take-back T of card c to column X changes two piles: X (c now
// lies last on it) and c's foundation (its top is now c - 1). A move that touches neither
// pile (takes nothing from them and puts nothing on them) is legal whether T came before it or
// not, and leaves the same state either way, since a move's legality asks only about the last
// card of the pile it leaves and of the pile it goes to. Call T pending until a later move
// touches one of its piles. Say a line is chained when, at every point with a pending
// take-back, the next move touches a pile of a pending take-back or is a take-back itself.
//
// Every shortest winning line can be made chained without growing longer. Take the first
// point where it breaks the rule: a move x that is no take-back and touches no pile of a
// pending one. Each pending take-back lies before x with no move between touching its piles;
// so does each take-back whose piles only pending ones touched before x (and so on). Move all
// of these, latest first, to just before the first later move that touches one of their piles
// (there is one: a card taken back goes up again, from its column, before the game is won).
// Each step swaps a take-back with a move that touches neither of its piles, so the line stays
// legal and ends in the same state. No move before x leaned on a take-back that moved, since
// every move that touches a take-back's pile stops it pending, so the line is chained up to
// and with x, and the first break, if any is left, lies further on. So some shortest line is
// chained.
//
// Two moves never stand in a chained shortest line while their take-back T is pending: c
// going up again, and c going to another column. With no move between touching T's piles,
// deleting T and c's return gives a line shorter by two; and letting T put c straight onto
// the column it went on to (whose last card only moves that touch neither of T's piles could
// have changed) gives one shorter by one. So a chain's moves, once its first take-back is
// made, are: take-backs, and cards put onto a pending card (from a column, or taken back from
// a foundation, or taken back from the pending card's own foundation, the card under it).
// Each take-back lowers a foundation and no move of a chain raises one, so a chain ends.
//
// A chain is followed on the board as it stands, with no safe cards going up inside it, until
// no take-back of it is pending or it is MAX_FOLLOWED moves long; the safe cards go up then
// (with autoPlay). From a stored state that can be won, take a chained shortest line. If it
// starts with a take-back, its moves up to the end of that first chain (or its first
// MAX_FOLLOWED) are each among the moves the other reductions leave (a shortest line never
// makes a move they drop, from any state), so that chain is one of those followed. It ends in
// a state that can be won in fewer moves than the one it started from, and the safe cards
// going up keep that (reduction (a), search.cpp).
#pragma once

#include "solver/state/board.h"
#include "solver/state/safe_cards.h"
#include "solver/search/search.h"

namespace chains {

// A take-back whose card nothing has been put on yet: the card, and the column it went to.
struct Pending {
    Card card;
    std::uint8_t column;
};

inline bool IsTakeBack(const BoardMove& move) { return move.from == FOUNDATION_SIDE; }

// A chain is followed this far at most; where it goes on, the state it has reached is stored
// as any other. That keeps every win (the state lies on the chained shortest line, and all
// its moves are tried when it is expanded), and keeps one expansion from walking, again for
// every state that leads there, the long chains a nearly won board allows: with empty columns
// and full foundations, whole runs can come down card by card.
constexpr int MAX_FOLLOWED = 4;

template <class Emit>
void Follow(const Board& board, const SolveOptions& options, const Pending* pending, int pendingCount,
            BoardMove* line, int length, Emit& emit) {
    // The moves a chain may make: take-backs, and cards from the columns put onto a pending
    // card (any other column move is not one, or is pointless).
    BoardMove moves[MAX_BOARD_MOVES];
    int count = GenerateTakeBacks(board, options, moves);
    for (int p = 0; p < pendingCount; ++p) {
        const int rank = RankOf(pending[p].card);
        for (int from = 0; from < board.columnCount; ++from) {
            const Card top = TopOf(board, from);
            if (from != pending[p].column && top != NO_CARD && RankOf(top) + 1 == rank) {
                moves[count++] = BoardMove{top, static_cast<std::uint8_t>(from), pending[p].column, NO_PLACE};
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const BoardMove& move = moves[i];
        Pending next[SUIT_COUNT + 1];
        int kept = 0;
        bool touches = false;
        bool pointless = false;
        for (int p = 0; p < pendingCount; ++p) {
            const Pending& t = pending[p];
            if (move.from == t.column) {
                pointless = true;  // the pending card itself moves on
            } else if (move.to == t.column || (IsTakeBack(move) && SuitOf(move.card) == SuitOf(t.card))) {
                touches = true;  // a card onto it, or the card under it taken back
            } else {
                next[kept++] = t;
            }
        }
        if (pointless || (!touches && !IsTakeBack(move))) {
            continue;
        }
        Board child = board;
        ApplyMove(child, move);
        line[length] = move;
        if (IsTakeBack(move)) {
            next[kept++] = Pending{move.card, move.to};
        }
        if (kept > 0 && length + 1 < MAX_FOLLOWED) {
            Follow(child, options, next, kept, line, length + 1, emit);
            continue;
        }
        if (options.reductions.autoPlay) {
            PlaySafeCards(child, nullptr);
        }
        emit(child, line, length + 1);
    }
}

}  // namespace chains

// Each chain that starts with the take-back: emit(child, moves, count), with the state at its
// end (the safe cards up, with autoPlay) and its moves. A state may come more than once.
template <class Emit>
void ForEachTakeBackChain(const Board& board, const BoardMove& takeBack, const SolveOptions& options,
                          Emit&& emit) {
    BoardMove line[chains::MAX_FOLLOWED];
    Board next = board;
    ApplyMove(next, takeBack);
    line[0] = takeBack;
    const chains::Pending first{takeBack.card, takeBack.to};
    chains::Follow(next, options, &first, 1, line, 1, emit);
}

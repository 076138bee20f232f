// Layers of a deal's space that every move leaves only forward, and within which every move
// can be undone: so a search may walk one layer at a time and forget each once it is done,
// and walk a layer breadth first keeping only three levels of it (breadth_first_layers.h).
#pragma once

#include "solver/state/board.h"
#include "solver/search/search.h"

#include <cstdint>

// A state's layer is made of two counts that a move never takes back:
//
// - The cards up for good. Without take-back, every card up. With take-back and no
//   foundation of m or m + 1 cards giving one back (m the fewest cards on any foundation),
//   m never falls, so a card that lies m + 1 or fewer from its foundation's bottom never comes
//   down: the count is the sum over the suits of the smaller of their cards up and m + 1.
// - The cards that still lie where they lay in the first state on a card not one rank above
//   them. A card only ever goes onto a card one rank above it, a column's bottom or its
//   foundation, so once it leaves such a card it never lies on it again.
//
// A move that changes neither is undone by one move the reductions leave, to the same state:
// a card moved from a card one rank above it (or a column's bottom, or its foundation) goes
// back onto it (that card now lies last; the column is empty; or the foundation still needs
// it). A card that went to a column lies on a card one rank above or alone in an empty
// column, so a foundation, if it came from one, takes it back: with take-back of the low
// foundations left out, that one holds m + 2 cards or more, or the first count would change.
// The only card of a column may go to an empty one neither way.
//
// And no safe card goes up after such a move (so the child is the move's alone, and so is
// the undo's): a safe card has the lowest rank m that is not all up, so the card that lay on
// it lay there as dealt (no card of rank m - 1 is left to go onto it), and uncovering it
// changes the second count; a card going up onto a foundation of m cards was safe already,
// so went up before; and a card taken back from a foundation of m + 1 cards or fewer is safe
// at once and goes straight back up, to the same state.
class Layering {
public:
    static constexpr int LAYERS = (DECK_SIZE + 1) * (DECK_SIZE + 1);

    // For a search from root under the options.
    void Init(const Board& root, const SolveOptions& options);
    // 0..LAYERS - 1: a move never leads to a lower one, and one to the same layer can be
    // undone.
    int Of(const Board& board) const;

private:
    // The card each card lay on in the first state when that card is not one rank above it
    // (a column's bottom and a card one rank above are no such card): NO_CARD else.
    Card dealtUnder_[DECK_SIZE];
    bool movable_ = false;
    bool lowKept_ = true;
};

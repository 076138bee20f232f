// A move: the held card goes down on the pile it was let go over, and the game reacts.
#pragma once

#include "rules/card.h"

// Puts `card`, taken from `source`, onto `target` (CanPlace has accepted it), then: a card
// taken back from a foundation costs a point and one put on a foundation earns one (in a
// scored game), the move is recorded, and a card put on a foundation that wins a scored
// game announces the win. The caller has emptied the hand.
void MoveCard(Card card, Pile source, Pile target);

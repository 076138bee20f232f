// The cards on the table and the rules of where a card may go.
#pragma once

#include "rules/card.h"

#include <cstdint>

// Column c keeps its cards in slots 0..n-1 (slot 0 lies under all others) and NO_CARD
// in slots n..51. A foundation is kept as its top card alone: it holds, by implication,
// every card of that suit from the ace up to the top.
struct Position {
    Card columns[COLUMN_COUNT][DECK_SIZE];
    Card foundationTops[FOUNDATION_COUNT];
};

extern Position position;

std::uint8_t ColumnLength(int column);
// The card is the one in the hand: it has already left its source pile.
bool CanPlace(Card card, Pile target, Pile source);
Pile FindAutoTarget(Card card, Pile source);
Card TakeCard(Pile pile);
void PutCard(Card card, Pile pile);
bool IsGameWon();

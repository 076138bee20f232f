// The position on the table and the rules of movement: where a card may go and how it moves.
#include "rules/position.h"

namespace {

// Until the first deal the table is empty rather than 52 aces of spades per column.
constexpr Position EmptyPosition() {
    Position p{};
    for (auto& column : p.columns) {
        for (Card& slot : column) {
            slot = NO_CARD;
        }
    }
    for (Card& top : p.foundationTops) {
        top = NO_CARD;
    }
    return p;
}

}  // namespace

Position position = EmptyPosition();

std::uint8_t ColumnLength(int column) {
    if (column < 0 || column >= COLUMN_COUNT) {
        return 0;
    }
    const Card* slots = position.columns[column];
    std::uint8_t length = 0;
    while (length < DECK_SIZE && slots[length] != NO_CARD) {
        ++length;
    }
    return length;
}

bool CanPlace(Card card, Pile target, Pile source) {
    // Nothing that is not a card ever goes onto a pile, whatever the caller holds.
    if (card >= DECK_SIZE) {
        return false;
    }
    if (target >= FIRST_FOUNDATION) {
        if (target >= PILE_COUNT) {
            return false;
        }
        // A card taken back from a foundation may only go down to a column.
        if (IsFoundation(source)) {
            return false;
        }
        Card top = position.foundationTops[target - FIRST_FOUNDATION];
        if (top == NO_CARD) {
            return RankOf(card) == 0;
        }
        return SuitOf(card) == SuitOf(top) && RankOf(card) == RankOf(top) + 1;
    }
    std::uint8_t length = ColumnLength(target);
    if (length == 0) {
        return true;
    }
    // Columns build down by rank alone; the suit never matters.
    Card last = position.columns[target][length - 1];
    return RankOf(card) + 1 == RankOf(last);
}

Pile FindAutoTarget(Card card, Pile source) {
    // A foundation first, then a column that holds cards, then an empty column; the
    // source is never proposed, even when taking the card left it empty.
    for (Pile pile = FIRST_FOUNDATION; pile < PILE_COUNT; ++pile) {
        if (CanPlace(card, pile, source)) {
            return pile;
        }
    }
    for (Pile pile = 0; pile < COLUMN_COUNT; ++pile) {
        if (pile != source && ColumnLength(pile) > 0 && CanPlace(card, pile, source)) {
            return pile;
        }
    }
    for (Pile pile = 0; pile < COLUMN_COUNT; ++pile) {
        if (pile != source && CanPlace(card, pile, source)) {
            return pile;
        }
    }
    return NO_PILE;
}

Card TakeCard(Pile pile) {
    if (IsColumn(pile)) {
        std::uint8_t length = ColumnLength(pile);
        if (length == 0) {
            return NO_CARD;
        }
        Card card = position.columns[pile][length - 1];
        position.columns[pile][length - 1] = NO_CARD;
        return card;
    }
    if (IsFoundation(pile)) {
        Card& top = position.foundationTops[pile - FIRST_FOUNDATION];
        Card card = top;
        if (card == NO_CARD) {
            return NO_CARD;
        }
        // The card below the top is the next lower of its suit; under an ace lies nothing.
        top = RankOf(card) > 0 ? static_cast<Card>(card - 1) : NO_CARD;
        return card;
    }
    return NO_CARD;
}

void PutCard(Card card, Pile pile) {
    // Callers have asked CanPlace, or return the card to where it came from; these guards
    // only keep a stray call from writing outside the position or storing a non-card.
    if (card >= DECK_SIZE) {
        return;
    }
    if (IsColumn(pile)) {
        std::uint8_t length = ColumnLength(pile);
        if (length < DECK_SIZE) {
            position.columns[pile][length] = card;
        }
    } else if (IsFoundation(pile)) {
        position.foundationTops[pile - FIRST_FOUNDATION] = card;
    }
}

bool IsGameWon() {
    // An empty foundation (255 % 13 = 8) never passes for a king.
    for (Card top : position.foundationTops) {
        if (top >= DECK_SIZE || RankOf(top) != KING_RANK) {
            return false;
        }
    }
    return true;
}

// Replaying a line of the solver on the real position through the rules of the game.
#include "solver/check/replay.h"

#include "rules/position.h"

namespace {

// Scans the tops of the global position for exactly this card and gives the first match as a pile
// number, NO_PILE when none shows it. Asked for NO_CARD it finds the first empty foundation.
Pile FoundationHolding(Card card) {
    for (Pile f = 0; f < FOUNDATION_COUNT; ++f) {
        if (position.foundationTops[f] == card) {
            return static_cast<Pile>(FIRST_FOUNDATION + f);
        }
    }
    return NO_PILE;
}

Pile FoundationTaking(const BoardMove& move) {
    // Above the ace, the pile is the one whose top is the card one lower. When that card is not on
    // a foundation's top this gives NO_PILE, and ReplayLine refuses the move.
    if (RankOf(move.card) != 0) {
        return FoundationHolding(static_cast<Card>(move.card - 1));
    }
    if (move.place != NO_PLACE) {
        return static_cast<Pile>(FIRST_FOUNDATION + move.place);
    }
    return FoundationHolding(NO_CARD);
}

}  // namespace

bool ReplayLine(const std::vector<BoardMove>& line, bool movable, std::vector<PileMove>& moves) {
    moves.clear();
    for (const BoardMove& step : line) {
        Pile from = step.from == FOUNDATION_SIDE ? FoundationHolding(step.card) : step.from;
        Pile to = step.to == FOUNDATION_SIDE ? FoundationTaking(step) : step.to;
        if (from == NO_PILE || to == NO_PILE || (IsFoundation(from) && !movable)) {
            return false;
        }
        // The card is lifted before CanPlace is asked, so both refusals below must put it back.
        Card card = TakeCard(from);
        if (card != step.card) {
            if (card != NO_CARD) {
                PutCard(card, from);
            }
            return false;
        }
        if (!CanPlace(card, to, from)) {
            PutCard(card, from);
            return false;
        }
        PutCard(card, to);
        moves.push_back(PileMove{from, to, card});
    }
    return true;
}

std::string CardText(Card card) {
    if (card >= DECK_SIZE) {
        return "??";
    }
    return std::string{"A23456789TJQK"[RankOf(card)], "SHDC"[SuitOf(card)]};
}

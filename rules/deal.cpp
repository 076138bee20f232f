// The shuffle and the three ways of dealing the deck onto the table.
#include "rules/deal.h"

#include "platform/platform.h"
#include "rules/position.h"
#include "rules/variation.h"

#include <cstring>

Card dealOrder[DECK_SIZE];

namespace {

std::uint32_t generatorState = 1;

// Under Harbour a card goes up only if the foundation already shows the card just below
// it at the moment it is dealt; a card that comes too early stays in its column.
Pile HarbourFoundationFor(Card card, int started) {
    for (int f = 0; f < started; ++f) {
        if (position.foundationTops[f] != NO_CARD && position.foundationTops[f] + 1 == card) {
            return static_cast<Pile>(FIRST_FOUNDATION + f);
        }
    }
    return NO_PILE;
}

}  // namespace

namespace lcg {

void srand(std::uint16_t seed) { generatorState = seed; }

int rand() {
    // Unsigned arithmetic wraps modulo 2^32, which is exactly the step the deals rely on.
    generatorState = generatorState * 214013u + 2531011u;
    return static_cast<int>((generatorState >> 16) & 0x7FFFu);
}

}  // namespace lcg

void ShuffleDeckWithSeed(std::uint16_t seed) {
    bool used[DECK_SIZE] = {};
    lcg::srand(seed);
    // Drawing again until an unused card comes up always ends: the generator's cycle runs
    // through every state, so every remainder appears.
    for (int i = 0; i < DECK_SIZE; ++i) {
        int r = lcg::rand() % DECK_SIZE;
        while (used[r]) {
            r = lcg::rand() % DECK_SIZE;
        }
        dealOrder[i] = static_cast<Card>(r);
        used[r] = true;
    }
}

void ShuffleDeck() {
    // Two shuffles within the same second (or 65536 s apart) give the same deal. The layer
    // tells the time, so that a test can say which second it is.
    ShuffleDeckWithSeed(static_cast<std::uint16_t>(CalendarTime() & 0xFFFF));
}

void DealGame(bool reshuffle) {
    if (reshuffle) {
        ShuffleDeck();
    }
    std::memset(position.columns, NO_CARD, sizeof position.columns);
    std::memset(position.foundationTops, NO_CARD, sizeof position.foundationTops);

    const int rule = variation & RULE_MASK;
    const bool acesGoUp = rule == 0 || rule == 1;
    int col = 0;
    int row = 0;
    int started = 0;
    // A deal order read from a file might not be a permutation; a code that is not a card,
    // or one already dealt, is passed over so the position never holds either.
    bool dealt[DECK_SIZE] = {};
    for (int k = 0; k < DECK_SIZE; ++k) {
        Card card = dealOrder[k];
        if (card >= DECK_SIZE || dealt[card]) {
            continue;
        }
        dealt[card] = true;
        if (acesGoUp && RankOf(card) == 0 && started < FOUNDATION_COUNT) {
            position.foundationTops[started++] = card;
            continue;
        }
        if (rule == 0 && RankOf(card) != 0) {
            Pile up = HarbourFoundationFor(card, started);
            if (up != NO_PILE) {
                position.foundationTops[up - FIRST_FOUNDATION] = card;
                continue;
            }
        }
        position.columns[col][row] = card;
        if (++col == COLUMN_COUNT) {
            col = 0;
            ++row;
        }
    }
}

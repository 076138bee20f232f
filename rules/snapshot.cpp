// Encoding a position into a 64-byte snapshot and reading one back, also from a bad slot.
#include "rules/snapshot.h"

#include <cstring>

namespace {

constexpr std::uint64_t Bit(int card) { return std::uint64_t{1} << card; }

// The cards a foundation top stands for, one bit per card code: its suit from the ace up.
std::uint64_t FoundationCards(Card top) {
    int rank = RankOf(top);
    return ((std::uint64_t{1} << (rank + 1)) - 1) << (top - rank);
}

// A top that is no card, or a second top of a suit already up, leaves its foundation
// empty. Returns the cards the kept tops stand for.
std::uint64_t DecodeFoundations(const std::uint8_t* slot, Position& to) {
    std::uint64_t implied = 0;
    unsigned suitsUp = 0;
    for (int f = 0; f < FOUNDATION_COUNT; ++f) {
        Card top = slot[SNAPSHOT_FOUNDATIONS + f];
        unsigned suit = top < DECK_SIZE ? 1u << SuitOf(top) : 0;
        if (suit == 0 || (suitsUp & suit) != 0) {
            to.foundationTops[f] = NO_CARD;
            continue;
        }
        suitsUp |= suit;
        implied |= FoundationCards(top);
        to.foundationTops[f] = top;
    }
    return implied;
}

// A sound position holds at most 52 cards in its columns, so its area ends by byte 59; the
// bound only keeps a broken position out of bytes 60..63.
void EncodeColumns(const Position& from, std::uint8_t* slot) {
    int at = 0;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const Card* column = from.columns[c];
        int n = 0;
        while (n < DECK_SIZE && column[n] != NO_CARD && at < SNAPSHOT_COLUMN_AREA - 1) {
            slot[at++] = column[n++];
        }
        if (at < SNAPSHOT_COLUMN_AREA) {
            slot[at++] = NO_CARD;
        }
    }
}

// Whatever the slot holds: a byte 52..254 ends a column as the
// terminator does; a card already placed (or under a foundation) is dropped; once byte 59
// has been read the remaining columns stay empty. After a full column of 52 cards one
// byte, its terminator, is skipped.
void DecodeColumns(const std::uint8_t* slot, std::uint64_t seen, Position& to) {
    std::memset(to.columns, NO_CARD, sizeof to.columns);
    int at = 0;
    for (int c = 0; c < COLUMN_COUNT && at < SNAPSHOT_COLUMN_AREA; ++c) {
        Card* column = to.columns[c];
        int n = 0;
        while (at < SNAPSHOT_COLUMN_AREA && n < DECK_SIZE) {
            Card card = slot[at++];
            if (card >= DECK_SIZE) {
                break;
            }
            // A twin is written but not counted, so the next card overwrites it.
            column[n] = card;
            n += (seen & Bit(card)) == 0;
            seen |= Bit(card);
        }
        if (n < DECK_SIZE) {
            column[n] = NO_CARD;  // a twin may still stand there
        } else if (at < SNAPSHOT_COLUMN_AREA) {
            ++at;
        }
    }
}

}  // namespace

void EncodeSnapshot(const Position& from, std::uint8_t* slot) {
    EncodeColumns(from, slot);
    std::memcpy(slot + SNAPSHOT_FOUNDATIONS, from.foundationTops, FOUNDATION_COUNT);
}

void DecodeSnapshot(const std::uint8_t* slot, Position& to) {
    // Foundations first, so that the cards they stand for are known before the columns.
    std::uint64_t implied = DecodeFoundations(slot, to);
    DecodeColumns(slot, implied, to);
}

bool IsValidSnapshot(const std::uint8_t* slot) {
    std::uint64_t seen = 0;
    unsigned suitsUp = 0;
    for (int f = 0; f < FOUNDATION_COUNT; ++f) {
        Card top = slot[SNAPSHOT_FOUNDATIONS + f];
        if (top == NO_CARD) {
            continue;
        }
        if (top >= DECK_SIZE || (suitsUp & (1u << SuitOf(top))) != 0) {
            return false;
        }
        suitsUp |= 1u << SuitOf(top);
        seen |= FoundationCards(top);
    }
    int at = 0;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        // Every column must end in its own NO_CARD within bytes 0..59.
        for (;;) {
            if (at >= SNAPSHOT_COLUMN_AREA) {
                return false;
            }
            Card card = slot[at++];
            if (card == NO_CARD) {
                break;
            }
            if (card >= DECK_SIZE || (seen & Bit(card)) != 0) {
                return false;
            }
            seen |= Bit(card);
        }
    }
    return true;
}

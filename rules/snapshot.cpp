// Encoding a position into a 64-byte snapshot and reading one back, also from a bad slot.
#include "rules/snapshot.h"

#include <cstring>

namespace {

constexpr int COLUMNS = 8;
constexpr int SLOTS = 52;
constexpr int DECK = 52;

// Marks every card a foundation top stands for: its suit from the ace up to the top.
void MarkFoundation(Card top, bool* seen) {
    for (Card card = static_cast<Card>(top - RankOf(top)); card <= top; ++card) {
        seen[card] = true;
    }
}

}  // namespace

void EncodeSnapshot(const Position& from, std::uint8_t* slot) {
    int at = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        const Card* column = from.columns[c];
        int n = 0;
        // A position holds at most 52 cards in its columns, so the area ends by byte 59;
        // the bound only keeps a broken position from spilling into the foundation bytes.
        while (n < SLOTS && column[n] != NO_CARD && at < SNAPSHOT_COLUMN_AREA - 1) {
            slot[at++] = column[n++];
        }
        if (at < SNAPSHOT_COLUMN_AREA) {
            slot[at++] = NO_CARD;
        }
    }
    std::memcpy(slot + SNAPSHOT_FOUNDATIONS, from.foundationTops, 4);
}

void DecodeSnapshot(const std::uint8_t* slot, Position& to) {
    // Foundations first, so that the cards they stand for are known before the columns
    // are read. A top that is no card, or a second top of a suit already up, is dropped.
    bool seen[DECK] = {};
    bool suitUp[4] = {};
    for (int f = 0; f < 4; ++f) {
        Card top = slot[SNAPSHOT_FOUNDATIONS + f];
        if (top >= DECK || suitUp[SuitOf(top)]) {
            to.foundationTops[f] = NO_CARD;
            continue;
        }
        suitUp[SuitOf(top)] = true;
        MarkFoundation(top, seen);
        to.foundationTops[f] = top;
    }

    // Columns: a byte 52..254 ends a column as the terminator does; a card already placed
    // (or under a foundation) is dropped; when byte 59 has been read, the remaining columns
    // stay empty. After a full column of 52 cards one byte, its terminator, is skipped.
    std::memset(to.columns, NO_CARD, sizeof to.columns);
    int at = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        int n = 0;
        while (at < SNAPSHOT_COLUMN_AREA && n < SLOTS) {
            Card card = slot[at++];
            if (card >= DECK) {
                break;
            }
            if (seen[card]) {
                continue;
            }
            seen[card] = true;
            to.columns[c][n++] = card;
        }
        if (n == SLOTS && at < SNAPSHOT_COLUMN_AREA) {
            ++at;
        }
    }
}

bool IsValidSnapshot(const std::uint8_t* slot) {
    bool seen[DECK] = {};
    bool suitUp[4] = {};
    for (int f = 0; f < 4; ++f) {
        Card top = slot[SNAPSHOT_FOUNDATIONS + f];
        if (top == NO_CARD) {
            continue;
        }
        if (top >= DECK || suitUp[SuitOf(top)]) {
            return false;
        }
        suitUp[SuitOf(top)] = true;
        MarkFoundation(top, seen);
    }
    int at = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        // Every column must end in its own NO_CARD within bytes 0..59.
        for (;;) {
            if (at >= SNAPSHOT_COLUMN_AREA) {
                return false;
            }
            Card card = slot[at++];
            if (card == NO_CARD) {
                break;
            }
            if (card >= DECK || seen[card]) {
                return false;
            }
            seen[card] = true;
        }
    }
    return true;
}

// Building the solver's board from a position, moving cards on it, and its running key.
#include "solver/state/board.h"

#include "solver/state/hash.h"

#include <cstring>

namespace {

constexpr int FIELD_VALUES = 1 << KEY_BITS;
constexpr int PLACE_FIELD_AT = DECK_SIZE * KEY_BITS;  // bits 312..319: 2 bits a suit

// Overwrites a field already set, so the old bits are cleared first. value must fit in width bits,
// since it is not masked and a larger one would spoil the neighbouring field.
void SetField(StateKey& key, int bit, int width, std::uint64_t value) {
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    const int word = bit / 64;
    const int shift = bit % 64;
    key.words[word] = (key.words[word] & ~(mask << shift)) | (value << shift);
    // A field that runs over into the next word: 312 bits are not a multiple of 64.
    if (shift + width > 64 && word + 1 < KEY_WORDS) {
        // Card 10 starts at bit 60: the low 4 bits of its value fill word 0, and the 2 that spill
        // go to the bottom of word 1 as value >> 4.
        const int spill = shift + width - 64;
        const std::uint64_t high = (std::uint64_t{1} << spill) - 1;
        key.words[word + 1] = (key.words[word + 1] & ~high) | (value >> (width - spill));
    }
}

// What a card put on this column now would lie on. It has to be asked before the card is appended.
std::uint8_t UnderValue(const Board& board, int column) {
    const int length = board.lengths[column];
    if (length > 0) {
        return board.columns[column][length - 1];
    }
    return board.sameColumns ? COLUMN_BASE : static_cast<std::uint8_t>(COLUMN_BASE + column);
}

void SetUnder(Board& board, Card card, std::uint8_t under) {
    SetField(board.key, card * KEY_BITS, KEY_BITS, under);
}

// A suit with no card up gets 0 whatever places still holds, so a place left over from an earlier
// move cannot make equal states differ.
void SetPlaceField(Board& board, int suit) {
    if (!board.samePlaces) {
        SetField(board.key, PLACE_FIELD_AT + 2 * suit, 2,
                 board.levels[suit] > 0 ? board.places[suit] : 0);
    }
}

}  // namespace

std::uint64_t HashOfKey(const StateKey& key) { return HashOfWords(key.words); }

// On failure the board is left partly filled and must not be used.
bool BoardFromPosition(const Position& from, int rankCount, int columnCount, bool sameColumns,
                       bool samePlaces, Board& board) {
    std::memset(&board, 0, sizeof board);
    board.rankCount = static_cast<std::uint8_t>(rankCount);
    board.columnCount = static_cast<std::uint8_t>(columnCount);
    board.sameColumns = sameColumns;
    board.samePlaces = samePlaces;
    bool seen[DECK_SIZE] = {};
    for (int f = 0; f < FOUNDATION_COUNT; ++f) {
        Card top = from.foundationTops[f];
        if (top == NO_CARD) {
            continue;
        }
        // A level already set means a second foundation shows the same suit, which is refused.
        if (top >= DECK_SIZE || RankOf(top) >= rankCount || board.levels[SuitOf(top)] != 0) {
            return false;
        }
        board.levels[SuitOf(top)] = static_cast<std::uint8_t>(RankOf(top) + 1);
        board.places[SuitOf(top)] = static_cast<std::uint8_t>(f);
        // The top card stands for all the lower ones of its suit: card 16, of rank 3 in suit 1,
        // marks 13 to 16.
        for (Card c = static_cast<Card>(top - RankOf(top)); c <= top; ++c) {
            seen[c] = true;
        }
    }
    // Cards not in play count as up for good: their key fields never change.
    for (Card c = 0; c < DECK_SIZE; ++c) {
        // Marking them seen also makes a column that holds one fail the check below.
        if (RankOf(c) >= rankCount) {
            seen[c] = true;
        }
    }
    for (int col = 0; col < COLUMN_COUNT; ++col) {
        for (int slot = 0; slot < DECK_SIZE && from.columns[col][slot] != NO_CARD; ++slot) {
            Card card = from.columns[col][slot];
            if (card >= DECK_SIZE || seen[card] || col >= columnCount) {
                return false;
            }
            seen[card] = true;
            board.columns[col][board.lengths[col]++] = card;
        }
    }
    for (bool s : seen) {
        if (!s) {
            return false;
        }
    }
    RebuildKey(board);
    return true;
}

// Starts with each card on its foundation and then overwrites those in columns, so cards that are
// up or out of play need no pass of their own.
void RebuildKey(Board& board) {
    std::memset(&board.key, 0, sizeof board.key);
    for (Card c = 0; c < DECK_SIZE; ++c) {
        SetUnder(board, c, ON_FOUNDATION);
    }
    for (int col = 0; col < COLUMN_COUNT; ++col) {
        for (int slot = 0; slot < board.lengths[col]; ++slot) {
            const std::uint8_t under =
                slot > 0 ? board.columns[col][slot - 1]
                         : static_cast<std::uint8_t>(board.sameColumns ? COLUMN_BASE : COLUMN_BASE + col);
            SetUnder(board, board.columns[col][slot], under);
        }
    }
    for (int s = 0; s < SUIT_COUNT; ++s) {
        SetPlaceField(board, s);
    }
}

// The card must be the last of its column or the top of its foundation; nothing here checks it.
// Only its own under field changes, because a field names what lies below a card and not what lies
// above.
void ApplyMove(Board& board, const BoardMove& move) {
    const Card card = move.card;
    const int suit = SuitOf(card);
    if (move.from == FOUNDATION_SIDE) {
        // The level falls before the place field is written, so taking back a suit's last card
        // clears that field.
        --board.levels[suit];
        SetPlaceField(board, suit);
    } else {
        --board.lengths[move.from];
    }
    if (move.to == FOUNDATION_SIDE) {
        if (board.levels[suit] == 0) {
            board.places[suit] = move.place == NO_PLACE ? 0 : move.place;
        }
        ++board.levels[suit];
        SetPlaceField(board, suit);
        SetUnder(board, card, ON_FOUNDATION);
    } else {
        // The under value is read before the card is appended; afterwards the card would be found
        // lying on itself.
        SetUnder(board, card, UnderValue(board, move.to));
        board.columns[move.to][board.lengths[move.to]++] = card;
    }
}

// Runs the move backwards through ApplyMove, so moves have to be undone last first.
void UndoMove(Board& board, const BoardMove& move) {
    // Undoing a card that went up empties no place it needs; one taken back returns to the
    // place it left.
    const std::uint8_t place = move.from == FOUNDATION_SIDE ? move.place : NO_PLACE;
    ApplyMove(board, BoardMove{move.card, move.to, move.from, place});
}

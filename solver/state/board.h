// The solver's own compact state of a position: columns by card, foundations by suit, and a
// key that tells two states apart exactly, blind to which column or foundation place is which.
#pragma once

#include "rules/card.h"
#include "rules/position.h"

#include <cstdint>

// What lies directly under a card in the key: another card 0..51, the base of a column, or its
// foundation. With columns told apart, the base of column c is COLUMN_BASE + c.
constexpr std::uint8_t COLUMN_BASE = DECK_SIZE;
constexpr std::uint8_t ON_FOUNDATION = COLUMN_BASE + COLUMN_COUNT;
constexpr int KEY_BITS = 6;
constexpr int KEY_WORDS = 5;  // 52 fields of 6 bits and 8 bits of foundation places

// Exact: two boards have equal keys only when they are the same state (under the symmetries
// the board was told to ignore). Never all zero: no deal puts every card on the ace of spades.
// Why it exists beside the packed keys: it needs no first state to be read against, and the
// board keeps it up to date move by move, so the searches that store no states (the beam
// search, the depth-first search) hash it as they go. 40 bytes, never stored by the stores.
struct StateKey {
    std::uint64_t words[KEY_WORDS];
};

inline bool operator==(const StateKey& a, const StateKey& b) {
    for (int i = 0; i < KEY_WORDS; ++i) {
        if (a.words[i] != b.words[i]) {
            return false;
        }
    }
    return true;
}

// Where a move takes a card from or to: a column 0..7, or its suit's foundation.
constexpr std::uint8_t FOUNDATION_SIDE = COLUMN_COUNT;
constexpr std::uint8_t NO_PLACE = 255;

// One card moved. Columns are the real ones; a foundation is its suit's. place is the
// foundation place an ace starts, only when the board tells places apart; and on a card taken
// back, the place it leaves, which undoing the move needs: once its suit's foundation is
// empty, the board no longer knows where it stood (an ace taken back may go up again
// elsewhere, and its undo there empties the foundation again).
struct BoardMove {
    Card card;
    std::uint8_t from;
    std::uint8_t to;
    std::uint8_t place;
};

// Every search's room for the moves of one board. A board has at most 120: each column's last
// card onto the seven other columns and onto one of the four foundation places (an ace, with
// places told apart), and each suit's top card taken back onto the eight columns.
constexpr int MAX_BOARD_MOVES = 160;
static_assert(MAX_BOARD_MOVES >= COLUMN_COUNT * (COLUMN_COUNT - 1 + FOUNDATION_COUNT) + SUIT_COUNT * COLUMN_COUNT);

struct Board {
    Card columns[COLUMN_COUNT][DECK_SIZE];
    std::uint8_t lengths[COLUMN_COUNT];
    std::uint8_t levels[SUIT_COUNT];  // cards of each suit on its foundation
    std::uint8_t places[SUIT_COUNT];  // the foundation place of each suit that has one
    std::uint8_t rankCount;           // 13 in a deal; small test games use fewer
    std::uint8_t columnCount;         // columns a card may go to: 8 in a deal
    bool sameColumns;                 // the key ignores which column is which
    bool samePlaces;                  // the key ignores which foundation place holds a suit
    StateKey key;
};

// The board of a position in which the cards of rank rankCount and above take no part and
// only the first columnCount columns are used (a deal has them all). Fails for a position that
// holds a card twice, misses one, or has cards beyond those columns.
bool BoardFromPosition(const Position& from, int rankCount, int columnCount, bool sameColumns,
                       bool samePlaces, Board& board);

inline bool IsWon(const Board& board) {
    for (std::uint8_t level : board.levels) {
        if (level != board.rankCount) {
            return false;
        }
    }
    return true;
}

// The smallest number of cards on any foundation.
inline int LowestLevel(const Board& board) {
    int low = board.levels[0];
    for (int s = 1; s < SUIT_COUNT; ++s) {
        low = board.levels[s] < low ? board.levels[s] : low;
    }
    return low;
}

// The cards not yet on their foundations.
inline int CardsNotUp(const Board& board) {
    int notUp = SUIT_COUNT * board.rankCount;
    for (std::uint8_t level : board.levels) {
        notUp -= level;
    }
    return notUp;
}

// How many cards at the bottom of a column are built down by rank from a king (the top rank
// of the game): they need no move before they go up.
inline int KingRunLength(const Board& board, int column) {
    const int length = board.lengths[column];
    const Card* cards = board.columns[column];
    if (length == 0 || RankOf(cards[0]) != board.rankCount - 1) {
        return 0;
    }
    int run = 1;
    while (run < length && RankOf(cards[run]) + 1 == RankOf(cards[run - 1])) {
        ++run;
    }
    return run;
}

inline Card TopOf(const Board& board, int column) {
    return board.lengths[column] == 0 ? NO_CARD : board.columns[column][board.lengths[column] - 1];
}

// Moves the card and keeps the key up to date. The caller has checked the move.
void ApplyMove(Board& board, const BoardMove& move);
// Sets the key from the columns, foundations and places alone.
void RebuildKey(Board& board);
// Takes back a move made by ApplyMove: a card taken back goes back to the place its move
// names.
void UndoMove(Board& board, const BoardMove& move);
// A hash of the key, for the table of states seen.
std::uint64_t HashOfKey(const StateKey& key);

// The keys of the relaxed games' states: a few bits a column, the same key for a state
// whatever moves reached it, and back to the state.
#pragma once

#include "solver/relaxation/relaxed_game.h"
#include "solver/state/bit_stream.h"
#include "solver/state/hash.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace relaxed {

constexpr int WORDS = 3;  // 192 bits; the widest key takes 176 (Encoder)

struct Key {
    std::uint64_t words[WORDS];
};

// Keys of one relaxed game's states; why they exist beside the real game's keys: a relaxed
// game's cards of a rank differ only by the suits it still keeps, and its key leaves the rest
// out, so that states that differ only by them are one state. A card only ever moves onto a card one rank higher or
// into an empty column, so every column of a state reached from the game's first state is
// the bottom of one of that state's columns, or a single card put into an empty column,
// with a run below it, each card one rank lower than the one it lies on. A column's key is
// its start, then how many cards the run holds, then the suit of each of them that has one:
// the run's ranks follow from the card it starts on. A start is 7 bits: 0 for an empty
// column, 1 + the token of a single card, or a number for each bottom of the first state's
// columns (at most 52 + 1 + 52 values); a run's length is 4 bits (a run is at most 12
// cards); a suit 2 bits. So eight columns take at most 8 * 11 bits, and the runs at most 44
// cards, 88 bits more: 176.
//
// A column may be the bottom of more than one first column (cards without suits are
// alike); the key takes the longest bottom, the lowest column among equals, so that a state
// has one key whatever moves reached it. The rest of the column is still a run: it lies
// past the bottom the column really grew from, or past its single start card.
class Encoder {
public:
    Encoder(const RelaxedBoard& first, const Game& g) : first_(first), g_(g) {
        int code = 1 + DECK_SIZE;
        for (int c = 0; c < g.columns; ++c) {
            bottomCode_[c] = code;  // the bottom of p cards of column c: code + p - 1
            code += first.lengths[c];
            if (first.lengths[c] > 0) {
                startsWith_[first.cards[c][0]] |= 1u << c;
            }
        }
    }

    // A column's part of a key: at most 7 + 4 + 2 * 12 bits, the first in the lowest.
    struct ColumnCode {
        std::uint64_t bits;
        int width;
    };

    ColumnCode CodeOf(const Token* column, int length) const {
        if (length == 0) {
            return ColumnCode{0, START_BITS};
        }
        int bottom = 0, from = 0;
        for (unsigned starting = startsWith_[column[0]]; starting != 0; starting &= starting - 1) {
            const int c = std::countr_zero(starting);
            const int most = std::min<int>(length, first_.lengths[c]);
            int p = 1;
            while (p < most && column[p] == first_.cards[c][p]) {
                ++p;
            }
            if (p > bottom) {
                bottom = p;
                from = c;
            }
        }
        ColumnCode code{};
        if (bottom > 0) {
            code.bits = static_cast<std::uint64_t>(bottomCode_[from] + bottom - 1);
        } else {
            code.bits = 1u + column[0];
            bottom = 1;
        }
        code.bits |= static_cast<std::uint64_t>(length - bottom) << START_BITS;
        code.width = START_BITS + RUN_BITS;
        for (int k = bottom; k < length; ++k) {
            assert(RankOfToken(column[k]) + 1 == RankOfToken(column[k - 1]));
            if (RankOfToken(column[k]) < g_.blindFrom) {
                code.bits |= static_cast<std::uint64_t>(SuitOfToken(column[k])) << code.width;
                code.width += SUIT_BITS;
            }
        }
        return code;
    }

    // The code of each column of b, for EncodeWith.
    void CodesOf(const RelaxedBoard& b, ColumnCode* codes) const {
        for (int c = 0; c < g_.columns; ++c) {
            codes[c] = CodeOf(b.cards[c], b.lengths[c]);
        }
    }

    // The columns in sorted order, so that columns are interchangeable. False for the won
    // state, the one with no card in a column.
    bool Encode(const RelaxedBoard& b, Key& key) const {
        ColumnCode codes[COLUMN_COUNT]{};  // zeros past the columns of the game
        CodesOf(b, codes);
        return EncodeWith(b, codes, key);
    }

    // Encode, with the code of each column of b already known: a walk that changes a few
    // columns a move finds the others' codes again.
    bool EncodeWith(const RelaxedBoard& b, const ColumnCode* codes, Key& key) const {
        int order[COLUMN_COUNT];
        int cards = 0;
        for (int c = 0; c < g_.columns; ++c) {
            order[c] = c;
            cards += b.lengths[c];
            for (int i = c; i > 0 && ColumnLess(b, order[i], order[i - 1]); --i) {
                std::swap(order[i], order[i - 1]);
            }
        }
        std::memset(key.words, 0, sizeof key.words);
        BitWriter out(key.words);
        for (int i = 0; i < g_.columns; ++i) {
            out.Put(codes[order[i]].bits, codes[order[i]].width);
        }
        return cards > 0;
    }

    void Decode(const Key& key, RelaxedBoard& b) const {
        BitReader in(key.words);
        for (int i = 0; i < g_.columns; ++i) {
            Token* column = b.cards[i];
            const auto start = static_cast<int>(in.Get(START_BITS));
            int length = 0;
            if (start == 0) {
                b.lengths[i] = 0;
                continue;
            }
            if (start <= DECK_SIZE) {
                column[length++] = static_cast<Token>(start - 1);
            } else {
                int c = g_.columns - 1;
                while (bottomCode_[c] > start) {
                    --c;
                }
                length = start - bottomCode_[c] + 1;
                std::memcpy(column, first_.cards[c], static_cast<std::size_t>(length));
            }
            for (auto run = static_cast<int>(in.Get(RUN_BITS)); run > 0; --run, ++length) {
                const int rank = RankOfToken(column[length - 1]) - 1;
                const int suit = rank < g_.blindFrom ? static_cast<int>(in.Get(SUIT_BITS)) : 0;
                column[length] = static_cast<Token>(rank * SUIT_COUNT + suit);
            }
            b.lengths[i] = static_cast<std::uint8_t>(length);
        }
        for (int c = g_.columns; c < COLUMN_COUNT; ++c) {
            b.lengths[c] = 0;
        }
    }

    const Game& Rules() const { return g_; }

private:
    static constexpr int START_BITS = 7;
    static constexpr int RUN_BITS = 4;
    static constexpr int SUIT_BITS = 2;

    static bool ColumnLess(const RelaxedBoard& b, int x, int y) {
        // Most columns differ in their first card.
        if (b.lengths[x] > 0 && b.lengths[y] > 0 && b.cards[x][0] != b.cards[y][0]) {
            return b.cards[x][0] < b.cards[y][0];
        }
        const int n = std::min(b.lengths[x], b.lengths[y]);
        const int order = std::memcmp(b.cards[x], b.cards[y], static_cast<std::size_t>(n));
        return order != 0 ? order < 0 : b.lengths[x] < b.lengths[y];
    }

    RelaxedBoard first_;
    Game g_;
    int bottomCode_[COLUMN_COUNT] = {};
    unsigned startsWith_[DECK_SIZE] = {};  // by token: the first columns whose bottom card it is
};

inline std::uint64_t HashOf(const Key& key) { return HashOfWords(key.words); }

struct KeyHash {
    std::size_t operator()(const Key& key) const { return static_cast<std::size_t>(HashOf(key)); }
};
struct KeyEqual {
    bool operator()(const Key& x, const Key& y) const { return std::memcmp(&x, &y, sizeof x) == 0; }
};

}  // namespace relaxed

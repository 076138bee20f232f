// The relaxed games' states and rules: cards of some rank up without suits, the foundations
// a state's columns leave, and the cards that go up at once (relaxation.cpp gives why each
// of these keeps the verdict).
#pragma once

#include "solver/state/board.h"

#include <algorithm>
#include <cstdint>

namespace relaxed {

// A card of the relaxed game: rank * 4 + suit, suit 0 for a card with none.
using Token = std::uint8_t;

struct RelaxedBoard {
    Token cards[COLUMN_COUNT][DECK_SIZE];
    std::uint8_t lengths[COLUMN_COUNT];
};

// The rules of one relaxed game.
struct Game {
    int blindFrom;  // capped at ranks: no card without a suit
    int ranks;
    int columns;
    bool movable;
};

inline int RankOfToken(Token t) { return t / SUIT_COUNT; }
inline int SuitOfToken(Token t) { return t % SUIT_COUNT; }

// The foundations a state's columns leave.
struct Foundations {
    int levels[SUIT_COUNT];  // cards below blindFrom of each suit up
    int up[RANK_COUNT];      // cards up of each rank from blindFrom on
    int full;                // suits with all their cards below blindFrom up
};

inline Foundations FoundationsOf(const RelaxedBoard& b, const Game& g) {
    Foundations f{};
    int suitedIn[SUIT_COUNT] = {};
    int blindIn[RANK_COUNT] = {};
    for (int c = 0; c < g.columns; ++c) {
        for (int i = 0; i < b.lengths[c]; ++i) {
            const Token t = b.cards[c][i];
            if (RankOfToken(t) < g.blindFrom) {
                ++suitedIn[SuitOfToken(t)];
            } else {
                ++blindIn[RankOfToken(t)];
            }
        }
    }
    for (int s = 0; s < SUIT_COUNT; ++s) {
        f.levels[s] = g.blindFrom - suitedIn[s];
        f.full += f.levels[s] == g.blindFrom ? 1 : 0;
    }
    for (int r = g.blindFrom; r < g.ranks; ++r) {
        f.up[r] = SUIT_COUNT - blindIn[r];
    }
    return f;
}

inline bool GoesUp(Token t, const Foundations& f, const Game& g) {
    const int r = RankOfToken(t);
    if (r < g.blindFrom) {
        return f.levels[SuitOfToken(t)] == r;
    }
    if (r == g.blindFrom) {
        return f.full > f.up[r];
    }
    return f.up[r - 1] > f.up[r];
}

// The cards of each rank that lie in columns.
struct InColumns {
    int cards[RANK_COUNT + 1];  // one past the last rank: none, so that a climb stops there
    int lowest;                 // the lowest rank with a card in a column; ranks if none
};

inline InColumns InColumnsOf(const RelaxedBoard& b, const Game& g) {
    InColumns in{};
    for (int c = 0; c < g.columns; ++c) {
        for (int i = 0; i < b.lengths[c]; ++i) {
            ++in.cards[RankOfToken(b.cards[c][i])];
        }
    }
    while (in.lowest < g.ranks && in.cards[in.lowest] == 0) {
        ++in.lowest;
    }
    return in;
}

// While a card of the lowest rank in a column lies last, it goes up. The columns they came
// from, in order, go into from (room for DECK_SIZE), so that they can be put back; returns
// how many went up.
inline int PutUpSafeCards(RelaxedBoard& b, const Game& g, InColumns& in, std::uint8_t* from) {
    int count = 0;
    for (bool any = true; any && in.lowest < g.ranks;) {
        any = false;
        for (int c = 0; c < g.columns; ++c) {
            while (b.lengths[c] > 0 && RankOfToken(b.cards[c][b.lengths[c] - 1]) == in.lowest) {
                --b.lengths[c];
                from[count++] = static_cast<std::uint8_t>(c);
                any = true;
                if (--in.cards[in.lowest] == 0) {
                    while (in.lowest < g.ranks && in.cards[in.lowest] == 0) {
                        ++in.lowest;
                    }
                }
            }
        }
    }
    return count;
}

// Undoes PutUpSafeCards: the cards are still in their columns' arrays past their lengths.
inline void TakeBackSafeCards(RelaxedBoard& b, InColumns& in, const std::uint8_t* from, int count) {
    while (count > 0) {
        const int c = from[--count];
        const int rank = RankOfToken(b.cards[c][b.lengths[c]++]);
        ++in.cards[rank];
        in.lowest = std::min(in.lowest, rank);
    }
}

// Every move of the relaxed state b, in the order the searches store their children: cards
// taken back first (with take-back), then cards onto columns, then cards going up, so that a
// walk that expands the last state stored first puts cards up first. visit(from, to, t) is
// told each: from and to are columns, -1 for a foundation; it may change b as long as it puts
// it back, and stops the walk by returning false. lowest: the lowest rank in a column when
// the safe cards are up (a card of that rank or below taken back would go straight up
// again), -1 otherwise. One empty column stands for all, and the only card of a column does
// not move to an empty one (that only swaps two columns). False when visit stopped it.
template <class Visit>
bool ForEachMove(const RelaxedBoard& b, const Game& g, const Foundations& f, int lowest, Visit&& visit) {
    int firstEmpty = -1;
    for (int c = 0; c < g.columns && firstEmpty < 0; ++c) {
        if (b.lengths[c] == 0) {
            firstEmpty = c;
        }
    }
    const auto onto = [&](int from, Token t) {
        const int r = RankOfToken(t);
        for (int to = 0; to < g.columns; ++to) {
            if (to != from && b.lengths[to] != 0 && RankOfToken(b.cards[to][b.lengths[to] - 1]) == r + 1 &&
                !visit(from, to, t)) {
                return false;
            }
        }
        return firstEmpty < 0 || !(from < 0 || b.lengths[from] > 1) || visit(from, firstEmpty, t);
    };
    if (g.movable) {
        for (int s = 0; s < SUIT_COUNT; ++s) {
            const int level = f.levels[s];
            if (level > 0 && level - 1 > lowest &&
                (level < g.blindFrom || g.blindFrom == g.ranks || f.full > f.up[g.blindFrom]) &&
                !onto(-1, static_cast<Token>((level - 1) * SUIT_COUNT + s))) {
                return false;
            }
        }
        for (int r = g.blindFrom; r < g.ranks; ++r) {
            if (r > lowest && f.up[r] > 0 && (r + 1 == g.ranks || f.up[r] > f.up[r + 1]) &&
                !onto(-1, static_cast<Token>(r * SUIT_COUNT))) {
                return false;
            }
        }
    }
    for (int from = 0; from < g.columns; ++from) {
        if (b.lengths[from] > 0 && !onto(from, b.cards[from][b.lengths[from] - 1])) {
            return false;
        }
    }
    for (int from = 0; from < g.columns; ++from) {
        if (b.lengths[from] > 0) {
            const Token t = b.cards[from][b.lengths[from] - 1];
            if (GoesUp(t, f, g) && !visit(from, -1, t)) {
                return false;
            }
        }
    }
    return true;
}

inline RelaxedBoard RelaxedBoardOf(const Board& board, int blindFrom) {
    RelaxedBoard b{};
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        b.lengths[c] = board.lengths[c];
        for (int i = 0; i < board.lengths[c]; ++i) {
            const Card card = board.columns[c][i];
            const int rank = RankOf(card);
            b.cards[c][i] = static_cast<Token>(rank * SUIT_COUNT + (rank < blindFrom ? SuitOf(card) : 0));
        }
    }
    return b;
}

// A card of a closer game as the relaxed game of blindFrom sees it.
inline Token Forgotten(Token t, int blindFrom) {
    return RankOfToken(t) >= blindFrom ? static_cast<Token>(RankOfToken(t) * SUIT_COUNT) : t;
}

// A state of a closer game as the relaxed game of blindFrom sees it, but for the lengths of its
// columns, which the caller copies in.
inline void Forget(const RelaxedBoard& b, int columns, int blindFrom, RelaxedBoard& there) {
    for (int c = 0; c < columns; ++c) {
        for (int i = 0; i < b.lengths[c]; ++i) {
            there.cards[c][i] = Forgotten(b.cards[c][i], blindFrom);
        }
    }
}

}  // namespace relaxed

// The relaxed games' keys: a state decodes back to its own columns, and the same columns in
// any order give the same key, on random walks of each rule's deals.
#include "solver/relaxation/relaxed_key.h"
#include "solver/command/sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace relaxed;

// The columns of a state as a sorted list, for comparing states whose columns are permuted.
std::vector<std::string> ColumnsOf(const RelaxedBoard& b, int columns) {
    std::vector<std::string> out;
    for (int c = 0; c < columns; ++c) {
        out.emplace_back(b.cards[c], b.cards[c] + b.lengths[c]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Move {
    int from;  // -1: down from the foundations
    int to;    // -1: up
    Token card;
};

// Every move of the relaxed game: a last card onto a card one rank higher, into an empty
// column or up, and with take-back a card down that the foundations may give.
std::vector<Move> MovesOf(const RelaxedBoard& b, const Game& g) {
    std::vector<Move> moves;
    const auto onto = [&](int from, Token t) {
        for (int to = 0; to < g.columns; ++to) {
            if (to != from && (b.lengths[to] == 0 || RankOfToken(b.cards[to][b.lengths[to] - 1]) == RankOfToken(t) + 1)) {
                moves.push_back({from, to, t});
            }
        }
    };
    const Foundations f = FoundationsOf(b, g);
    for (int from = 0; from < g.columns; ++from) {
        if (b.lengths[from] > 0) {
            const Token t = b.cards[from][b.lengths[from] - 1];
            onto(from, t);
            if (GoesUp(t, f, g)) {
                moves.push_back({from, -1, t});
            }
        }
    }
    if (g.movable) {
        for (int s = 0; s < SUIT_COUNT; ++s) {
            const int level = f.levels[s];
            if (level > 0 && (level < g.blindFrom || g.blindFrom == g.ranks || f.full > f.up[g.blindFrom])) {
                onto(-1, static_cast<Token>((level - 1) * SUIT_COUNT + s));
            }
        }
        for (int r = g.blindFrom; r < g.ranks; ++r) {
            if (f.up[r] > 0 && (r + 1 == g.ranks || f.up[r] > f.up[r + 1])) {
                onto(-1, static_cast<Token>(r * SUIT_COUNT));
            }
        }
    }
    return moves;
}

struct WalkCase {
    int rule;
    int blindFrom;
    bool movable;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << "rule " << c.rule << ", suits from rank " << c.blindFrom << (c.movable ? " blind, take-back" : " blind");
}

class RelaxedKeysOnWalks : public testing::TestWithParam<WalkCase> {};

TEST_P(RelaxedKeysOnWalks, DecodeToTheSameColumnsInAnyOrder) {
    const WalkCase c = GetParam();
    std::mt19937 random(static_cast<unsigned>(c.rule * 64 + c.blindFrom * 2 + c.movable));
    for (int deal = 0; deal < 12; ++deal) {
        Board board;
        ASSERT_TRUE(BoardFromPosition(DealtPosition(static_cast<std::uint16_t>(deal * 131 + 7), c.rule), RANK_COUNT,
                                      COLUMN_COUNT, true, true, board));
        const Game g{c.blindFrom, RANK_COUNT, COLUMN_COUNT, c.movable};
        RelaxedBoard b = RelaxedBoardOf(board, c.blindFrom);
        const Encoder encoder(b, g);
        for (int step = 0; step < 400; ++step) {
            if (random() % 3 == 0) {
                InColumns in = InColumnsOf(b, g);
                std::uint8_t from[DECK_SIZE];
                PutUpSafeCards(b, g, in, from);
            }
            Key key;
            const bool notWon = encoder.Encode(b, key);
            int cardsLeft = 0;
            for (int col = 0; col < g.columns; ++col) {
                cardsLeft += b.lengths[col];
            }
            ASSERT_EQ(notWon, cardsLeft > 0);
            RelaxedBoard decoded{};
            encoder.Decode(key, decoded);
            ASSERT_EQ(ColumnsOf(decoded, g.columns), ColumnsOf(b, g.columns)) << "deal " << deal << ", step " << step;
            RelaxedBoard shuffled = b;
            int order[COLUMN_COUNT];
            for (int col = 0; col < COLUMN_COUNT; ++col) {
                order[col] = col;
            }
            std::shuffle(order, order + COLUMN_COUNT, random);
            for (int col = 0; col < COLUMN_COUNT; ++col) {
                std::copy(b.cards[order[col]], b.cards[order[col]] + b.lengths[order[col]], shuffled.cards[col]);
                shuffled.lengths[col] = b.lengths[order[col]];
            }
            Key again;
            encoder.Encode(shuffled, again);
            ASSERT_TRUE(KeyEqual{}(key, again)) << "deal " << deal << ", step " << step;

            const std::vector<Move> moves = MovesOf(b, g);
            if (moves.empty()) {
                break;
            }
            const Move m = moves[random() % moves.size()];
            if (m.from >= 0) {
                --b.lengths[m.from];
            }
            if (m.to >= 0) {
                b.cards[m.to][b.lengths[m.to]++] = m.card;
            }
        }
    }
}

// Every suit blind, a few, none (the real game); each rule's deal; with and without take-back.
INSTANTIATE_TEST_SUITE_P(, RelaxedKeysOnWalks,
                         testing::Values(WalkCase{2, 1, false}, WalkCase{2, 5, true}, WalkCase{2, 9, false},
                                         WalkCase{2, 13, true}, WalkCase{1, 7, true}, WalkCase{1, 13, false},
                                         WalkCase{0, 3, true}, WalkCase{0, 11, false}));

}  // namespace

// The packed keys the search stores: exact both ways, and kept up to date move by move.
#include "solver/state/narrow_key.h"
#include "solver/state/packed_key.h"
#include "solver/state/safe_cards.h"
#include "solver/command/sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Every legal move of the board: a last card onto a card one rank higher, to an empty column
// or up, and with take-back a foundation's top down again.
std::vector<BoardMove> LegalMoves(const Board& board, bool movable) {
    std::vector<BoardMove> moves;
    auto toColumns = [&](Card card, int from) {
        for (int to = 0; to < board.columnCount; ++to) {
            const Card top = TopOf(board, to);
            if (to != from && (top == NO_CARD || RankOf(top) == RankOf(card) + 1)) {
                moves.push_back({card, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), NO_PLACE});
            }
        }
    };
    bool taken[FOUNDATION_COUNT] = {};
    for (int s = 0; s < SUIT_COUNT; ++s) {
        if (board.levels[s] > 0) {
            taken[board.places[s]] = true;
        }
    }
    for (int from = 0; from < board.columnCount; ++from) {
        const Card card = TopOf(board, from);
        if (card == NO_CARD) {
            continue;
        }
        toColumns(card, from);
        if (board.levels[SuitOf(card)] == RankOf(card)) {
            std::uint8_t place = NO_PLACE;
            for (std::uint8_t p = 0; RankOf(card) == 0 && place == NO_PLACE; ++p) {
                place = taken[p] ? NO_PLACE : p;
            }
            moves.push_back({card, static_cast<std::uint8_t>(from), FOUNDATION_SIDE, place});
        }
    }
    for (int s = 0; movable && s < SUIT_COUNT; ++s) {
        if (board.levels[s] > 0) {
            toColumns(static_cast<Card>(s * RANK_COUNT + board.levels[s] - 1), FOUNDATION_SIDE);
        }
    }
    return moves;
}

struct KeyCase {
    int rule;
    bool sameColumns;
    bool samePlaces;
    bool movable;
};

class PackedKeysOnWalks : public testing::TestWithParam<KeyCase> {};

// Random walks from dealt positions: after every move (and the safe cards that follow it
// half the time) the key made from the parent's equals the key made afresh, and the board
// it decodes to has the same exact key as the board it came from.
TEST_P(PackedKeysOnWalks, FollowEveryMoveAndDecodeToTheSameState) {
    const KeyCase c = GetParam();
    std::mt19937 random(static_cast<unsigned>(c.rule * 8 + c.sameColumns * 4 + c.samePlaces * 2 + c.movable));
    for (int deal = 0; deal < 20; ++deal) {
        const Position start = DealtPosition(static_cast<std::uint16_t>(deal * 97 + 5), c.rule);
        Board board;
        ASSERT_TRUE(BoardFromPosition(start, RANK_COUNT, COLUMN_COUNT, c.sameColumns, c.samePlaces, board));
        KeyCoder coder;
        coder.Init(board);
        EXPECT_EQ(coder.Bytes(), (c.sameColumns ? 20 : 26) + (c.samePlaces ? 0 : 2));
        NarrowCoder narrow;
        narrow.Init(coder);
        EXPECT_EQ(narrow.Bytes(), c.sameColumns ? (c.samePlaces ? 18 : 19) : coder.Bytes());
        PackedKey key;
        coder.Encode(board, key);
        for (int step = 0; step < 300; ++step) {
            const std::vector<BoardMove> moves = LegalMoves(board, c.movable);
            if (moves.empty()) {
                break;
            }
            const BoardMove move = moves[random() % moves.size()];
            Board child = board;
            ApplyMove(child, move);
            if (random() % 2 == 0) {
                PlaySafeCards(child, nullptr);
            }
            coder.EncodeChild(board, child, move, key);
            PackedKey fresh;
            coder.Encode(child, fresh);
            ASSERT_EQ(std::vector<std::uint64_t>(key.words, key.words + PACKED_WORDS),
                      std::vector<std::uint64_t>(fresh.words, fresh.words + PACKED_WORDS))
                << "deal " << deal << ", step " << step;
            // Narrowed and widened again: the same key, and nothing past the narrow bytes.
            NarrowKey narrowed;
            narrow.Narrow(key, narrowed);
            const auto* bytes = reinterpret_cast<const unsigned char*>(narrowed.words);
            ASSERT_TRUE(std::all_of(bytes + narrow.Bytes(), bytes + sizeof narrowed.words, [](unsigned char b) { return b == 0; }))
                << "deal " << deal << ", step " << step;
            PackedKey widened;
            narrow.Widen(narrowed, widened);
            ASSERT_EQ(std::vector<std::uint64_t>(widened.words, widened.words + PACKED_WORDS),
                      std::vector<std::uint64_t>(key.words, key.words + PACKED_WORDS))
                << "deal " << deal << ", step " << step;
            Board decoded;
            coder.Decode(key, decoded);
            RebuildKey(decoded);
            ASSERT_TRUE(decoded.key == child.key) << "deal " << deal << ", step " << step;
            board = child;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, PackedKeysOnWalks,
                         testing::Values(KeyCase{2, true, true, false}, KeyCase{2, true, true, true},
                                         KeyCase{1, true, false, true}, KeyCase{0, false, true, true},
                                         KeyCase{2, false, false, true}, KeyCase{1, false, false, false}));

TEST(PackedKeys, TellApartStatesThatDifferInOneCard) {
    // Two boards of one deal, one card moved in each to different places: different keys;
    // the same move on both: the same key again.
    Board root;
    ASSERT_TRUE(BoardFromPosition(DealtPosition(36, 2), RANK_COUNT, COLUMN_COUNT, true, true, root));
    KeyCoder coder;
    coder.Init(root);
    std::vector<BoardMove> moves = LegalMoves(root, false);
    ASSERT_GE(moves.size(), 2u);
    std::vector<std::vector<std::uint64_t>> keys;
    for (const BoardMove& move : moves) {
        Board child = root;
        ApplyMove(child, move);
        PackedKey key;
        coder.Encode(child, key);
        keys.emplace_back(key.words, key.words + PACKED_WORDS);
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            Board other = root;
            ApplyMove(other, moves[i]);
            EXPECT_EQ(keys[i] == keys.back(), other.key == child.key) << "moves " << i << " and " << keys.size() - 1;
        }
    }
}

}  // namespace

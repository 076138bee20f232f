// The 64-byte snapshot: exact round trips, and sound positions from any bytes whatever.
#include "rules/deal.h"
#include "rules/snapshot.h"
#include "rules/variation.h"
#include "tests/rules/position_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Slot = std::array<std::uint8_t, SNAPSHOT_SIZE>;
// Neither a card code (0..51) nor NO_CARD, so a byte that still holds it after encoding was not
// written.
constexpr std::uint8_t UNWRITTEN = 0xAA;

Slot Filled(std::uint8_t value) {
    Slot slot;
    slot.fill(value);
    return slot;
}

// Decoding into a position full of leftovers shows that every slot gets written.
Position Decoded(const Slot& slot) {
    Position p;
    // 7 is a real card code, so a place the decoder missed shows up as a stray card and not as an
    // empty one.
    std::memset(&p, 7, sizeof p);
    DecodeSnapshot(slot.data(), p);
    return p;
}

int CardsInColumns(const Position& p) {
    int cards = 0;
    for (int c = 0; c < 8; ++c) {
        // The bound is tested before the read: a column of 52 cards ends the loop without index 52
        // being touched.
        for (int s = 0; s < 52 && p.columns[c][s] != NO_CARD; ++s) {
            ++cards;
        }
    }
    return cards;
}

TEST(SnapshotTest, AFull52CardColumnTakes53BytesAndComesBackExactly) {
    // First, middle and last column, so the full one has empty columns after it, on both sides,
    // and before it.
    for (int full : {0, 3, 7}) {
        Position p;
        ClearPosition(p);
        for (int s = 0; s < 52; ++s) {
            // Descending codes, 51 at place 0 down to 0 at place 51, so a card's code differs from
            // its place and a mix-up of the two would show.
            p.columns[full][s] = static_cast<Card>(51 - s);
        }
        Slot slot = Filled(UNWRITTEN);
        EncodeSnapshot(p, slot.data());
        Slot expected;
        int at = 0;
        for (int c = 0; c < 8; ++c) {
            if (c == full) {
                for (int s = 0; s < 52; ++s) {
                    expected[at++] = static_cast<std::uint8_t>(51 - s);
                }
            }
            expected[at++] = NO_CARD;
        }
        // Seven empty columns give 7 terminators and the full one gives 52 cards and its own: 7 +
        // 53 = 60. The column area is filled to its last byte, and the foundations begin right
        // behind it.
        ASSERT_EQ(at, 60);
        std::fill(expected.begin() + 60, expected.end(), NO_CARD);
        EXPECT_EQ(slot, expected) << "full column " << full;
        EXPECT_TRUE(IsValidSnapshot(slot.data()));
        EXPECT_TRUE(SamePosition(Decoded(slot), p)) << "full column " << full;
    }
}

TEST(SnapshotTest, EightEmptyColumnsTake8BytesAndLeaveTheRestAsItWas) {
    Position p;
    ClearPosition(p);
    // Each top is the last rank of its suit (12, 51 = 39 + 12, 25 = 13 + 12, 38 = 26 + 12), so all
    // 52 cards are up and the columns are rightly empty. The suits are out of order to show that
    // each byte follows its foundation's place, not its suit.
    SetFoundations(12, 51, 25, 38, p);
    Slot slot = Filled(UNWRITTEN);
    EncodeSnapshot(p, slot.data());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(slot[i], NO_CARD) << "byte " << i;
    }
    for (int i = 8; i < 60; ++i) {
        EXPECT_EQ(slot[i], UNWRITTEN) << "byte " << i;
    }
    EXPECT_EQ(slot[60], 12);
    EXPECT_EQ(slot[61], 51);
    EXPECT_EQ(slot[62], 25);
    EXPECT_EQ(slot[63], 38);
    EXPECT_TRUE(IsValidSnapshot(slot.data()));
    EXPECT_TRUE(SamePosition(Decoded(slot), p));
}

TEST(SnapshotTest, DealtPositionsRoundTripAndWriteOnlyTheirColumnArea) {
    const Variation saved = variation;
    for (int seed : {1, 2, 300, 65535}) {
        ShuffleDeckWithSeed(static_cast<std::uint16_t>(seed));
        for (Variation v : {0, 1, 2}) {
            variation = v;
            DealGame(false);
            Slot slot = Filled(UNWRITTEN);
            EncodeSnapshot(position, slot.data());
            // One byte for each card and one terminator for each of the 8 columns. With 44 cards
            // in the columns the area would take 52 bytes, and 52..59 must stay untouched; with
            // all 52 it reaches 60 and the loop has nothing to check.
            const int length = CardsInColumns(position) + 8;
            for (int i = length; i < 60; ++i) {
                ASSERT_EQ(slot[i], UNWRITTEN) << "byte " << i;
            }
            EXPECT_TRUE(IsValidSnapshot(slot.data()));
            EXPECT_TRUE(SamePosition(Decoded(slot), position)) << "seed " << seed << " rule " << +v;
        }
    }
    variation = saved;
}

TEST(SnapshotTest, ABrokenPositionNeverSpillsIntoTheFoundationBytes) {
    // Far more than a deck in the columns: the column area still ends by byte 59.
    Position p;
    for (int c = 0; c < 8; ++c) {
        for (int s = 0; s < 52; ++s) {
            // The remainder is just s (column 3, place 5: 161 % 52 = 5), so every column holds the
            // whole deck, 416 cards in all.
            p.columns[c][s] = static_cast<Card>((c * 52 + s) % 52);
        }
    }
    SetFoundations(NO_CARD, NO_CARD, NO_CARD, NO_CARD, p);
    // The 16 bytes past the snapshot catch an encoder that runs over its end.
    std::array<std::uint8_t, SNAPSHOT_SIZE + 16> guarded;
    guarded.fill(UNWRITTEN);
    EncodeSnapshot(p, guarded.data());
    for (int i = 60; i < 64; ++i) {
        EXPECT_EQ(guarded[i], NO_CARD) << "byte " << i;
    }
    for (int i = 64; i < SNAPSHOT_SIZE + 16; ++i) {
        EXPECT_EQ(guarded[i], UNWRITTEN) << "byte " << i;
    }
    Slot slot;
    std::copy(guarded.begin(), guarded.begin() + SNAPSHOT_SIZE, slot.begin());
    // The input cannot come back from 60 bytes, so only soundness is asked of the result.
    EXPECT_TRUE(IsSound(Decoded(slot)));
}

// One row of the table: the bytes to decode, the position they must give, and the verdict of
// IsValidSnapshot. The last two are separate because a refused slot still decodes to a sound
// position.
struct BadSlotCase {
    const char* what;
    std::vector<std::uint8_t> columnArea;  // bytes from 0 on; the rest up to 59 are NO_CARD
    std::array<std::uint8_t, 4> tops;
    std::array<std::vector<int>, 8> columns;  // what the decoding gives
    std::array<int, 4> decodedTops;
    bool valid;
};

// Both ends are included: CardBytes(0, 51) gives 52 bytes.
std::vector<std::uint8_t> CardBytes(int from, int to) {
    std::vector<std::uint8_t> bytes;
    for (int card = from; card <= to; ++card) {
        bytes.push_back(static_cast<std::uint8_t>(card));
    }
    return bytes;
}

std::vector<int> CardList(int from, int to) {
    std::vector<int> cards;
    for (int card = from; card <= to; ++card) {
        cards.push_back(card);
    }
    return cards;
}

std::vector<std::uint8_t> Join(std::vector<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

TEST(SnapshotTest, BadSlotsDecodeAsChosenAndAreRefused) {
    const std::uint8_t N = NO_CARD;
    const int E = NO_CARD;
    // In the row with a second top, 5 and 9 both belong to suit 0 (codes 0..12), so 9 is dropped,
    // while 14 is of suit 1 and stays. Column card 3 lies under top 5 and goes too; 7 is above it
    // and stays. The row that runs out has 3 + 50 + 7 = 60 bytes, so its third column meets the
    // end of the area without a terminator.
    const std::vector<BadSlotCase> cases = {
        {"a well-formed slot, for contrast", {5, 6, N, 7, N, N, N, N, N, N, N}, {0, N, N, N},
         {{{5, 6}, {7}, {}, {}, {}, {}, {}, {}}}, {0, E, E, E}, true},
        {"bytes after the column area are never looked at",
         Join({{N, N, N, N, N, N, N, N}, std::vector<std::uint8_t>(52, 0x77)}), {N, N, N, N},
         {}, {E, E, E, E}, true},
        {"a code 52..254 ends its column as a terminator would",
         {5, 6, 200, 7, N, 52, N, N, N, N, N}, {N, N, N, N},
         {{{5, 6}, {7}, {}, {}, {}, {}, {}, {}}}, {E, E, E, E}, false},
        {"a card already placed is dropped", {5, 6, N, 6, 7, N, 5, N, N, N, N}, {N, N, N, N},
         {{{5, 6}, {7}, {}, {}, {}, {}, {}, {}}}, {E, E, E, E}, false},
        {"a card under a foundation top is dropped from the columns",
         {1, 3, N, 0, N, N, N, N, N, N}, {2, N, N, N},
         {{{3}, {}, {}, {}, {}, {}, {}, {}}}, {2, E, E, E}, false},
        {"a foundation top that is no card leaves its foundation empty",
         {N, N, N, N, N, N, N, N}, {60, 13, 254, N}, {}, {E, 13, E, E}, false},
        {"a second top of a suit already up is dropped",
         {7, 3, N, N, N, N, N, N, N}, {5, 9, 14, N},
         {{{7}, {}, {}, {}, {}, {}, {}, {}}}, {5, E, 14, E}, false},
        {"a column area that runs out at byte 59 leaves the later columns empty",
         Join({{0, 1, N}, CardBytes(2, 51), {2, 3, 4, 5, 6, 7, 8}}), {N, N, N, N},
         {{{0, 1}, CardList(2, 51), {}, {}, {}, {}, {}, {}}}, {E, E, E, E}, false},
        {"the byte after a full column is skipped as its terminator, whatever it holds",
         Join({CardBytes(0, 51), {20, 21, N, N, N, N, N}}), {N, N, N, N},
         {{CardList(0, 51), {}, {}, {}, {}, {}, {}, {}}}, {E, E, E, E}, false},
        {"a full column with its terminator, then seven empty ones",
         Join({CardBytes(0, 51), {N, N, N, N, N, N, N, N}}), {N, N, N, N},
         {{CardList(0, 51), {}, {}, {}, {}, {}, {}, {}}}, {E, E, E, E}, true},
        {"nothing but cards: the columns take bytes 0..59 only",
         Join({CardBytes(8, 51), CardBytes(8, 23)}), {N, N, N, N},
         {{CardList(8, 51), {}, {}, {}, {}, {}, {}, {}}}, {E, E, E, E}, false},
    };
    for (const BadSlotCase& c : cases) {
        // A longer row would be copied over the foundation bytes, or past the slot itself.
        ASSERT_LE(c.columnArea.size(), 60u) << c.what;
        Slot slot = Filled(NO_CARD);
        std::copy(c.columnArea.begin(), c.columnArea.end(), slot.begin());
        std::copy(c.tops.begin(), c.tops.end(), slot.begin() + 60);
        Position p = Decoded(slot);
        EXPECT_TRUE(IsSound(p)) << c.what;
        for (int col = 0; col < 8; ++col) {
            std::vector<int> cards;
            for (int s = 0; s < 52 && p.columns[col][s] != NO_CARD; ++s) {
                cards.push_back(p.columns[col][s]);
            }
            EXPECT_EQ(cards, c.columns[col]) << c.what << ": column " << col;
        }
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(p.foundationTops[f], c.decodedTops[f]) << c.what << ": foundation " << f;
        }
        EXPECT_EQ(IsValidSnapshot(slot.data()), c.valid) << c.what;
    }
}

// Random sound positions: some suits partly up, the remaining cards (or some of them) spread
// over the columns, now and then all in one column.
Position RandomSoundPosition(std::mt19937& rng) {
    Position p;
    ClearPosition(p);
    std::array<int, 4> suits = {0, 1, 2, 3};
    // Shuffled so that a foundation's place says nothing about its suit.
    std::shuffle(suits.begin(), suits.end(), rng);
    std::vector<Card> rest;
    for (int f = 0; f < 4; ++f) {
        int height = std::uniform_int_distribution<int>(0, 13)(rng);
        if (rng() % 3 == 0) {
            height = 0;
        }
        int suit = suits[f];
        if (height > 0) {
            // A height of h means ranks 0 to h - 1 are up. Suit 2 at height 5 gives top 26 + 4 =
            // 30, and the loop below leaves 31..38 for the columns, so no card is in both places.
            p.foundationTops[f] = static_cast<Card>(suit * 13 + height - 1);
        }
        for (int rank = height; rank < 13; ++rank) {
            rest.push_back(static_cast<Card>(suit * 13 + rank));
        }
    }
    std::shuffle(rest.begin(), rest.end(), rng);
    if (rng() % 4 == 0) {
        // The + 1 lets the whole rest be kept, and keeps the divisor from being zero when all
        // suits are complete. Cutting after the shuffle drops cards at random.
        rest.resize(rng() % (rest.size() + 1));  // cards in the hand, say
    }
    // Spreading cards over eight columns would hardly ever give a very long one, so one position
    // in eight puts them all in a single column.
    const bool oneColumn = rng() % 8 == 0;
    const int only = static_cast<int>(rng() % 8);
    int lengths[8] = {};
    for (Card card : rest) {
        int c = oneColumn ? only : static_cast<int>(rng() % 8);
        // lengths holds the next free place of each column. At most 52 cards are left, so the
        // index stays within 0..51 even when one column takes them all.
        p.columns[c][lengths[c]++] = card;
    }
    return p;
}

// Four draws in ten give NO_CARD, one a code that is no card, five a card. Some 24 of 60 column
// bytes are then terminators, so the eight columns mostly end inside the area; evenly drawn bytes
// would seldom get that far.
std::uint8_t RandomByte(std::mt19937& rng) {
    switch (rng() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            return NO_CARD;
        case 4:
            // The remainder is 0..202, which gives 52..254 and stops short of NO_CARD.
            return static_cast<std::uint8_t>(52 + rng() % 203);
        default:
            return static_cast<std::uint8_t>(rng() % 52);
    }
}

TEST(SnapshotTest, RandomSoundPositionsRoundTripExactly) {
    std::mt19937 rng(20240601);
    for (int i = 0; i < 20000; ++i) {
        Position p = RandomSoundPosition(rng);
        // Checks the generator first, so that its own mistake is not taken for one of the encoder.
        ASSERT_TRUE(IsSound(p));
        Slot slot;
        for (auto& byte : slot) {
            byte = RandomByte(rng);  // whatever the slot held before
        }
        EncodeSnapshot(p, slot.data());
        ASSERT_TRUE(IsValidSnapshot(slot.data())) << Describe(p);
        ASSERT_TRUE(SamePosition(Decoded(slot), p)) << Describe(p);
    }
}

TEST(SnapshotTest, AnyBytesDecodeToASoundPositionAndValidityMeansExactness) {
    // Slots as a damaged or hostile file could hold them: valid snapshots with a few bytes
    // changed, and bytes drawn at random. Decoding must give a sound position, and a slot
    // is accepted exactly when decoding it loses nothing (encoding the result over it
    // changes no byte).
    std::mt19937 rng(77);
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < 200000; ++i) {
        Slot slot;
        // Even turns damage a valid snapshot in up to three places, odd turns draw the whole slot,
        // so near misses and plain noise both come up.
        if (i % 2 == 0) {
            for (auto& byte : slot) {
                byte = RandomByte(rng);
            }
            EncodeSnapshot(RandomSoundPosition(rng), slot.data());
            int changes = 1 + static_cast<int>(rng() % 3);
            for (int k = 0; k < changes; ++k) {
                // The place may be one the columns do not use, or the byte may be the one already
                // there; such a slot stays valid and counts as accepted.
                slot[rng() % SNAPSHOT_SIZE] = RandomByte(rng);
            }
        } else {
            for (auto& byte : slot) {
                byte = RandomByte(rng);
            }
        }
        Position p = Decoded(slot);
        ASSERT_TRUE(IsSound(p));
        // Encoding goes over a copy of the slot because the encoder leaves the bytes behind the
        // column area alone. Over a fresh pattern those bytes would differ and make a valid slot
        // look inexact.
        Slot again = slot;
        EncodeSnapshot(p, again.data());
        const bool exact = again == slot;
        ASSERT_EQ(IsValidSnapshot(slot.data()), exact) << "slot " << i << "\n" << Describe(p);
        (exact ? accepted : refused)++;
    }
    // Both kinds must really have come up, or the property says little.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 1000);
}

}  // namespace

// Card codes and pile numbers: the vocabulary every part of the game speaks.
#pragma once

#include <cstdint>

// A card is 0..51: suit = code / 13 (spades, hearts, diamonds, clubs), rank = code % 13
// (ace .. king). NO_CARD marks an empty slot, the end of a column, an empty foundation.
using Card = std::uint8_t;
// Piles 0..7 are the columns (0..3 left, 4..7 right), 8..11 the foundations.
using Pile = std::uint8_t;

constexpr Card NO_CARD = 255;
constexpr Pile NO_PILE = 255;

constexpr int DECK_SIZE = 52;
constexpr int SUIT_COUNT = 4;
constexpr int RANK_COUNT = 13;
constexpr int COLUMN_COUNT = 8;
constexpr int FOUNDATION_COUNT = 4;
constexpr Pile FIRST_FOUNDATION = COLUMN_COUNT;
constexpr Pile PILE_COUNT = FIRST_FOUNDATION + FOUNDATION_COUNT;
constexpr int KING_RANK = RANK_COUNT - 1;

inline int SuitOf(Card card) { return card / RANK_COUNT; }
inline int RankOf(Card card) { return card % RANK_COUNT; }
inline bool IsColumn(Pile pile) { return pile < FIRST_FOUNDATION; }
inline bool IsFoundation(Pile pile) { return pile >= FIRST_FOUNDATION && pile < PILE_COUNT; }

// The variation byte: which rule deals the game, and whether foundation cards may move.
#pragma once

#include <cstdint>

using Variation = std::uint8_t;

// Bits 0..1: 0 Harbour, 1 Tollvane, 2 Lane && Row (3 deals as 2).
constexpr Variation RULE_MASK = 3;
// Bit 2: the top card of a foundation may be taken back to a column.
constexpr Variation FOUNDATION_MOVABLE = 4;

extern Variation variation;

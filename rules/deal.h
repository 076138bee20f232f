// Shuffling the deck and dealing it out under the rule in force.
#pragma once

#include "rules/card.h"

#include <cstdint>

// The shuffled deck in dealing order, kept between deals so that Restart deals it again
// and a saved game carries it.
extern Card dealOrder[DECK_SIZE];

// The game's own generator. Its arithmetic is fixed, so that a seed always gives the same
// deal; the C library's rand would not.
namespace lcg {
void srand(std::uint16_t seed);
int rand();  // 0..32767
}  // namespace lcg

// A fresh order, seeded from the low 16 bits of the calendar time in seconds.
void ShuffleDeck();
// The same shuffle from a given seed, so that a deal can be reproduced.
void ShuffleDeckWithSeed(std::uint16_t seed);
// Empties the position and deals the order under the rule in `variation`.
void DealGame(bool reshuffle);

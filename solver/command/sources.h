// Where a position to solve comes from: a seeded deal, or the last record of a saved game.
#pragma once

#include "rules/position.h"
#include "rules/variation.h"

#include <cstdint>
#include <string>

// The position the game deals when its shuffle is seeded with seed, under rule 0..2.
// Uses the game's globals (dealOrder, variation, position): one thread at a time.
Position DealtPosition(std::uint16_t seed, int rule);

// Reads a saved game exactly as Load does and gives the position of its last record and
// the file's variation. At most one byte past the largest file the game writes (44 864
// bytes) is read. False with a one-line reason when the name is too long, names a
// directory, or the file is missing, unreadable, longer than that, or damaged.
bool SavedPosition(const std::string& name, Position& out, Variation& savedVariation,
                   std::string& error);

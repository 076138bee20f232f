// The packed 64-byte form of a position that the move history and saved games keep.
#pragma once

#include "rules/position.h"

#include <cstdint>

// Bytes 0..L-1: each column's cards in slot order followed by NO_CARD, column 0 first
// (L = cards in the columns + 8, at most 60). Bytes L..59: left as they were.
// Bytes 60..63: the four foundation tops.
constexpr int SNAPSHOT_SIZE = 64;
constexpr int SNAPSHOT_COLUMN_AREA = 60;
constexpr int SNAPSHOT_FOUNDATIONS = 60;

// Writes the column area and bytes 60..63 only.
void EncodeSnapshot(const Position& from, std::uint8_t* slot);
// Gives back exactly the encoded position for a slot that IsValidSnapshot accepts. Any
// other slot still decodes to a sound position: columns are read from bytes 0..59 only,
// and no code outside 0..51 and no card twice ever reaches the position.
void DecodeSnapshot(const std::uint8_t* slot, Position& to);
// True when bytes 0..59 hold eight terminated columns of card codes and bytes 60..63 hold
// foundation tops of four different suits (or NO_CARD), with no card both in a column and
// under a foundation top, and none twice.
bool IsValidSnapshot(const std::uint8_t* slot);

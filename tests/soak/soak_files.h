// Saved games that the soak test writes itself, in the game's file format: sound ones whose
// records it knows, and damaged ones, as a broken disk or another program leaves them, that
// the game must refuse without harm.
#pragma once

#include "rules/card.h"
#include "rules/position.h"
#include "rules/variation.h"

#include <string>
#include <vector>

enum class Crafted { Sound, Overlong, HeaderOnly, BumpedByte, Truncated, Empty, BadCard, CardTwice };
constexpr int CRAFTED_KINDS = 8;

struct CraftedFile {
    std::string name;                // without a directory, as typed into the dialog
    bool loads = false;              // the game takes it...
    std::vector<Position> records;   // ...and its history then holds these
    std::string message;             // or it shows this, captioned "ERROR"
};

// Writes a file of the given kind into `directory`, from the history, deal and variation
// given, and says what loading it must do.
CraftedFile WriteCraftedFile(Crafted kind, const std::string& directory,
                             const std::vector<Position>& history, const Card order[52],
                             Variation variationByte);

// The stored form of a state: for each card, in 3 bits (4 when columns are told apart), whether
// it lies where it lay in the search's first state, and if not what it lies on now. Why it
// exists beside the board's key (board.h): 20 bytes instead of 40 for each state the
// best-first search stores, and a child's key made from its parent's by the cards that moved.
#pragma once

#include "solver/state/board.h"

#include <cstdint>

// Room for the widest form: 52 fields of 4 bits and 4 of foundation places.
constexpr int PACKED_WORDS = 4;

struct PackedKey {
    std::uint64_t words[PACKED_WORDS];
};

// A card only ever moves onto a card one rank higher (one of four suits), the bottom of a
// column, or its foundation; else it still lies where it lay at the start. So, given the
// first state, a few values say exactly what lies under each card, and two states have the
// same packed key only when they have the same key (board.h).
class KeyCoder {
public:
    // The first state of the search, whose layout the fields are read against.
    void Init(const Board& root);
    // Bytes of a packed key that can be non-zero: 20 with interchangeable columns and places.
    int Bytes() const { return bytes_; }
    void Encode(const Board& board, PackedKey& key) const;
    // From the key of parent to that of child, reached by the move and then safe cards going
    // up: only the fields of the cards that moved, and the places, change.
    void EncodeChild(const Board& parent, const Board& child, const BoardMove& move,
                     PackedKey& key) const;
    // The board of a packed key: columns in the order of their bottom cards when they are
    // interchangeable, else each in its own place. Its running key is left unset: the search
    // keeps packed keys alone.
    void Decode(const PackedKey& key, Board& board) const;

    // The layout of the fields, for NarrowCoder: bits a field (3 with interchangeable
    // columns), fields a key (a card each, then a place each unless places are ignored), and
    // which values a card's field can ever hold: never the value of where it lay at the
    // start (which the field gives as 0), and a king's never a card's.
    int Width() const { return width_; }
    int Fields() const { return shape_.samePlaces ? DECK_SIZE : DECK_SIZE + SUIT_COUNT; }
    int Field(const PackedKey& key, int field) const {
        return static_cast<int>(key.words[fieldWord_[field]] >> fieldShift_[field] & ((1u << width_) - 1));
    }
    void SetField(PackedKey& key, int field, int code) const;
    // SetField on a field still 0.
    void OrField(PackedKey& key, int field, int code) const {
        key.words[fieldWord_[field]] |= std::uint64_t(code) << fieldShift_[field];
    }
    bool CanHold(Card card, int code) const { return (codesHeld_[card] >> code & 1) != 0; }

private:
    int Code(Card card, std::uint8_t under) const;
    void SetPlaces(const Board& board, PackedKey& key) const;
    std::uint8_t Under(Card card, int code) const;

    Board shape_;                      // the root: counts and symmetries
    std::uint8_t rootUnder_[DECK_SIZE];  // what lay under each card at the start
    std::uint8_t upCode_[DECK_SIZE];     // the field of a card on its foundation
    std::uint16_t codesHeld_[DECK_SIZE];  // a bit for each value the field can hold
    std::uint8_t unders_[DECK_SIZE][16];  // what each field value of a card says lies under it
    std::uint8_t fieldWord_[DECK_SIZE + SUIT_COUNT];
    std::uint8_t fieldShift_[DECK_SIZE + SUIT_COUNT];
    int width_ = 3;                    // bits a field
    int perWord_ = 21;                 // fields a word, none split over two
    int suitCode_ = 3;                 // the field of a card on a card of suit s: suitCode_ + s
    int bytes_ = 0;
};

std::uint64_t HashOfPacked(const PackedKey& key);

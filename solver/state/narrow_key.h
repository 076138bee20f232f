// The form the sweeps' store (shared_store.h) keeps a packed key in. A card's field has 3 bits, eight values,
// but holds at most seven (never the value of where the card lay at the start, which it gives
// as 0) and a king's at most three (no card lies one rank above it). Counted with those
// radices, 22 fields to a chunk of at most 64 bits, a key takes 18 bytes instead of 20. Why it
// exists beside the packed key: the sweeps store the most states of any search, every one of
// the space, and it saves two bytes in every state's record.
#pragma once

#include "solver/state/packed_key.h"

#include <cstdint>

struct NarrowKey {
    std::uint64_t words[PACKED_WORDS];
};

class NarrowCoder {
public:
    void Init(const KeyCoder& coder);
    // Bytes of a narrow key that can be non-zero: 18 with interchangeable columns and places.
    int Bytes() const { return bytes_; }
    // Both exact, and each the other's inverse. Past Bytes() a narrow key is all zero.
    void Narrow(const PackedKey& key, NarrowKey& narrow) const;
    void Widen(const NarrowKey& narrow, PackedKey& key) const;

private:
    KeyCoder coder_;
    // With columns told apart the fields are wider and few values are saved: the packed key
    // is kept as it is.
    bool counted_ = false;
    bool places_ = false;  // the four places follow, 2 bits each
    int bytes_ = 0;
    std::uint8_t radix_[DECK_SIZE] = {};
    // What a field's value adds to its chunk: its digit times the radices of the fields
    // before it in the chunk. So a chunk is a sum, with no chain of products.
    std::uint64_t adds_[DECK_SIZE][8] = {};
    std::uint8_t codeOf_[DECK_SIZE][8] = {};  // a digit's value of the field
    // The bits each run of 22 fields takes: as many as the product of their radices needs.
    std::uint8_t chunkBits_[3] = {};
};

// A hash of the key, for the store's index.
std::uint64_t HashOfNarrow(const NarrowKey& key);

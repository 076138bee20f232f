// The states the best-first search has stored, on one thread: each one's packed key and the
// state it was reached from, in blocks that never move, and an index of 8 bytes a slot that
// finds a state by its key (store_index.h: what it shares with the sweeps' store).
#pragma once

#include "solver/state/packed_key.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

constexpr std::uint32_t NO_STATE = 0xFFFFFFFFu;

class StateStore {
public:
    // The most states one search stores: a state's number and its parent's take 32 bits.
    static constexpr std::uint32_t MAX_STATES = NO_STATE - 1;

    // Empties the store for keys of keyBytes bytes; the first block is kept for the next search.
    void Reset(int keyBytes);
    // Stores the state unless a state with the same key is stored; false when it was. Throws
    // std::bad_alloc when memory, or the room of the index, runs out.
    bool Insert(const PackedKey& key, std::uint64_t hash, std::uint32_t parent, std::uint32_t& state);
    // Asks for the index slot where a state of this hash would be looked for, ahead of its
    // Insert: a hint to the processor, nothing changes.
    void Prefetch(std::uint64_t hash) const;
    std::uint32_t Parent(std::uint32_t state) const;
    void Key(std::uint32_t state, PackedKey& key) const;
    std::uint64_t Size() const { return count_; }
    std::size_t Bytes() const;
    // Bytes() and the most that storing `more` states may add: a new block, and a part of the
    // index that grows, held twice while it copies.
    std::size_t PeakBytes(std::size_t more) const;

private:
    const std::uint8_t* Record(std::uint32_t state) const;
    std::uint8_t* Record(std::uint32_t state);
    void Grow(std::vector<std::uint64_t>& part);
    bool SameKey(const std::uint8_t* stored, const PackedKey& key) const;

    int keyBytes_ = 0;
    int stride_ = 0;  // bytes of a record: the parent, then the key
    std::uint32_t count_ = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    // 0 for an empty slot, else the upper half of the state's hash above its number + 1. The
    // hash places the slot and spares reading the key of any other state met on the way; and
    // the index grows from itself alone, in one pass in the order of its slots.
    static constexpr int PART_BITS = 6;
    std::vector<std::vector<std::uint64_t>> parts_;
    // Kept as the parts grow, so that the bytes held, asked for at every expansion, cost
    // nothing to tell: the slots all parts hold and those of the largest.
    std::size_t indexSlots_ = 0;
    std::size_t largestPart_ = 0;
    std::vector<std::uint32_t> partCounts_;
};

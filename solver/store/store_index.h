// What the two stores of states share: a state's record (its parent, then its key) in blocks
// that never move, numbered in the order stored; and an open-addressing index over them, cut
// in parts by the top bits of the hash, each part growing on its own, so that growing holds
// one part twice for a moment, never the whole index.
//
// The stores differ where their users do. The best-first search's (state_store.h) runs on one
// thread and keeps half the hash in a slot of 8 bytes: the index grows from itself alone, and
// a probe reads no other state's key. The sweeps' (shared_store.h) run on several threads over
// many more states: a lock a part, narrow keys, slots of 5 bytes that keep 9 bits of the hash,
// so a part that grows hashes its keys again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace store_index {

// States a block of records holds.
constexpr int BLOCK_BITS = 14;
constexpr std::uint32_t BLOCK_STATES = std::uint32_t{1} << BLOCK_BITS;

// The blocks that `states` records take.
constexpr std::size_t BlocksFor(std::uint64_t states) {
    return static_cast<std::size_t>((states + BLOCK_STATES - 1) >> BLOCK_BITS);
}

// The record of `state` in its block, of `stride` bytes a record.
inline std::uint8_t* RecordIn(std::uint8_t* block, std::uint32_t state, int stride) {
    return block + static_cast<std::size_t>(state & (BLOCK_STATES - 1)) * stride;
}

// A record's first 4 bytes: the state it was reached from.
inline std::uint32_t ParentOf(const std::uint8_t* record) {
    std::uint32_t parent;
    std::memcpy(&parent, record, 4);
    return parent;
}

// A part grows when one more state would fill it past four fifths, by a quarter once it is
// large: with slots of 8 bytes it then holds 10 to 12.5 bytes a state, and a probe meets few
// slots, each told apart by what it keeps of the hash.
constexpr bool MustGrow(std::uint64_t count, std::size_t slots) {
    return (count + 1) * 5 > std::uint64_t{slots} * 4;
}

// A part's size after it grows: empty, `first` slots; below `small`, twice as many, so that a
// short search rehashes little; from then on a quarter more.
constexpr std::size_t GrownSize(std::size_t size, std::size_t first, std::size_t small) {
    return size == 0 ? first : size < small ? size * 2 : size + size / 4;
}

// The part of a hash: its top PART_BITS bits.
template <int PART_BITS>
constexpr std::size_t PartOf(std::uint64_t hash) {
    return static_cast<std::size_t>(hash >> (64 - PART_BITS));
}

// The slot of a hash in a part of `size` slots: the bits of its upper half below the part's,
// scaled to the part. Any size will do, and the slots keep the order of the hashes, so
// growing writes the new part nearly in order.
template <int PART_BITS>
constexpr std::size_t SlotOf(std::uint64_t hash, std::size_t size) {
    constexpr int BITS = 32 - PART_BITS;
    return static_cast<std::size_t>((((hash >> 32) & ((std::uint64_t{1} << BITS) - 1)) * size) >> BITS);
}

// The slot a probe looks at next: the one after, the first after the last.
constexpr std::size_t NextSlot(std::size_t at, std::size_t size) {
    return at + 1 == size ? 0 : at + 1;
}

}  // namespace store_index

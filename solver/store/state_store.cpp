// Storing states once each: records in fixed blocks, an open-addressing index over them.
#include "solver/store/state_store.h"

#include "solver/store/store_index.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

using namespace store_index;

namespace {

constexpr std::size_t FIRST_PART_SLOTS = 64;
constexpr std::size_t SMALL_PART = std::size_t{1} << 14;

// A large part's slots are read at random: on pages of 2 MiB the processor finds their
// addresses without walking its page tables nearly every time. Only a hint, and one that
// must come before the slots are first written, which is when the kernel picks the pages;
// it may decline it.
void AskForHugePages(const std::vector<std::uint64_t>& slots) {
    constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{1} << 21;
    const auto begin = reinterpret_cast<std::uintptr_t>(slots.data());
    const std::uintptr_t end = begin + slots.capacity() * sizeof(std::uint64_t);
    // The start is rounded up and the end down, to whole pages inside the slots: slots from 3 MiB
    // to 9 MiB give 4 MiB to 8 MiB. Slots that hold no whole page give no call.
    const std::uintptr_t first = (begin + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const std::uintptr_t last = end & ~(HUGE_PAGE - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

}  // namespace

// Empties the store for keys of keyBytes bytes. One block is kept for reuse if the record size
// stays the same; blocks cut for another stride would be too small or too large, so they all go.
// Old records need no wiping, as Insert writes a record whole before its slot points to it.
void StateStore::Reset(int keyBytes) {
    keyBytes_ = keyBytes;
    if (stride_ != 4 + keyBytes) {
        blocks_.clear();
    }
    stride_ = 4 + keyBytes;
    count_ = 0;
    if (blocks_.size() > 1) {
        blocks_.resize(1);
    }
    blocks_.shrink_to_fit();
    parts_.resize(std::size_t{1} << PART_BITS);
    for (auto& part : parts_) {
        part.assign(FIRST_PART_SLOTS, 0);
        part.shrink_to_fit();
    }
    partCounts_.assign(parts_.size(), 0);
    indexSlots_ = 0;
    largestPart_ = 0;
    for (const auto& part : parts_) {
        indexSlots_ += part.capacity();
        largestPart_ = std::max(largestPart_, part.size());
    }
}

std::size_t StateStore::PeakBytes(std::size_t more) const {
    const std::size_t blocksAfter = BlocksFor(std::uint64_t{count_} + more);
    const std::size_t newBlocks = blocksAfter > blocks_.size() ? blocksAfter - blocks_.size() : 0;
    // Grow fills the new slots while the old ones are still held, so a growing part needs room
    // beyond what Bytes counts.
    return Bytes() + newBlocks * BLOCK_STATES * static_cast<std::size_t>(stride_) +
           2 * largestPart_ * sizeof(std::uint64_t);
}

std::size_t StateStore::Bytes() const {
    return blocks_.size() * BLOCK_STATES * static_cast<std::size_t>(stride_) +
           indexSlots_ * sizeof(std::uint64_t);
}

const std::uint8_t* StateStore::Record(std::uint32_t state) const {
    return RecordIn(blocks_[state >> BLOCK_BITS].get(), state, stride_);
}

std::uint8_t* StateStore::Record(std::uint32_t state) {
    return RecordIn(blocks_[state >> BLOCK_BITS].get(), state, stride_);
}

std::uint32_t StateStore::Parent(std::uint32_t state) const { return ParentOf(Record(state)); }

void StateStore::Key(std::uint32_t state, PackedKey& key) const {
    // Bytes past the key's length must be zero: SameKey compares the last word whole.
    std::memset(&key, 0, sizeof key);
    std::memcpy(key.words, Record(state) + 4, keyBytes_);
}

bool StateStore::SameKey(const std::uint8_t* stored, const PackedKey& key) const {
    // Whole words while they last, then the bytes of the last one.
    int at = 0;
    for (; at + 8 <= keyBytes_; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, stored + at, 8);
        if (word != key.words[at / 8]) {
            return false;
        }
    }
    if (at == keyBytes_) {
        return true;
    }
    // The bytes not copied stay zero, as they must be in the key sought. With keys of 20 bytes,
    // two words are compared above and 4 bytes here.
    std::uint64_t word = 0;
    std::memcpy(&word, stored + at, static_cast<std::size_t>(keyBytes_ - at));
    return word == key.words[at / 8];
}

// Moves the entries to a larger table as they are. They are known to be distinct, so no key is
// compared and no record read.
void StateStore::Grow(std::vector<std::uint64_t>& part) {
    const std::size_t grown = GrownSize(part.size(), FIRST_PART_SLOTS, SMALL_PART);
    std::vector<std::uint64_t> bigger;
    bigger.reserve(grown);
    AskForHugePages(bigger);
    // Stays within the reserved room, so the slots written first here are the very ones the hint
    // was given for.
    bigger.assign(grown, 0);
    const std::size_t size = bigger.size();
    for (std::uint64_t entry : part) {
        if (entry == 0) {
            continue;
        }
        // The slot keeps the hash's upper half where the hash has it.
        std::size_t at = SlotOf<PART_BITS>(entry, size);
        while (bigger[at] != 0) {
            at = NextSlot(at, size);
        }
        bigger[at] = entry;
    }
    indexSlots_ += bigger.capacity() - part.capacity();
    largestPart_ = std::max(largestPart_, bigger.size());
    part.swap(bigger);
}

void StateStore::Prefetch(std::uint64_t hash) const {
    const std::vector<std::uint64_t>& part = parts_[PartOf<PART_BITS>(hash)];
    __builtin_prefetch(part.data() + SlotOf<PART_BITS>(hash, part.size()));
}

// Walks from the hash's slot to the first empty one. A key met on the way gives its state and
// keeps the parent it was first stored with; otherwise the new state takes that empty slot.
bool StateStore::Insert(const PackedKey& key, std::uint64_t hash, std::uint32_t parent,
                        std::uint32_t& state) {
    const std::uint64_t high = hash >> 32;
    const std::size_t which = PartOf<PART_BITS>(hash);
    std::vector<std::uint64_t>& part = parts_[which];
    if (MustGrow(partCounts_[which], part.size())) {
        Grow(part);
    }
    // Read after any growth, which changes the slot count. The reference to the part still holds,
    // since Grow swaps contents in place.
    const std::size_t size = part.size();
    std::size_t at = SlotOf<PART_BITS>(hash, size);
    for (; part[at] != 0; at = NextSlot(at, size)) {
        const std::uint64_t entry = part[at];
        // The hash's upper half is compared first, so that a record is seldom read for another
        // key's entry.
        if (entry >> 32 == high && SameKey(Record(static_cast<std::uint32_t>(entry) - 1) + 4, key)) {
            state = static_cast<std::uint32_t>(entry) - 1;
            return false;
        }
    }
    if (count_ >= MAX_STATES) {
        throw std::bad_alloc();
    }
    // States are numbered in order, so one new block is enough. If its allocation throws, neither
    // the count nor the index has changed.
    if ((count_ >> BLOCK_BITS) >= blocks_.size()) {
        blocks_.push_back(std::make_unique<std::uint8_t[]>(BLOCK_STATES * static_cast<std::size_t>(stride_)));
    }
    state = count_++;
    std::uint8_t* record = Record(state);
    std::memcpy(record, &parent, 4);
    std::memcpy(record + 4, key.words, keyBytes_);
    // The number is kept plus one so that a used slot is never 0: state 0 with an upper half of 0
    // is stored as 1.
    part[at] = high << 32 | (std::uint64_t{state} + 1);
    ++partCounts_[which];
    return true;
}

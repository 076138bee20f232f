// Storing states once each from several threads: a part of the index is read and written
// under its own lock, so a state is looked for and stored in one step and is never stored
// twice; the blocks its record lies in are made by whichever thread first needs them.
#include "solver/store/shared_store.h"

#include "solver/store/store_index.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace store_index;

namespace {

// Smaller than the best-first search's first parts: there are many more of them, and the
// sweep by layers keeps a store for each level and layer.
constexpr std::size_t FIRST_PART_SLOTS = 16;
constexpr std::size_t SMALL_PART = std::size_t{1} << 10;

constexpr std::size_t SLOT_BYTES = 5;
constexpr std::size_t SLOT_PADDING = 8 - SLOT_BYTES;
constexpr int NUMBER_BITS = 31;
constexpr std::uint64_t NUMBER_MASK = (std::uint64_t{1} << NUMBER_BITS) - 1;
constexpr std::uint64_t SLOT_MASK = (std::uint64_t{1} << (8 * SLOT_BYTES)) - 1;
// The hash's bits a slot keeps: its lowest, which neither the part nor the slot's place use.
constexpr std::uint64_t TAG_MASK = (std::uint64_t{1} << (8 * SLOT_BYTES - NUMBER_BITS)) - 1;

std::uint64_t SlotAt(const std::uint8_t* slots, std::size_t at) {
    std::uint64_t entry;
    std::memcpy(&entry, slots + at * SLOT_BYTES, sizeof entry);
    return entry & SLOT_MASK;
}

void SetSlot(std::uint8_t* slots, std::size_t at, std::uint64_t entry) {
    // Little-endian: the low five bytes are the slot.
    std::memcpy(slots + at * SLOT_BYTES, &entry, SLOT_BYTES);
}

std::uint64_t EntryOf(std::uint32_t state, std::uint64_t hash) {
    return (hash & TAG_MASK) << NUMBER_BITS | (std::uint64_t{state} + 1);
}

// The key bytes of a record, copied and compared: by a constant length for the usual 18, so
// that neither is a call.
constexpr int USUAL_KEY_BYTES = 18;

void CopyKey(void* to, const void* from, int bytes) {
    if (bytes == USUAL_KEY_BYTES) {
        std::memcpy(to, from, USUAL_KEY_BYTES);
    } else {
        std::memcpy(to, from, static_cast<std::size_t>(bytes));
    }
}

bool SameBytes(const void* a, const void* b, int bytes) {
    if (bytes == USUAL_KEY_BYTES) {
        return std::memcmp(a, b, USUAL_KEY_BYTES) == 0;
    }
    return std::memcmp(a, b, static_cast<std::size_t>(bytes)) == 0;
}

std::uint32_t StateOf(std::uint64_t entry) { return static_cast<std::uint32_t>((entry & NUMBER_MASK) - 1); }

void RaiseTo(std::atomic<std::size_t>& value, std::size_t to) {
    std::size_t now = value.load(std::memory_order_relaxed);
    while (now < to && !value.compare_exchange_weak(now, to, std::memory_order_relaxed)) {
    }
}

void GiveFreedMemoryBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

NarrowCoder NarrowFor(const KeyCoder& coder) {
    NarrowCoder narrow;
    narrow.Init(coder);
    return narrow;
}

}  // namespace

SharedStateStore::SharedStateStore(const KeyCoder& coder, std::uint64_t maxStates, bool withByte)
    : narrow_(NarrowFor(coder)),
      keyBytes_(narrow_.Bytes()),
      withByte_(withByte),
      stride_(4 + keyBytes_ + (withByte ? 1 : 0)),
      maxStates_(std::min<std::uint64_t>(maxStates, MAX_STATES)) {
    const std::size_t blocks = BlocksFor(maxStates_);
    blocks_ = std::make_unique<std::atomic<std::uint8_t*>[]>(std::max<std::size_t>(blocks, 1));
    for (std::size_t b = 0; b < std::max<std::size_t>(blocks, 1); ++b) {
        blocks_[b].store(nullptr, std::memory_order_relaxed);
    }
    parts_ = std::make_unique<Part[]>(std::size_t{1} << PART_BITS);
    hints_ = std::make_unique<Hint[]>(std::size_t{1} << PART_BITS);
    // A part's slots come with its first state: many searches are short.
    trimAt_ = FIRST_PART_SLOTS << (PART_BITS + 2);
}

SharedStateStore::~SharedStateStore() {
    const std::size_t blocks = BlocksFor(maxStates_);
    for (std::size_t b = 0; b < blocks; ++b) {
        delete[] blocks_[b].load(std::memory_order_relaxed);
    }
}

void SharedStateStore::Prepare(const PackedKey& key, Prepared& prepared) const {
    narrow_.Narrow(key, prepared.key);
    prepared.hash = HashOfNarrow(prepared.key);
}

std::uint64_t SharedStateStore::Size() const {
    std::uint64_t count = 0;
    for (std::size_t p = 0; p < (std::size_t{1} << PART_BITS); ++p) {
        const std::lock_guard<std::mutex> hold(parts_[p].lock);
        count += parts_[p].count;
    }
    return count;
}

std::size_t SharedStateStore::Bytes() const {
    // The parts, their hints and the blocks' table too: a search may keep many stores.
    const std::size_t fixed = PARTS * (sizeof(Part) + sizeof(Hint) + SLOT_PADDING) +
                              BlocksFor(maxStates_) *
                                  sizeof(std::atomic<std::uint8_t*>);
    return blockCount_.load(std::memory_order_relaxed) * BLOCK_STATES * static_cast<std::size_t>(stride_) +
           indexSlots_.load(std::memory_order_relaxed) * SLOT_BYTES + fixed;
}

void SharedStateStore::Clear() {
    const std::size_t blocks = BlocksFor(maxStates_);
    const std::size_t used = std::min<std::size_t>(blocks, BlocksFor(Numbers()));
    for (std::size_t b = 0; b < used; ++b) {
        delete[] blocks_[b].exchange(nullptr, std::memory_order_relaxed);
    }
    for (std::size_t p = 0; p < PARTS; ++p) {
        std::vector<std::uint8_t>().swap(parts_[p].slots);
        parts_[p].size = 0;
        parts_[p].count = 0;
        SetHint(p);
    }
    blockCount_ = 0;
    numbers_ = 0;
    indexSlots_ = 0;
    largestPart_ = 0;
    trimAt_ = FIRST_PART_SLOTS << (PART_BITS + 2);
}

std::uint64_t SharedStateStore::Numbers() const {
    return std::min(numbers_.load(std::memory_order_relaxed), maxStates_);
}

std::uint32_t SharedStateStore::StateOfSlot(const std::uint8_t* slots, std::size_t at) {
    const std::uint64_t entry = SlotAt(slots, at);
    return entry == 0 ? NO_STATE : StateOf(entry);
}

bool SharedStateStore::HoldsWhileStill(const Prepared& key) const {
    const Part& part = parts_[PartOf<PART_BITS>(key.hash)];
    const std::size_t size = part.size;
    if (size == 0) {
        return false;
    }
    const std::uint64_t tag = key.hash & TAG_MASK;
    for (std::size_t at = SlotOf<PART_BITS>(key.hash, size);; at = NextSlot(at, size)) {
        const std::uint64_t entry = SlotAt(part.slots.data(), at);
        if (entry == 0) {
            return false;
        }
        if (entry >> NUMBER_BITS == tag && SameKey(Record(StateOf(entry)) + 4, key.key)) {
            return true;
        }
    }
}

std::size_t SharedStateStore::PeakBytes(std::size_t more) const {
    const std::size_t blocks = BlocksFor(more) + 1;
    return Bytes() + blocks * BLOCK_STATES * static_cast<std::size_t>(stride_) +
           2 * largestPart_.load(std::memory_order_relaxed) * SLOT_BYTES;
}

std::uint8_t* SharedStateStore::Record(std::uint32_t state) const {
    return RecordIn(blocks_[state >> BLOCK_BITS].load(std::memory_order_acquire), state, stride_);
}

std::uint8_t* SharedStateStore::BlockFor(std::uint32_t state) {
    std::atomic<std::uint8_t*>& slot = blocks_[state >> BLOCK_BITS];
    std::uint8_t* block = slot.load(std::memory_order_acquire);
    if (block == nullptr) {
        // Two threads may make the block at once: one keeps its own, the other's goes. Zeros,
        // so that a number no writer used reads as a record of zeros.
        auto* made = new std::uint8_t[BLOCK_STATES * static_cast<std::size_t>(stride_)]();
        if (slot.compare_exchange_strong(block, made, std::memory_order_acq_rel)) {
            block = made;
            blockCount_.fetch_add(1, std::memory_order_relaxed);
        } else {
            delete[] made;
        }
    }
    return RecordIn(block, state, stride_);
}

std::uint32_t SharedStateStore::Parent(std::uint32_t state) const { return ParentOf(Record(state)); }

void SharedStateStore::ReadRecord(const std::uint8_t* record, Prepared& key, std::uint32_t& parent,
                                  std::uint8_t& byte) const {
    parent = ParentOf(record);
    std::memset(&key.key, 0, sizeof key.key);
    CopyKey(key.key.words, record + 4, keyBytes_);
    key.hash = HashOfNarrow(key.key);
    byte = withByte_ ? record[4 + keyBytes_] : 0;
}

std::uint8_t SharedStateStore::Byte(std::uint32_t state) const {
    return withByte_ ? Record(state)[4 + keyBytes_] : 0;
}

void SharedStateStore::Key(std::uint32_t state, PackedKey& key) const {
    NarrowKey narrow;
    std::memset(&narrow, 0, sizeof narrow);
    CopyKey(narrow.words, Record(state) + 4, keyBytes_);
    narrow_.Widen(narrow, key);
}

std::uint64_t SharedStateStore::HashOfState(std::uint32_t state) const {
    NarrowKey narrow;
    std::memset(&narrow, 0, sizeof narrow);
    CopyKey(narrow.words, Record(state) + 4, keyBytes_);
    return HashOfNarrow(narrow);
}

bool SharedStateStore::SameKey(const std::uint8_t* stored, const NarrowKey& key) const {
    // Only the key's own bytes: past them a key is all zero.
    return SameBytes(stored, key.words, keyBytes_);
}

void SharedStateStore::Grow(std::size_t p) {
    Part& part = parts_[p];
    const std::size_t size = part.size;
    const std::size_t grown = GrownSize(size, FIRST_PART_SLOTS, SMALL_PART);
    std::vector<std::uint8_t> bigger(grown * SLOT_BYTES + SLOT_PADDING, 0);
    // A slot keeps too few bits of its hash to place it again: the hash is made anew from
    // the key, whose record is asked for a few slots ahead.
    constexpr std::size_t AHEAD = 16;
    for (std::size_t i = 0; i < size; ++i) {
        if (i + AHEAD < size) {
            const std::uint64_t ahead = SlotAt(part.slots.data(), i + AHEAD);
            if (ahead != 0) {
                __builtin_prefetch(Record(StateOf(ahead)));
            }
        }
        const std::uint64_t entry = SlotAt(part.slots.data(), i);
        if (entry == 0) {
            continue;
        }
        std::size_t at = SlotOf<PART_BITS>(HashOfState(StateOf(entry)), grown);
        while (SlotAt(bigger.data(), at) != 0) {
            at = NextSlot(at, grown);
        }
        SetSlot(bigger.data(), at, entry);
    }
    const std::size_t slots = indexSlots_.fetch_add(grown - size, std::memory_order_relaxed) + grown - size;
    // The parts grow at much the same pace, so the slots they free are seldom the size any
    // part asks for next, and the heap would go on holding them, a fifth of the index at
    // times. Trimmed whenever the index has grown by a quarter, the heap gives them back.
    std::size_t at = trimAt_.load(std::memory_order_relaxed);
    if (slots >= at && trimAt_.compare_exchange_strong(at, slots + slots / 4, std::memory_order_relaxed)) {
        GiveFreedMemoryBack();
    }
    RaiseTo(largestPart_, grown);
    part.slots.swap(bigger);
    part.size = grown;
    SetHint(p);
}

void SharedStateStore::SetHint(std::size_t part) {
    hints_[part].slots.store(parts_[part].slots.data(), std::memory_order_relaxed);
    hints_[part].size.store(parts_[part].size, std::memory_order_relaxed);
}

void SharedStateStore::Prefetch(const Prepared& key) const {
    const Hint& hint = hints_[PartOf<PART_BITS>(key.hash)];
    // The place and the size may be of two sizes of the part: the hint may then miss, or
    // fall on a block given back, which a prefetch never faults on.
    const std::uint8_t* slots = hint.slots.load(std::memory_order_relaxed);
    const std::size_t size = hint.size.load(std::memory_order_relaxed);
    if (slots != nullptr && size != 0) {
        __builtin_prefetch(slots + std::min(SlotOf<PART_BITS>(key.hash, size), size - 1) * SLOT_BYTES);
    }
}

bool SharedStateStore::Writer::Insert(const Prepared& key, std::uint32_t parent, std::uint8_t byte,
                                      std::uint32_t& state) {
    SharedStateStore& s = store_;
    const auto p = PartOf<PART_BITS>(key.hash);
    Part& part = s.parts_[p];
    const std::lock_guard<std::mutex> hold(part.lock);
    if (MustGrow(part.count, part.size)) {
        s.Grow(p);
    }
    const std::size_t size = part.size;
    const std::uint64_t tag = key.hash & TAG_MASK;
    std::size_t at = SlotOf<PART_BITS>(key.hash, size);
    for (std::uint64_t entry; (entry = SlotAt(part.slots.data(), at)) != 0; at = NextSlot(at, size)) {
        if (entry >> NUMBER_BITS == tag && s.SameKey(s.Record(StateOf(entry)) + 4, key.key)) {
            state = StateOf(entry);
            return false;
        }
    }
    if (next_ == end_) {
        const std::uint64_t first = s.numbers_.fetch_add(NUMBERS, std::memory_order_relaxed);
        if (first >= s.maxStates_) {
            throw std::bad_alloc();
        }
        next_ = static_cast<std::uint32_t>(first);
        end_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(first + NUMBERS, s.maxStates_));
    }
    state = next_++;
    std::uint8_t* record = s.BlockFor(state);
    std::memcpy(record, &parent, 4);
    CopyKey(record + 4, key.key.words, s.keyBytes_);
    if (s.withByte_) {
        record[4 + s.keyBytes_] = byte;
    }
    SetSlot(part.slots.data(), at, EntryOf(state, key.hash));
    ++part.count;
    return true;
}

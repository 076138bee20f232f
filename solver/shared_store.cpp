// Storing states once each from several threads: a part of the index is read and written
// under its own lock, so a state is looked for and stored in one step and is never stored
// twice; the blocks its record lies in are made by whichever thread first needs them.
#include "solver/shared_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Every part starts this small, so 256 parts hold 16384 slots between them before any state is
// stored.
constexpr std::size_t FIRST_PART_SLOTS = 64;
constexpr std::size_t SMALL_PART = std::size_t{1} << 14;
// As the single-threaded store: four fifths full grows a part, by a quarter once large.
constexpr std::uint64_t LOAD_NUMERATOR = 4;
// With 64 slots a part takes 51 states (51 * 5 = 255, not above 64 * 4 = 256); the 52nd makes it
// grow first.
constexpr std::uint64_t LOAD_DENOMINATOR = 5;

// Lifts value to at least to and never lowers it. A failed exchange reloads now, so the loop also
// ends when another thread has meanwhile stored something as large.
void RaiseTo(std::atomic<std::size_t>& value, std::size_t to) {
    std::size_t now = value.load(std::memory_order_relaxed);
    while (now < to && !value.compare_exchange_weak(now, to, std::memory_order_relaxed)) {
    }
}

}  // namespace

SharedStateStore::SharedStateStore(int keyBytes, std::uint64_t maxStates)
    : keyBytes_(keyBytes),
      stride_(4 + keyBytes),
      maxStates_(std::min<std::uint64_t>(maxStates, StateStore::MAX_STATES)) {
    // Rounded up, so a last block that is only partly used has its place too: 20000 states need 2
    // blocks of 16384. The array has its full length from the start and is never moved, which lets
    // Record read it without a lock.
    const std::size_t blocks = static_cast<std::size_t>((maxStates_ + BLOCK_STATES - 1) >> BLOCK_BITS);
    blocks_ = std::make_unique<std::atomic<std::uint8_t*>[]>(std::max<std::size_t>(blocks, 1));
    for (std::size_t b = 0; b < std::max<std::size_t>(blocks, 1); ++b) {
        blocks_[b].store(nullptr, std::memory_order_relaxed);
    }
    parts_ = std::make_unique<Part[]>(std::size_t{1} << PART_BITS);
    for (std::size_t p = 0; p < (std::size_t{1} << PART_BITS); ++p) {
        parts_[p].slots.assign(FIRST_PART_SLOTS, 0);
        SetHint(parts_[p]);
    }
    indexSlots_ = FIRST_PART_SLOTS << PART_BITS;
    largestPart_ = FIRST_PART_SLOTS;
}

SharedStateStore::~SharedStateStore() {
    // Must be the same count as in the constructor. Blocks never made are still null, which
    // delete[] accepts.
    const std::size_t blocks = static_cast<std::size_t>((maxStates_ + BLOCK_STATES - 1) >> BLOCK_BITS);
    for (std::size_t b = 0; b < blocks; ++b) {
        delete[] blocks_[b].load(std::memory_order_relaxed);
    }
}

// Counts what the parts hold rather than numbers_, which runs ahead by the numbers that writers
// have taken and not used.
std::uint64_t SharedStateStore::Size() const {
    std::uint64_t count = 0;
    for (std::size_t p = 0; p < (std::size_t{1} << PART_BITS); ++p) {
        const std::lock_guard<std::mutex> hold(parts_[p].lock);
        count += parts_[p].count;
    }
    return count;
}

std::size_t SharedStateStore::Bytes() const {
    return blockCount_.load(std::memory_order_relaxed) * BLOCK_STATES * static_cast<std::size_t>(stride_) +
           indexSlots_.load(std::memory_order_relaxed) * sizeof(std::uint64_t);
}

std::size_t SharedStateStore::PeakBytes(std::size_t more) const {
    // One block more than the states would fill by themselves: more = 1 gives 2 blocks.
    const std::size_t blocks = (more + BLOCK_STATES - 1) / BLOCK_STATES + 1;
    // Grow fills the new slots while the old ones are still held, and Bytes counts only the old: a
    // part of 64 slots that doubles needs 128 more for a while, hence twice the largest part.
    return Bytes() + blocks * BLOCK_STATES * static_cast<std::size_t>(stride_) +
           2 * largestPart_.load(std::memory_order_relaxed) * sizeof(std::uint64_t);
}

// The state's block must exist already. State 20000 lies in block 1 at record 3616. The acquire
// pairs with the exchange in BlockFor that published the block.
std::uint8_t* SharedStateStore::Record(std::uint32_t state) const {
    return blocks_[state >> BLOCK_BITS].load(std::memory_order_acquire) +
           static_cast<std::size_t>(state & (BLOCK_STATES - 1)) * stride_;
}

std::uint8_t* SharedStateStore::BlockFor(std::uint32_t state) {
    std::atomic<std::uint8_t*>& slot = blocks_[state >> BLOCK_BITS];
    std::uint8_t* block = slot.load(std::memory_order_acquire);
    if (block == nullptr) {
        // Two threads may make the block at once: one keeps its own, the other's goes.
        auto* made = new std::uint8_t[BLOCK_STATES * static_cast<std::size_t>(stride_)];
        // When the exchange fails it puts the other thread's pointer into block, so the return
        // below is right for both threads.
        if (slot.compare_exchange_strong(block, made, std::memory_order_acq_rel)) {
            block = made;
            blockCount_.fetch_add(1, std::memory_order_relaxed);
        } else {
            delete[] made;
        }
    }
    return block + static_cast<std::size_t>(state & (BLOCK_STATES - 1)) * stride_;
}

std::uint32_t SharedStateStore::Parent(std::uint32_t state) const {
    std::uint32_t parent;
    // The stride is 4 plus the key's bytes, so a record may start at an address not aligned for a
    // 32-bit number; hence the copy.
    std::memcpy(&parent, Record(state), 4);
    return parent;
}

void SharedStateStore::Key(std::uint32_t state, PackedKey& key) const {
    // Clears the whole key first, since the record fills only keyBytes_ of it.
    std::memset(&key, 0, sizeof key);
    std::memcpy(key.words, Record(state) + 4, keyBytes_);
}

bool SharedStateStore::SameKey(const std::uint8_t* stored, const PackedKey& key) const {
    // Only the key's own bytes: past them a key may hold anything.
    return std::memcmp(stored, key.words, static_cast<std::size_t>(keyBytes_)) == 0;
}

// Scales the low 24 bits of high, as a fraction of 2^24, to the part's size: 0x800000 with 64
// slots gives 32. The result is always below size, which need not be a power of two. The top 8
// bits are left out because they chose the part and are the same for all its entries.
std::size_t SharedStateStore::Slot(std::uint64_t high, std::size_t size) {
    constexpr int BITS = 32 - PART_BITS;
    return static_cast<std::size_t>(((high & ((std::uint64_t{1} << BITS) - 1)) * size) >> BITS);
}

// Called with the part's lock held. Entries carry the upper half of their hash, so they are placed
// anew without reading any record, and as all are different no keys are compared.
void SharedStateStore::Grow(Part& part) {
    const std::size_t size = part.slots.size();
    const std::size_t grown = size < SMALL_PART ? size * 2 : size + size / 4;
    std::vector<std::uint64_t> bigger(grown, 0);
    for (std::uint64_t entry : part.slots) {
        if (entry == 0) {
            continue;
        }
        std::size_t at = Slot(entry >> 32, grown);
        while (bigger[at] != 0) {
            at = at + 1 == grown ? 0 : at + 1;
        }
        bigger[at] = entry;
    }
    indexSlots_.fetch_add(bigger.capacity() - part.slots.capacity(), std::memory_order_relaxed);
    RaiseTo(largestPart_, grown);
    // The old slots now belong to bigger and are freed on return, after the hint has been moved to
    // the new ones.
    part.slots.swap(bigger);
    SetHint(part);
}

void SharedStateStore::SetHint(Part& part) {
    part.hint.store(part.slots.data(), std::memory_order_relaxed);
    part.hintSize.store(part.slots.size(), std::memory_order_relaxed);
}

void SharedStateStore::Prefetch(std::uint64_t hash) const {
    const std::uint64_t high = hash >> 32;
    const Part& part = parts_[static_cast<std::size_t>(high >> (32 - PART_BITS))];
    // The place and the size may be of two sizes of the part: the hint may then miss, or
    // fall on a block given back, which a prefetch never faults on.
    const std::uint64_t* slots = part.hint.load(std::memory_order_relaxed);
    const std::size_t size = part.hintSize.load(std::memory_order_relaxed);
    if (slots != nullptr && size != 0) {
        __builtin_prefetch(slots + std::min(Slot(high, size), size - 1));
    }
}

bool SharedStateStore::Writer::Insert(const PackedKey& key, std::uint64_t hash, std::uint32_t parent,
                                      std::uint32_t& state) {
    SharedStateStore& s = store_;
    const std::uint64_t high = hash >> 32;
    Part& part = s.parts_[static_cast<std::size_t>(high >> (32 - PART_BITS))];
    const std::lock_guard<std::mutex> hold(part.lock);
    // Checked before the search, since growing moves the slots and would make a place found
    // earlier worthless. It also keeps an empty slot in the part, without which the probe below
    // might never end.
    if ((std::uint64_t{part.count} + 1) * LOAD_DENOMINATOR > part.slots.size() * LOAD_NUMERATOR) {
        s.Grow(part);
    }
    const std::size_t size = part.slots.size();
    std::size_t at = Slot(high, size);
    for (; part.slots[at] != 0; at = at + 1 == size ? 0 : at + 1) {
        const std::uint64_t entry = part.slots[at];
        // The hash half in the entry is compared first, so a record is read only when those 32
        // bits agree. The key decides, as different keys may share them.
        if (entry >> 32 == high && s.SameKey(s.Record(static_cast<std::uint32_t>(entry) - 1) + 4, key)) {
            state = static_cast<std::uint32_t>(entry) - 1;
            return false;
        }
    }
    if (next_ == end_) {
        // With room for 100 states the second batch is 64 to 99, cut short by the limit, and the
        // third starts at 128 and throws. The slot is still empty then, so the index holds no
        // entry without a record.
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
    std::memcpy(record + 4, key.words, s.keyBytes_);
    // The record is written before its entry, both under the part's lock, so a thread that finds
    // the entry here can compare a complete key. The number is stored plus one because a zero slot
    // means empty: state 0 with a zero hash half becomes 1.
    part.slots[at] = high << 32 | (std::uint64_t{state} + 1);
    ++part.count;
    return true;
}

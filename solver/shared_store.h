// The states of a search that several threads run at once: each stored once, with the state
// it was reached from, in blocks that never move, found again by an index cut in parts that
// each have a lock of their own.
#pragma once

#include "solver/packed_key.h"
#include "solver/state_store.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SharedStateStore {
public:
    // For keys of keyBytes bytes; at most maxStates states (StateStore::MAX_STATES at most).
    SharedStateStore(int keyBytes, std::uint64_t maxStates);
    ~SharedStateStore();
    SharedStateStore(const SharedStateStore&) = delete;
    SharedStateStore& operator=(const SharedStateStore&) = delete;

    // Numbers for the states one thread stores, taken from the store a few at a time so
    // that the threads seldom meet on one counter. One a thread.
    class Writer {
    public:
        explicit Writer(SharedStateStore& store) : store_(store) {}
        // Stores the state unless one with the same key is stored: true when it was new.
        // Throws std::bad_alloc when memory, or the store's room, runs out.
        bool Insert(const PackedKey& key, std::uint64_t hash, std::uint32_t parent, std::uint32_t& state);

    private:
        friend class SharedStateStore;
        SharedStateStore& store_;
        std::uint32_t next_ = 0;
        std::uint32_t end_ = 0;
    };

    // Asks for the index slot where a state of this hash would be looked for, ahead of its
    // Insert: a hint to the processor, read without the part's lock (a part that grows
    // meanwhile makes it a wasted hint, never a wrong answer).
    void Prefetch(std::uint64_t hash) const;

    // Of a state this thread stored, or was handed by the thread that stored it.
    std::uint32_t Parent(std::uint32_t state) const;
    void Key(std::uint32_t state, PackedKey& key) const;
    // The states stored: exact once the threads that store are done.
    std::uint64_t Size() const;
    // The blocks and the index held now; and that with the most that `more` further states
    // may add at once (a block, and a part of the index held twice while it grows).
    std::size_t Bytes() const;
    std::size_t PeakBytes(std::size_t more) const;

private:
    static constexpr int BLOCK_BITS = 14;
    static constexpr std::uint32_t BLOCK_STATES = std::uint32_t{1} << BLOCK_BITS;
    // More parts than the single-threaded store has, so that threads seldom wait on a lock.
    static constexpr int PART_BITS = 8;
    // Numbers a Writer takes at once.
    static constexpr std::uint32_t NUMBERS = 64;

    // A cache line each, so that threads on neighbouring parts do not slow each other.
    struct alignas(64) Part {
        std::mutex lock;
        std::vector<std::uint64_t> slots;  // as StateStore's index: hash above number + 1
        std::uint32_t count = 0;
        // The slots' place and size as last set under the lock, for Prefetch alone.
        std::atomic<const std::uint64_t*> hint{nullptr};
        std::atomic<std::size_t> hintSize{0};
    };

    std::uint8_t* Record(std::uint32_t state) const;
    std::uint8_t* BlockFor(std::uint32_t state);
    static std::size_t Slot(std::uint64_t high, std::size_t size);
    void Grow(Part& part);
    static void SetHint(Part& part);
    bool SameKey(const std::uint8_t* stored, const PackedKey& key) const;

    const int keyBytes_;
    const int stride_;
    const std::uint64_t maxStates_;
    std::atomic<std::uint64_t> numbers_{0};  // numbers handed to writers
    std::unique_ptr<std::atomic<std::uint8_t*>[]> blocks_;
    std::atomic<std::size_t> blockCount_{0};
    std::unique_ptr<Part[]> parts_;
    std::atomic<std::size_t> indexSlots_{0};
    std::atomic<std::size_t> largestPart_{0};
};

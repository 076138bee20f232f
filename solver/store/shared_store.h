// The states of a search that several threads run at once (the sweeps): each stored once, with
// the state it was reached from, in blocks that never move, found again by an index cut in
// parts that each have a lock of their own (store_index.h: what it shares with the best-first
// search's store). The sweep keeps the most states of any search, so the store is made small:
// narrow keys (18 bytes) and index slots of 5 bytes.
#pragma once

#include "solver/state/narrow_key.h"
#include "solver/state/packed_key.h"
#include "solver/store/state_store.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SharedStateStore {
public:
    // A slot keeps a state's number + 1 in 31 bits.
    static constexpr std::uint64_t MAX_STATES = (std::uint64_t{1} << 31) - 1;

    // The parts of the index, which ForEachStateInParts walks.
    static constexpr std::size_t PARTS = std::size_t{1} << 12;

    // For the keys of one coder; at most maxStates states (MAX_STATES at most). A record may
    // carry a byte beside its parent (withByte), for a search that keeps how it was reached.
    SharedStateStore(const KeyCoder& coder, std::uint64_t maxStates, bool withByte = false);
    ~SharedStateStore();
    SharedStateStore(const SharedStateStore&) = delete;
    SharedStateStore& operator=(const SharedStateStore&) = delete;

    // A key in the form the store keeps, and its hash: made before the Insert, so that its
    // slot may be asked for first.
    struct Prepared {
        NarrowKey key;
        std::uint64_t hash;
    };
    void Prepare(const PackedKey& key, Prepared& prepared) const;

    // Numbers for the states one thread stores, taken from the store a few at a time so
    // that the threads seldom meet on one counter. One a thread.
    class Writer {
    public:
        explicit Writer(SharedStateStore& store) : store_(store) {}
        // Stores the state unless one with the same key is stored: true when it was new.
        // Throws std::bad_alloc when memory, or the store's room, runs out.
        bool Insert(const Prepared& key, std::uint32_t parent, std::uint32_t& state) {
            return Insert(key, parent, 0, state);
        }
        // And the record's byte, in a store made withByte.
        bool Insert(const Prepared& key, std::uint32_t parent, std::uint8_t byte, std::uint32_t& state);

    private:
        friend class SharedStateStore;
        SharedStateStore& store_;
        std::uint32_t next_ = 0;
        std::uint32_t end_ = 0;
    };

    // Asks for the index slot where the state would be looked for, ahead of its Insert: a
    // hint to the processor, read without the part's lock (a part that grows meanwhile makes
    // it a wasted hint, never a wrong answer).
    void Prefetch(const Prepared& key) const;

    // Empties the store for another walk, keeping its parts: only while no thread uses it.
    void Clear();

    // A record as it lies in the store (its parent, key and byte), to set it aside and store
    // it again later in a store of the same coder: RecordBytes() bytes.
    int RecordBytes() const { return stride_; }
    const std::uint8_t* RecordOf(std::uint32_t state) const { return Record(state); }
    // The key, parent and byte of such a record.
    void ReadRecord(const std::uint8_t* record, Prepared& key, std::uint32_t& parent, std::uint8_t& byte) const;

    // Whether a state with the key is stored: only while no thread stores (it takes no lock).
    bool HoldsWhileStill(const Prepared& key) const;
    // fn(state) for each state the parts [first, last) of the index hold: only while no thread
    // stores. Each state is in one part.
    template <class Fn>
    void ForEachStateInParts(std::size_t first, std::size_t last, Fn&& fn) const;

    // Of a state this thread stored, or was handed by the thread that stored it.
    std::uint32_t Parent(std::uint32_t state) const;
    // The record's byte (0 in a store made without).
    std::uint8_t Byte(std::uint32_t state) const;
    // The numbers handed to writers: every state's is below. A number no writer used is a
    // record of zeros, its parent 0 and its byte 0.
    std::uint64_t Numbers() const;
    void Key(std::uint32_t state, PackedKey& key) const;
    // The states stored: exact once the threads that store are done.
    std::uint64_t Size() const;
    // The blocks and the index held now; and that with the most that `more` further states
    // may add at once (a block, and a part of the index held twice while it grows).
    std::size_t Bytes() const;
    std::size_t PeakBytes(std::size_t more) const;

private:
    // Many more parts than the single-threaded store has, so that threads seldom wait on a
    // lock, and least of all on a part that grows: growing reads every record of the part.
    static constexpr int PART_BITS = 12;
    static_assert(PARTS == std::size_t{1} << PART_BITS);
    // Numbers a Writer takes at once.
    static constexpr std::uint32_t NUMBERS = 64;

    // A cache line each, so that threads on neighbouring parts do not slow each other.
    struct alignas(64) Part {
        std::mutex lock;
        // SLOT_BYTES a slot: 0 when empty, else a state's number + 1 in the low 31 bits and 9
        // bits of its hash above, which spare reading the key of most other states met on
        // the way. Read 8 bytes at a time, so a few bytes of padding follow the last slot.
        std::vector<std::uint8_t> slots;
        std::size_t size = 0;  // slots
        std::uint32_t count = 0;
    };
    // A part's slots' place and size as last set under its lock, for Prefetch alone: apart
    // from the parts, whose lines the locks keep moving between processors, so that reading
    // them seldom waits.
    struct Hint {
        std::atomic<const std::uint8_t*> slots{nullptr};
        std::atomic<std::size_t> size{0};
    };

    std::uint8_t* Record(std::uint32_t state) const;
    std::uint8_t* BlockFor(std::uint32_t state);
    std::uint64_t HashOfState(std::uint32_t state) const;
    void Grow(std::size_t part);
    void SetHint(std::size_t part);
    bool SameKey(const std::uint8_t* stored, const NarrowKey& key) const;

    static std::uint32_t StateOfSlot(const std::uint8_t* slots, std::size_t at);

    NarrowCoder narrow_;
    const int keyBytes_;
    const bool withByte_;
    const int stride_;
    const std::uint64_t maxStates_;
    std::atomic<std::uint64_t> numbers_{0};  // numbers handed to writers
    std::unique_ptr<std::atomic<std::uint8_t*>[]> blocks_;
    std::atomic<std::size_t> blockCount_{0};
    std::unique_ptr<Part[]> parts_;
    std::unique_ptr<Hint[]> hints_;
    std::atomic<std::size_t> indexSlots_{0};
    std::atomic<std::size_t> largestPart_{0};
    std::atomic<std::size_t> trimAt_{0};  // the index's slots at which the heap is next trimmed
};

template <class Fn>
void SharedStateStore::ForEachStateInParts(std::size_t first, std::size_t last, Fn&& fn) const {
    for (std::size_t p = first; p < last && p < PARTS; ++p) {
        const Part& part = parts_[p];
        for (std::size_t at = 0; at < part.size; ++at) {
            const std::uint32_t state = StateOfSlot(part.slots.data(), at);
            if (state != NO_STATE) {
                fn(state);
            }
        }
    }
}

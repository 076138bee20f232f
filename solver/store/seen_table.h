// The depth-first search's table of positions seen (a transposition table): the 64-bit hashes
// of their keys, in bounded memory held within a budget, that may forget.
#pragma once

#include "solver/state/board.h"
#include "solver/limits/budget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Buckets of BUCKET_SLOTS hashes picked by their top bits; two positions whose hashes agree
// count as one. The table doubles while it stays within its own bytes and the budget's pool
// gives it the room (the old table and the new one, while it copies); past that a full bucket
// gives up one of its entries to the newcomer, and from then on the table has forgotten a
// position. A pool that refuses stops nobody: forgetting is how this table does with less.
class SeenTable {
public:
    static constexpr int BUCKET_SLOTS = 8;

    SeenTable(std::size_t maxBytes, Budget& budget) : maxBytes_(maxBytes), holding_(budget) {
        // Even the first table is the memory limit met when the pool has no room for it.
        holding_.Hold((std::size_t{BUCKET_SLOTS} << FIRST_BITS) * sizeof(Entry));
        Resize(FIRST_BITS);
    }

    // True when the position was not in the table (it is now).
    bool Insert(std::uint64_t hash) {
        const Entry entry = Entry::Of(hash);
        for (;;) {
            Entry* bucket = &slots_[BucketOf(hash) * BUCKET_SLOTS];
            for (int s = 0; s < BUCKET_SLOTS; ++s) {
                if (bucket[s].Empty()) {
                    bucket[s] = entry;
                    ++count_;
                    return true;
                }
                if (bucket[s] == entry) {
                    return false;
                }
            }
            if (!CanGrow()) {
                // Which entry goes follows from the hash: the search stays deterministic
                // while the pool has room.
                bucket[(hash >> 7) % BUCKET_SLOTS] = entry;
                forgot_ = true;
                return true;
            }
            Resize(bits_ + 1);
            holding_.Hold(Bytes());
        }
    }
    bool Contains(std::uint64_t hash) const {
        const Entry entry = Entry::Of(hash);
        const Entry* bucket = &slots_[BucketOf(hash) * BUCKET_SLOTS];
        for (int s = 0; s < BUCKET_SLOTS && !bucket[s].Empty(); ++s) {
            if (bucket[s] == entry) {
                return true;
            }
        }
        return false;
    }
    bool Forgot() const { return forgot_; }
    std::size_t Bytes() const { return slots_.capacity() * sizeof(Entry); }
    std::size_t Count() const { return count_; }

private:
    static constexpr int FIRST_BITS = 10;

    // A position's hash, with the low bit set, so that no stored hash is 0 (an empty slot).
    struct Entry {
        std::uint64_t hash;
        static Entry Of(std::uint64_t h) { return Entry{h | 1}; }
        bool Empty() const { return hash == 0; }
        bool operator==(const Entry& other) const { return hash == other.hash; }
        std::uint64_t Hash() const { return hash; }
    };

    std::size_t BucketOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> (64 - bits_)); }
    bool CanGrow() {
        const std::size_t bigger = slots_.size() * 2 * sizeof(Entry);
        return bigger <= maxBytes_ && holding_.TryHold(Bytes() + bigger);
    }

    // Moves every entry to a table of 2^bits buckets; an entry that finds its new bucket
    // full (rare: doubling halves the load) is the one forgotten.
    void Resize(int bits) {
        std::vector<Entry> old(std::size_t{BUCKET_SLOTS} << bits, Entry{});
        old.swap(slots_);
        bits_ = bits;
        for (const Entry& e : old) {
            if (e.Empty()) {
                continue;
            }
            Entry* bucket = &slots_[BucketOf(e.Hash()) * BUCKET_SLOTS];
            int s = 0;
            while (s < BUCKET_SLOTS && !bucket[s].Empty()) {
                ++s;
            }
            if (s < BUCKET_SLOTS) {
                bucket[s] = e;
            } else {
                --count_;
                forgot_ = true;
            }
        }
    }

    std::vector<Entry> slots_;
    std::size_t maxBytes_;
    Budget::Holding holding_;
    std::size_t count_ = 0;
    int bits_ = 0;
    bool forgot_ = false;
};

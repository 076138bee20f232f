// The states of one relaxed game, each stored once, within the memory its budget allows.
#pragma once

#include "solver/limits/budget.h"
#include "solver/relaxation/relaxed_key.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace relaxed {

// The states of one relaxed game, stored once each: records in blocks that never move, and an
// index of slots that hold the upper half of a record's hash above its number + 1.
class Store {
public:
    explicit Store(Budget& budget) : holding_(budget) {}

    // Stores the key unless it is there; false when the memory may not grow (a refusal stops
    // nobody else: this game is only a shortcut).
    bool Add(const Key& key, bool& stored, std::uint32_t& number) {
        stored = false;
        if ((count_ + 1) * 4 > slots_.size() * 3 && !Grow()) {
            return false;
        }
        const std::uint64_t hash = HashOf(key);
        const std::uint64_t tag = hash >> 32 << 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                if (count_ % BLOCK == 0) {
                    if (!holding_.TryHold(Bytes() + BLOCK * sizeof(Key) + extra_)) {
                        return false;
                    }
                    blocks_.push_back(std::make_unique<Key[]>(BLOCK));
                }
                number = static_cast<std::uint32_t>(count_);
                blocks_[count_ / BLOCK][count_ % BLOCK] = key;
                slots_[i] = tag | (count_ + 1);
                ++count_;
                stored = true;
                return true;
            }
            if ((slot & ~LOW) == tag && std::memcmp(&Record(static_cast<std::uint32_t>((slot & LOW) - 1)), &key, sizeof key) == 0) {
                return true;
            }
        }
    }
    const Key& Record(std::uint32_t n) const { return blocks_[n / BLOCK][n % BLOCK]; }
    // The bytes its user holds beside the store (the states waiting), counted with it.
    bool HoldBeside(std::size_t extra) {
        extra_ = extra;
        return holding_.TryHold(Bytes() + extra_);
    }
    std::size_t Held() const { return holding_.Held(); }

private:
    static constexpr std::size_t BLOCK = 16384;
    static constexpr std::uint64_t LOW = 0xffffffffu;

    std::size_t Bytes() const {
        return blocks_.size() * BLOCK * sizeof(Key) + slots_.size() * sizeof(std::uint64_t);
    }
    bool Grow() {
        const std::size_t size = slots_.empty() ? std::size_t{1} << 16 : slots_.size() * 2;
        if (!holding_.TryHold(Bytes() + size * sizeof(std::uint64_t) + extra_)) {
            return false;
        }
        std::vector<std::uint64_t> grown(size, 0);
        for (std::size_t n = 0; n < count_; ++n) {
            const std::uint64_t hash = HashOf(Record(static_cast<std::uint32_t>(n)));
            std::size_t i = hash & (size - 1);
            while (grown[i] != 0) {
                i = (i + 1) & (size - 1);
            }
            grown[i] = hash >> 32 << 32 | (n + 1);
        }
        slots_.swap(grown);
        return true;
    }

    Budget::Holding holding_;
    std::vector<std::unique_ptr<Key[]>> blocks_;
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
    std::size_t extra_ = 0;
};

}  // namespace relaxed

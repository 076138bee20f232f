// Open addressing with linear probing; an all-zero key marks an empty slot.
#include "solver/state_table.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t FIRST_CAPACITY = std::size_t{1} << 14;

bool IsEmpty(const StateKey& key) {
    for (std::uint64_t w : key.words) {
        if (w != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

StateTable::StateTable() { Clear(); }

StateTable::~StateTable() { std::free(slots_); }

void StateTable::Clear() {
    // Fresh zeroed pages from calloc cost nothing until they are touched.
    if (capacity_ != FIRST_CAPACITY) {
        std::free(slots_);
        capacity_ = FIRST_CAPACITY;
        slots_ = static_cast<StateKey*>(std::calloc(capacity_, sizeof(StateKey)));
    } else {
        std::memset(slots_, 0, capacity_ * sizeof(StateKey));
    }
    count_ = 0;
    failed_ = slots_ == nullptr;
    if (failed_) {
        capacity_ = 0;
    }
}

bool StateTable::Grow() {
    const std::size_t bigger = capacity_ * 2;
    auto* fresh = static_cast<StateKey*>(std::calloc(bigger, sizeof(StateKey)));
    if (fresh == nullptr) {
        failed_ = true;
        return false;
    }
    for (std::size_t i = 0; i < capacity_; ++i) {
        if (IsEmpty(slots_[i])) {
            continue;
        }
        std::size_t at = HashOfKey(slots_[i]) & (bigger - 1);
        while (!IsEmpty(fresh[at])) {
            at = (at + 1) & (bigger - 1);
        }
        fresh[at] = slots_[i];
    }
    std::free(slots_);
    slots_ = fresh;
    capacity_ = bigger;
    return true;
}

bool StateTable::Insert(const StateKey& key, std::uint64_t hash) {
    if (failed_) {
        return false;
    }
    // Doubled at three quarters full, where linear probing still finds a key in a few steps.
    if ((count_ + 1) * 4 > capacity_ * 3 && !Grow()) {
        return false;
    }
    const std::size_t mask = capacity_ - 1;
    std::size_t at = hash & mask;
    for (;;) {
        StateKey& slot = slots_[at];
        if (IsEmpty(slot)) {
            slot = key;
            ++count_;
            return true;
        }
        if (slot == key) {
            return false;
        }
        at = (at + 1) & mask;
    }
}

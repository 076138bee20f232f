// The set of states the search has seen: exact keys in an open-addressing table that grows.
#pragma once

#include "solver/board.h"

#include <cstddef>
#include <cstdint>

class StateTable {
public:
    StateTable();
    ~StateTable();
    StateTable(const StateTable&) = delete;
    StateTable& operator=(const StateTable&) = delete;

    // True when the key was not there before; it is there now. False also when the table
    // could not grow (see Failed).
    bool Insert(const StateKey& key, std::uint64_t hash);
    std::size_t Count() const { return count_; }
    std::size_t Bytes() const { return capacity_ * sizeof(StateKey); }
    // The memory for growing was refused: the search must stop undecided.
    bool Failed() const { return failed_; }
    // Forgets every state, and gives back the memory a large search took.
    void Clear();

private:
    bool Grow();

    StateKey* slots_ = nullptr;
    std::size_t capacity_ = 0;  // a power of two
    std::size_t count_ = 0;
    bool failed_ = false;
};

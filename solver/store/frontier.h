// The states stored but not yet expanded, by priority: lowest first, and last in, first out
// among equals. A waiting state costs 4 bytes; a priority's states lie in a stack of blocks
// from one pool, and an emptied block serves the next push.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Frontier {
public:
    // Empties it for priorities 0..priorities - 1; the blocks are kept.
    void Reset(int priorities);
    void Push(std::uint32_t state, int priority);
    bool Pop(std::uint32_t& state);
    std::size_t Bytes() const;
    // Bytes() and the most that pushing `more` states may add: a new block for each, beyond
    // the emptied blocks kept for reuse.
    std::size_t PeakBytes(std::size_t more) const;

private:
    static constexpr std::uint32_t BLOCK = 1024;
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    static constexpr std::size_t KEPT_BLOCKS = 64;

    struct Stack {
        std::uint32_t top = NONE;  // its newest block
        std::uint32_t fill = 0;    // states in that block; the blocks under it are full
    };

    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
    std::vector<std::uint32_t> below_;  // the block under each block in its stack
    std::vector<std::uint32_t> free_;
    std::vector<Stack> stacks_;
    int lowest_ = 0;
    std::size_t size_ = 0;
};

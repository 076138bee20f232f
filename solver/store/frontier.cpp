// The search's queue of states to expand: stacks of fixed blocks, one a priority.
#include "solver/store/frontier.h"

void Frontier::Reset(int priorities) {
    stacks_.assign(static_cast<std::size_t>(priorities), Stack{});
    // A few blocks are kept for the next search; a large search's are given back.
    if (blocks_.size() > KEPT_BLOCKS) {
        blocks_.resize(KEPT_BLOCKS);
        blocks_.shrink_to_fit();
        below_.resize(KEPT_BLOCKS);
        below_.shrink_to_fit();
    }
    free_.clear();
    // Links in below_ may be stale here; Push sets a block's link whenever it takes one.
    for (std::uint32_t b = 0; b < blocks_.size(); ++b) {
        free_.push_back(b);
    }
    // One past the last priority, so the first Push always lowers it.
    lowest_ = priorities;
    size_ = 0;
}

std::size_t Frontier::Bytes() const {
    return blocks_.size() * (BLOCK * sizeof(std::uint32_t) + sizeof(std::uint32_t)) +
           stacks_.size() * sizeof(Stack);
}

std::size_t Frontier::PeakBytes(std::size_t more) const {
    // The worst case is every state opening a block: 10 more states with 4 free blocks need 6 new
    // ones.
    const std::size_t fresh = more > free_.size() ? more - free_.size() : 0;
    return Bytes() + fresh * (BLOCK * sizeof(std::uint32_t) + sizeof(std::uint32_t));
}

void Frontier::Push(std::uint32_t state, int priority) {
    Stack& stack = stacks_[static_cast<std::size_t>(priority)];
    if (stack.top == NONE || stack.fill == BLOCK) {
        std::uint32_t block;
        if (!free_.empty()) {
            block = free_.back();
            free_.pop_back();
        } else {
            block = static_cast<std::uint32_t>(blocks_.size());
            blocks_.push_back(std::make_unique<std::uint32_t[]>(BLOCK));
            below_.push_back(NONE);
        }
        below_[block] = stack.top;
        stack.top = block;
        stack.fill = 0;
    }
    blocks_[stack.top][stack.fill++] = state;
    // Keeps every waiting state at lowest_ or above, which Pop's upward scan relies on.
    lowest_ = priority < lowest_ ? priority : lowest_;
    ++size_;
}

bool Frontier::Pop(std::uint32_t& state) {
    if (size_ == 0) {
        return false;
    }
    // Stops within range, since size_ is above zero and no state waits below lowest_.
    while (stacks_[static_cast<std::size_t>(lowest_)].top == NONE) {
        ++lowest_;
    }
    Stack& stack = stacks_[static_cast<std::size_t>(lowest_)];
    state = blocks_[stack.top][--stack.fill];
    // An emptied block leaves its stack at once, so a top other than NONE always holds a state.
    // The block beneath was full when covered, hence fill returns to BLOCK: after 1025 pushes at
    // one priority, one Pop frees the second block and leaves 1024 in the first. If none lies
    // beneath, Push sees NONE and takes a block anyway.
    if (stack.fill == 0) {
        free_.push_back(stack.top);
        stack.top = below_[stack.top];
        stack.fill = BLOCK;
    }
    --size_;
    return true;
}

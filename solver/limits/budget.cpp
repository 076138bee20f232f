// The budget: shares and budgets of their own over one root, spending checked up the chain.
#include "solver/limits/budget.h"

#include <algorithm>

namespace {

// Counts the states, seconds and bytes a solve spends and stops its users when one runs out. Spent
// states climb through shares only, but a stop or a full cap is looked for in every budget above,
// so one set at the root reaches its users at their next Spend or Check. Bytes skip the chain:
// Holding counts them in the root. The counters are relaxed atomics, so threads together can
// overshoot a cap by what they add before looking.
constexpr std::uint32_t CLOCK_EVERY = 256;

double DeadlineFrom(const Clock& clock, double seconds) {
    return seconds > 0 ? clock.Seconds() + seconds : 0;
}

// The sooner of two deadlines, 0 being none.
double Sooner(double a, double b) {
    // Zero is tested first, or min would prefer no deadline to a real one: 0 and 12 give 12.
    return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

}  // namespace

Budget::Budget(const BudgetLimits& limits, const Clock& clock)
    : clock_(clock),
      cap_(limits.states != 0 ? limits.states : NO_LIMIT),
      deadline_(DeadlineFrom(clock, limits.seconds)),
      bytesLimit_(limits.bytes) {}

Budget::Budget(Budget& parent, std::uint64_t states)
    : parent_(&parent),
      pool_(parent.pool_),
      spendsParent_(true),
      clock_(parent.clock_),
      cap_(states),
      deadline_(parent.deadline_) {}

// The parent's deadline is merged only when its clock is used too, as readings of two clocks
// cannot be compared.
Budget::Budget(Budget& parent, const BudgetLimits& own, const Clock* clock)
    : parent_(&parent),
      pool_(parent.pool_),
      clock_(clock != nullptr ? *clock : parent.clock_),
      cap_(own.states != 0 ? own.states : NO_LIMIT),
      deadline_(clock != nullptr ? DeadlineFrom(*clock, own.seconds)
                                 : Sooner(parent.deadline_, DeadlineFrom(parent.clock_, own.seconds))) {}

bool Budget::Spend(std::uint64_t states) {
    for (Budget* b = this; b != nullptr; b = b->spendsParent_ ? b->parent_ : nullptr) {
        b->spent_.fetch_add(states, std::memory_order_relaxed);
    }
    // The count before the addition is tested, so calls 1, 257 and 513 read the clock; without a
    // deadline nothing is counted.
    if (deadline_ != 0 && calls_.fetch_add(1, std::memory_order_relaxed) % CLOCK_EVERY == 0 &&
        clock_.Seconds() >= deadline_) {
        Halt(Stop::SECONDS);
    }
    for (Budget* b = this; b != nullptr; b = b->parent_) {
        if (b->stop_.load(std::memory_order_relaxed) != Stop::NONE) {
            return false;
        }
        // Reaching the cap already stops: with a cap of 100, spending 60 passes and 40 more
        // returns false, though those 40 stay counted.
        if (b->spent_.load(std::memory_order_relaxed) >= b->cap_) {
            // Every user of that budget has now spent it, not only this one.
            b->Halt(Stop::STATES);
            return false;
        }
    }
    return true;
}

bool Budget::Check() {
    if (deadline_ != 0 && clock_.Seconds() >= deadline_) {
        Halt(Stop::SECONDS);
    }
    // Adds no states, but still walks the chain for stops and full caps.
    return Spend(0);
}

void Budget::Halt(Stop why) {
    // Memory is not a stage's own: what one stage cannot hold, the next would not hold
    // either, so the memory limit ends the whole solve the share is part of.
    Budget* b = this;
    const bool wholeSolve = why == Stop::BYTES || why == Stop::DISK_READ || why == Stop::DISK_WRITE ||
                            why == Stop::DISK_SPACE;
    while (wholeSolve && b->spendsParent_) {
        b = b->parent_;
    }
    // Only the first reason is kept: the exchange fails once stop_ is no longer NONE.
    Stop none = Stop::NONE;
    b->stop_.compare_exchange_strong(none, why, std::memory_order_relaxed);
}

Stop Budget::Reason() const {
    for (const Budget* b = this; b != nullptr; b = b->parent_) {
        const Stop why = b->stop_.load(std::memory_order_relaxed);
        if (why != Stop::NONE) {
            return why;
        }
    }
    return Stop::NONE;
}

std::uint64_t Budget::StatesLeft() const {
    std::uint64_t left = NO_LIMIT;
    for (const Budget* b = this; b != nullptr; b = b->spendsParent_ ? b->parent_ : nullptr) {
        if (b->cap_ != NO_LIMIT) {
            // Read once, so that a thread spending between the test and the subtraction cannot
            // make the difference wrap below zero.
            const std::uint64_t spent = b->spent_.load(std::memory_order_relaxed);
            left = std::min(left, spent >= b->cap_ ? 0 : b->cap_ - spent);
        }
    }
    return left;
}

std::uint64_t Budget::PartOfStatesLeft(int parts, std::uint64_t otherwise) const {
    const std::uint64_t left = StatesLeft();
    return left == NO_LIMIT ? otherwise : left / static_cast<std::uint64_t>(parts);
}

bool Budget::Holding::Hold(std::size_t bytes) { return Take(bytes, true); }

bool Budget::Holding::TryHold(std::size_t bytes) { return Take(bytes, false); }

bool Budget::Holding::Take(std::size_t bytes, bool haltWhenRefused) {
    Budget& pool = *budget_.pool_;
    if (bytes == held_) {
        return true;
    }
    if (bytes < held_) {
        pool.held_.fetch_sub(held_ - bytes, std::memory_order_relaxed);
        held_ = bytes;
        return true;
    }
    const std::size_t more = bytes - held_;
    // Added before the test, so that two threads cannot both take the last room. With a limit of
    // 100, 90 in the pool and 10 held here, asking for 30 adds 20, finds 110 and takes the 20
    // back.
    const std::size_t before = pool.held_.fetch_add(more, std::memory_order_relaxed);
    if (pool.bytesLimit_ != 0 && before + more > pool.bytesLimit_) {
        pool.held_.fetch_sub(more, std::memory_order_relaxed);
        if (haltWhenRefused) {
            budget_.Halt(Stop::BYTES);
        }
        return false;
    }
    held_ = bytes;
    return true;
}

const char* StopText(Stop why) {
    switch (why) {
    case Stop::STATES: return "the state limit was reached";
    case Stop::SECONDS: return "the time limit was reached";
    case Stop::BYTES: return "the memory limit was reached";
    case Stop::DISK_READ: return "a read of the disk failed";
    case Stop::DISK_WRITE: return "a write to the disk failed";
    case Stop::DISK_SPACE: return "the disk limit was reached";
    case Stop::NONE:
    case Stop::DONE: break;
    }
    // NONE and DONE end up here, so the result is never null.
    return "it was stopped";
}

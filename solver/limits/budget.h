// What a solve may spend (states stored, seconds, bytes held), shared by its stages and by
// any threads that work on it, and how a part of it is handed to one stage.
#pragma once

#include "solver/limits/clock.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A caller's limits; 0 is no limit.
struct BudgetLimits {
    std::uint64_t states = 0;
    double seconds = 0;
    std::size_t bytes = 0;
};

// Why a budget stopped its users: one of its limits, a read or a write of the disk that
// failed or the disk's limit reached (a walk that keeps states or steps on disk), or DONE when the answer is known
// elsewhere (another thread's proof) or no longer wanted.
enum class Stop : std::uint8_t { NONE, STATES, SECONDS, BYTES, DISK_READ, DISK_WRITE, DISK_SPACE, DONE };

// A budget is a root (a whole solve), a share of another (a stage: the states it spends
// count against the whole too) or a budget of its own under another (a deal of the table,
// the win finder: its own states and seconds). All of them draw bytes from the root's pool
// and stop when any budget above them stops, so one limit reached or one proof found ends
// every user at its next check. Safe to use from several threads at once.
class Budget {
public:
    static constexpr std::uint64_t NO_LIMIT = ~std::uint64_t{0};

    // A whole solve: the seconds run from now on the clock, which must outlive the budget.
    explicit Budget(const BudgetLimits& limits, const Clock& clock = SteadyClock());
    // A share of parent: at most `states` of the states it has left (NO_LIMIT: all of them),
    // spent from the parent as well; its seconds and bytes are the parent's.
    Budget(Budget& parent, std::uint64_t states);
    // A budget of its own under parent: own.states states counted apart from the parent's,
    // own.seconds from now (0: none) within the parent's, and the parent's bytes. With a
    // clock of its own (which must outlive it, and a parent with no time limit), its seconds
    // and those of every budget under it are read there: a deal of the table whose clock
    // stands still while it waits for processors.
    Budget(Budget& parent, const BudgetLimits& own, const Clock* clock = nullptr);
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

    // Counts states stored; false once this budget or one above it has stopped. The clock is
    // read at every 256th call, so a time limit is seen within 256 calls.
    bool Spend(std::uint64_t states);
    // False once stopped; reads the clock every time (for the start of a stage).
    bool Check();
    // Ends this budget and every budget under it: DONE, or a limit the user met itself (an
    // allocation that failed is the memory limit), or a failure of the disk. BYTES and the
    // disk's end the whole solve: the nearest budget above that is not a share.
    void Halt(Stop why);
    // NONE while nothing stopped it, else why it, or the first budget above it, stopped.
    Stop Reason() const;

    std::uint64_t States() const { return spent_.load(std::memory_order_relaxed); }
    // What may still be stored, here and in every share above: NO_LIMIT when nothing caps it.
    std::uint64_t StatesLeft() const;
    // A part of what is left: StatesLeft() / parts, or `otherwise` when nothing caps it.
    std::uint64_t PartOfStatesLeft(int parts, std::uint64_t otherwise) const;
    bool Limited() const { return StatesLeft() != NO_LIMIT; }
    const Clock& clock() const { return clock_; }
    std::size_t BytesLimit() const { return pool_->bytesLimit_; }

    // The bytes one user holds, within its budget's pool: the user says how many it holds
    // (or is about to hold) now; false, holding what it held, when that would pass the
    // limit (the budget then stops with BYTES). Gives all back when it goes. One holding
    // is one user's, on one thread; the pool it draws from is shared.
    class Holding {
    public:
        explicit Holding(Budget& budget) : budget_(budget) {}
        ~Holding() { Hold(0); }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
        bool Hold(std::size_t bytes);
        // As Hold, but a refusal stops nobody: for a user that can do with less (a table
        // that forgets when it may not grow).
        bool TryHold(std::size_t bytes);
        std::size_t Held() const { return held_; }

    private:
        bool Take(std::size_t bytes, bool haltWhenRefused);

        Budget& budget_;
        std::size_t held_ = 0;
    };

private:
    Budget* parent_ = nullptr;
    Budget* pool_ = this;         // the root, whose bytes every budget under it shares
    bool spendsParent_ = false;   // a share: its states count against the parent's
    const Clock& clock_;
    std::uint64_t cap_ = NO_LIMIT;
    double deadline_ = 0;         // 0: none
    std::size_t bytesLimit_ = 0;  // the root's; 0: none
    std::atomic<std::uint64_t> spent_{0};
    std::atomic<std::size_t> held_{0};  // the root's bytes held by all its users
    std::atomic<std::uint32_t> calls_{0};
    std::atomic<Stop> stop_{Stop::NONE};
};

// Why a solve was left undecided, as the command prints it: "the state limit was reached",
// "a read of the disk failed" ...; "it was stopped" for NONE and DONE.
const char* StopText(Stop why);

// The bytes a vector holds, and the most it holds at once while `more` elements are added
// one by one: a vector that grows holds its old block beside one twice the size.
template <class T>
std::size_t PeakBytesOf(const std::vector<T>& v, std::size_t more) {
    const std::size_t held = v.capacity() * sizeof(T);
    if (v.size() + more <= v.capacity()) {
        return held;
    }
    return held + 2 * std::max(v.capacity(), more) * sizeof(T);
}

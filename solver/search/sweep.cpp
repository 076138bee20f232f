// The sweep: threads walking one space depth first over a shared table of states.
//
// Completeness, as for the best-first search: a state is stored once (the store's part lock
// makes looking for it and storing it one step), and the thread that stored it, or the one
// it handed the state to, expands it once, trying every move the reductions leave. The sweep
// ends with a loss only when every thread has run out of states and none is waiting to be
// handed over, so every stored state was expanded; the order of expansion, which the threads
// make different on every run, changes only which win is found first.
#include "solver/search/sweep.h"

#include "solver/limits/threads.h"

#include "solver/state/children.h"
#include "solver/store/shared_store.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// States handed from a thread with many to one with none, taken from the bottom of its stack
// (nearest the root, so with the most beneath them).
constexpr std::size_t HANDED = 256;
// States a thread stores before it tells the budget.
constexpr std::uint64_t SPEND_EVERY = 256;

// A child of the state being expanded, before it is stored.
struct Child {
    SharedStateStore::Prepared key;
    bool won;
};

// The states waiting to be handed over, and the threads waiting for them.
class Handover {
public:
    explicit Handover(unsigned workers) : workers_(workers) {}
    // Fewer threads than first said: those that could be started.
    void SetWorkers(unsigned workers) {
        const std::lock_guard<std::mutex> lock(mutex_);
        workers_ = workers;
        changed_.notify_all();
    }

    // Blocks until states come (true) or the sweep is over (false): every thread waiting
    // with nothing handed over, or End called.
    bool Take(std::deque<std::uint32_t>& into) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++idle_;
        waiting_.store(idle_, std::memory_order_relaxed);
        while (chunks_.empty() && !over_) {
            if (idle_ == workers_) {
                over_ = true;
                changed_.notify_all();
                break;
            }
            changed_.wait(lock);
        }
        if (chunks_.empty()) {
            return false;
        }
        --idle_;
        waiting_.store(idle_, std::memory_order_relaxed);
        into.assign(chunks_.back().begin(), chunks_.back().end());
        chunks_.pop_back();
        offered_.store(chunks_.size(), std::memory_order_relaxed);
        return true;
    }
    void Give(std::vector<std::uint32_t> chunk) {
        const std::lock_guard<std::mutex> lock(mutex_);
        chunks_.push_back(std::move(chunk));
        offered_.store(chunks_.size(), std::memory_order_relaxed);
        changed_.notify_one();
    }
    // More threads wait than there are states on offer: read without the lock, a hint.
    bool Hungry() const {
        return waiting_.load(std::memory_order_relaxed) > offered_.load(std::memory_order_relaxed);
    }
    void End() {
        const std::lock_guard<std::mutex> lock(mutex_);
        over_ = true;
        changed_.notify_all();
    }

private:
    unsigned workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::uint32_t>> chunks_;
    unsigned idle_ = 0;
    bool over_ = false;
    std::atomic<unsigned> waiting_{0};
    std::atomic<std::size_t> offered_{0};
};

// One sweep: the store the threads share, the handover between them, the win met and the
// bytes they hold.
class Sweep {
public:
    Sweep(const SolveOptions& options, const KeyCoder& coder, unsigned threads, Budget& budget,
          std::uint64_t room)
        : options_(options),
          coder_(coder),
          threads_(threads),
          budget_(budget),
          // Under a state limit the sweep decides only by walking its whole space, so that
          // whether it decides does not hang on how the threads ran: a win it meets is kept
          // until then.
          toTheEnd_(budget.Limited()),
          store_(coder, room),
          handover_(threads),
          holding_(budget),
          stackSizes_(threads) {}

    // Every thread's walk, the caller's own with the root, until none has states left.
    void Run(const Board& root) {
        std::vector<std::thread> helpers =
            StartThreads(threads_ - 1, [&](unsigned t) { Worker(*this, t + 1).Run(nullptr); });
        if (helpers.size() + 1 < threads_) {
            // No room for another thread: those started share the work.
            handover_.SetWorkers(static_cast<unsigned>(helpers.size() + 1));
        }
        Worker(*this, 0).Run(&root);
        JoinThreads(helpers);
        if (outOfMemory_.load()) {
            budget_.Halt(Stop::BYTES);
        }
    }

    const SharedStateStore& Store() const { return store_; }
    std::uint32_t Won() const { return won_.load(); }
    // Stopped by a limit or by a proof elsewhere (a win that ended it early is no such stop).
    bool Cut() const { return stop_.load() && (won_.load() == NO_STATE || toTheEnd_); }

private:
    // The bytes held, told to the budget by one thread at a time: the table at its largest,
    // and the stacks.
    bool HoldNow() {
        std::size_t waiting = 0;
        for (const auto& size : stackSizes_) {
            waiting += size.load(std::memory_order_relaxed);
        }
        const std::lock_guard<std::mutex> lock(holdingLock_);
        return holding_.Hold(store_.PeakBytes(std::size_t{threads_} * MAX_BOARD_MOVES) +
                             waiting * sizeof(std::uint32_t));
    }
    void Halt() {
        stop_.store(true, std::memory_order_relaxed);
        handover_.End();
    }

    // One thread of the sweep: its stack of states to expand, depth first, and what it has
    // not yet told the budget.
    class Worker {
    public:
        Worker(Sweep& sweep, unsigned self) : sweep_(sweep), self_(self), writer_(sweep.store_) {}

        // Until the sweep is over, from the root when given one.
        void Run(const Board* root) {
            try {
                if (root != nullptr) {
                    StoreRoot(*root);
                }
                while (!sweep_.stop_.load(std::memory_order_relaxed)) {
                    if (stack_.empty()) {
                        sweep_.stackSizes_[self_].store(0, std::memory_order_relaxed);
                        if (!sweep_.handover_.Take(stack_)) {
                            break;
                        }
                    }
                    if (!TellBudget() || !ExpandTop()) {
                        break;
                    }
                    HandOver();
                }
            } catch (const std::bad_alloc&) {
                sweep_.outOfMemory_.store(true, std::memory_order_relaxed);
                sweep_.Halt();
            }
            sweep_.budget_.Spend(unspent_);
            sweep_.stackSizes_[self_].store(0, std::memory_order_relaxed);
        }

    private:
        void StoreRoot(const Board& root) {
            PackedKey key;
            sweep_.coder_.Encode(root, key);
            SharedStateStore::Prepared prepared;
            sweep_.store_.Prepare(key, prepared);
            std::uint32_t index = 0;
            writer_.Insert(prepared, NO_STATE, index);
            stack_.push_back(index);
            unspent_ = 1;
        }

        // The states stored since told to the budget, now and then; false when it stops.
        bool TellBudget() {
            if (unspent_ >= SPEND_EVERY || (++expanded_ & 1023) == 0) {
                // The bytes at every 16th: the table grows by a few megabytes between.
                bool room = true;
                if ((++spends_ & 15) == 0) {
                    sweep_.stackSizes_[self_].store(stack_.size(), std::memory_order_relaxed);
                    room = sweep_.HoldNow();
                }
                if (!sweep_.budget_.Spend(unspent_) || !room) {
                    unspent_ = 0;
                    sweep_.Halt();
                    return false;
                }
                unspent_ = 0;
            }
            return true;
        }

        // The state on top of the stack expanded, its new children pushed; false when the
        // sweep stops.
        bool ExpandTop() {
            const std::uint32_t current = stack_.back();
            stack_.pop_back();
            MakeChildren(current);
            for (const Child& child : children_) {
                std::uint32_t index = 0;
                if (!writer_.Insert(child.key, current, index)) {
                    continue;
                }
                // Chains may bring many children at once: the budget is told before the
                // store's room past the limit (slack) runs out.
                if (++unspent_ >= SPEND_EVERY + MAX_BOARD_MOVES && !sweep_.budget_.Spend(std::exchange(unspent_, 0))) {
                    sweep_.Halt();
                    return false;
                }
                if (child.won) {
                    // The won state is terminal: nothing past it is looked at.
                    std::uint32_t none = NO_STATE;
                    sweep_.won_.compare_exchange_strong(none, index);
                    if (!sweep_.toTheEnd_) {
                        sweep_.Halt();
                        return false;
                    }
                    continue;
                }
                stack_.push_back(index);
            }
            return true;
        }

        // Every child's key first, and its slot in the index asked for, so that the slots the
        // inserts then read in turn are on their way from memory together.
        void MakeChildren(std::uint32_t state) {
            const SharedStateStore& store = sweep_.store_;
            PackedKey parentKey;
            store.Key(state, parentKey);
            Board board;
            sweep_.coder_.Decode(parentKey, board);
            const int count = GenerateMoves(board, sweep_.options_, moves_);
            children_.clear();
            ForEachChild(board, parentKey, moves_, count, sweep_.options_, sweep_.coder_,
                         [&](const Board& child, const PackedKey& key) {
                             children_.emplace_back();
                             store.Prepare(key, children_.back().key);
                             children_.back().won = IsWon(child);
                             store.Prefetch(children_.back().key);
                         });
        }

        void HandOver() {
            if (stack_.size() >= 2 * HANDED && sweep_.handover_.Hungry()) {
                sweep_.handover_.Give(std::vector<std::uint32_t>(stack_.begin(), stack_.begin() + HANDED));
                stack_.erase(stack_.begin(), stack_.begin() + HANDED);
            }
        }

        Sweep& sweep_;
        const unsigned self_;
        SharedStateStore::Writer writer_;
        std::deque<std::uint32_t> stack_;
        std::uint64_t unspent_ = 0;
        std::uint64_t expanded_ = 0;
        std::uint64_t spends_ = 0;
        BoardMove moves_[MAX_BOARD_MOVES];
        std::vector<Child> children_;
    };

    const SolveOptions& options_;
    const KeyCoder& coder_;
    const unsigned threads_;
    Budget& budget_;
    const bool toTheEnd_;
    SharedStateStore store_;
    std::atomic<std::uint32_t> won_{NO_STATE};
    std::atomic<bool> stop_{false};
    std::atomic<bool> outOfMemory_{false};
    Handover handover_;
    std::mutex holdingLock_;
    Budget::Holding holding_;
    std::vector<std::atomic<std::size_t>> stackSizes_;
};

}  // namespace

std::uint64_t SweepRoom(const Budget& budget, unsigned threads) {
    const std::uint64_t left = budget.StatesLeft();
    const std::uint64_t slack = std::uint64_t{threads} * (SPEND_EVERY + MAX_BOARD_MOVES + 64);
    return left > SharedStateStore::MAX_STATES ? left : left + slack;
}

SolveResult SweepInParallel(const Position& from, const SolveOptions& options, unsigned threads,
                            Budget& budget) {
    SolveResult result;
    SearchStart begin;
    if (!BeginSearch(from, options, budget, begin, result)) {
        return result;
    }
    threads = std::max(threads, 1u);
    Sweep sweep(options, begin.coder, threads, budget, SweepRoom(budget, threads));
    sweep.Run(begin.root);
    result.states = sweep.Store().Size();
    result.bytes = sweep.Store().Bytes();
    const std::uint32_t last = sweep.Won();
    // Stopped by a limit or by a proof elsewhere; else every state was expanded.
    const bool cut = sweep.Cut();
    if (cut || last == NO_STATE) {
        result.verdict = cut ? Verdict::UNDECIDED : Verdict::NOT_WINNABLE;
        result.limit = cut ? budget.Reason() : Stop::NONE;
        return result;
    }
    result.line = LineThrough(begin.start, begin.rootLine, PathTo(sweep.Store(), last), options, begin.coder);
    result.verdict = Verdict::WINNABLE;
    return result;
}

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
    const Board& root = begin.root;
    const KeyCoder& coder = begin.coder;
    threads = std::max(threads, 1u);

    // Under a state limit the sweep decides only by walking its whole space, so that whether
    // it decides does not hang on how the threads ran: a win it meets is kept until then.
    const bool toTheEnd = budget.Limited();
    SharedStateStore store(coder, SweepRoom(budget, threads));
    std::atomic<std::uint32_t> won{NO_STATE};
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfMemory{false};
    Handover handover(threads);
    // The bytes held, told to the budget by one thread at a time: the table at its largest,
    // and the stacks.
    std::mutex holdingLock;
    Budget::Holding holding(budget);
    std::vector<std::atomic<std::size_t>> stackSizes(threads);
    const auto holdNow = [&] {
        std::size_t waiting = 0;
        for (const auto& size : stackSizes) {
            waiting += size.load(std::memory_order_relaxed);
        }
        const std::lock_guard<std::mutex> lock(holdingLock);
        return holding.Hold(store.PeakBytes(std::size_t{threads} * MAX_BOARD_MOVES) +
                            waiting * sizeof(std::uint32_t));
    };
    const auto halt = [&] {
        stop.store(true, std::memory_order_relaxed);
        handover.End();
    };

    const auto worker = [&](unsigned self, bool first) {
        SharedStateStore::Writer writer(store);
        std::deque<std::uint32_t> stack;
        std::uint64_t unspent = 0;
        std::uint64_t expanded = 0;
        std::uint64_t spends = 0;
        BoardMove moves[MAX_BOARD_MOVES];
        std::vector<Child> children;
        try {
            if (first) {
                PackedKey key;
                coder.Encode(root, key);
                SharedStateStore::Prepared prepared;
                store.Prepare(key, prepared);
                std::uint32_t index = 0;
                writer.Insert(prepared, NO_STATE, index);
                stack.push_back(index);
                unspent = 1;
            }
            while (!stop.load(std::memory_order_relaxed)) {
                if (stack.empty()) {
                    stackSizes[self].store(0, std::memory_order_relaxed);
                    if (!handover.Take(stack)) {
                        break;
                    }
                }
                if (unspent >= SPEND_EVERY || (++expanded & 1023) == 0) {
                    // The bytes at every 16th: the table grows by a few megabytes between.
                    bool room = true;
                    if ((++spends & 15) == 0) {
                        stackSizes[self].store(stack.size(), std::memory_order_relaxed);
                        room = holdNow();
                    }
                    if (!budget.Spend(unspent) || !room) {
                        unspent = 0;
                        halt();
                        break;
                    }
                    unspent = 0;
                }
                const std::uint32_t current = stack.back();
                stack.pop_back();
                PackedKey parentKey;
                store.Key(current, parentKey);
                Board board;
                coder.Decode(parentKey, board);
                const int count = GenerateMoves(board, options, moves);
                // Every child's key first, and its slot in the index asked for, so that the
                // slots the inserts then read in turn are on their way from memory together.
                children.clear();
                ForEachChild(board, parentKey, moves, count, options, coder, [&](const Board& child, const PackedKey& key) {
                    children.emplace_back();
                    store.Prepare(key, children.back().key);
                    children.back().won = IsWon(child);
                    store.Prefetch(children.back().key);
                });
                bool going = true;
                for (const Child& child : children) {
                    std::uint32_t index = 0;
                    if (!writer.Insert(child.key, current, index)) {
                        continue;
                    }
                    // Chains may bring many children at once: the budget is told before the
                    // store's room past the limit (slack) runs out.
                    if (++unspent >= SPEND_EVERY + MAX_BOARD_MOVES && !budget.Spend(std::exchange(unspent, 0))) {
                        halt();
                        going = false;
                        break;
                    }
                    if (child.won) {
                        // The won state is terminal: nothing past it is looked at.
                        std::uint32_t none = NO_STATE;
                        won.compare_exchange_strong(none, index);
                        if (!toTheEnd) {
                            halt();
                            going = false;
                            break;
                        }
                        continue;
                    }
                    stack.push_back(index);
                }
                if (!going) {
                    break;
                }
                if (stack.size() >= 2 * HANDED && handover.Hungry()) {
                    handover.Give(std::vector<std::uint32_t>(stack.begin(), stack.begin() + HANDED));
                    stack.erase(stack.begin(), stack.begin() + HANDED);
                }
            }
        } catch (const std::bad_alloc&) {
            outOfMemory.store(true, std::memory_order_relaxed);
            halt();
        }
        budget.Spend(unspent);
        stackSizes[self].store(0, std::memory_order_relaxed);
    };

    std::vector<std::thread> helpers = StartThreads(threads - 1, [&](unsigned t) { worker(t + 1, false); });
    if (helpers.size() + 1 < threads) {
        // No room for another thread: those started share the work.
        handover.SetWorkers(static_cast<unsigned>(helpers.size() + 1));
    }
    worker(0, true);
    JoinThreads(helpers);
    if (outOfMemory.load()) {
        budget.Halt(Stop::BYTES);
    }
    result.states = store.Size();
    result.bytes = store.Bytes();
    const std::uint32_t last = won.load();
    // Stopped by a limit or by a proof elsewhere (a win that ended it early is no such stop);
    // else every state was expanded.
    const bool cut = stop.load() && (last == NO_STATE || toTheEnd);
    if (cut || last == NO_STATE) {
        result.verdict = cut ? Verdict::UNDECIDED : Verdict::NOT_WINNABLE;
        result.limit = cut ? budget.Reason() : Stop::NONE;
        return result;
    }
    result.line = LineThrough(begin.start, begin.rootLine, PathTo(store, last), options, coder);
    result.verdict = Verdict::WINNABLE;
    return result;
}

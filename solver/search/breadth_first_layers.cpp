// The sweep by layers.
//
// Completeness. The layers are walked in order, and a move never leads to a lower layer
// (layers.h), so when a layer's turn comes every state that enters it from another is
// waiting, stored once in the layer's own store. The layer is then walked breadth first from
// all of them at once: level 0 is those states, level k + 1 the children in the layer of
// level k's states that no level up to k + 1 holds. Within a layer every move can be undone,
// so a child of a state of level k lies in level k - 1, k or k + 1 (were it in a level j
// below k - 1, undoing the move would put the state in level j + 1 < k); looking in levels
// k - 1 and k before storing a child in level k + 1 stores each state of the layer once,
// and lower levels may be forgotten. So every state reached is stored once and expanded
// once, and the walk ends with a loss only when no layer is left: a loss the best-first
// search would prove over the same space.
#include "solver/search/breadth_first_layers.h"

#include "solver/limits/threads.h"

#include "solver/state/children.h"
#include "solver/state/layers.h"
#include "solver/store/shared_store.h"
#include "solver/store/spill_file.h"
#include "solver/store/step_log.h"
#include "solver/search/sweep.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// States a thread stores before it tells the budget.
constexpr std::uint64_t SPEND_EVERY = 256;
// Times a thread tells the budget between two looks at the memory limit (a power of two).
constexpr std::uint64_t SPENDS_A_LOOK = 16;
// States read back from disk between two looks: as many as a thread stores between its
// looks while a level is walked.
constexpr std::uint64_t READ_BACK_LOOK = SPENDS_A_LOOK * SPEND_EVERY;
// No bytes held are past this.
constexpr std::size_t NEVER = ~std::size_t{0};
// Parts of the index a thread takes at once while a level is expanded.
constexpr std::size_t PARTS_A_TAKE = 8;
// A level of fewer states than this a thread is expanded on fewer threads: most layers are
// small, and threads cost more than they do.
constexpr std::uint64_t STATES_A_THREAD = 256;

// Stores made once and used again: a store's parts and table of blocks take a megabyte or
// two to make, and a walk goes through thousands of levels and layers.
class StorePool {
public:
    StorePool(const KeyCoder& coder, std::uint64_t room) : coder_(coder), room_(room) {}
    std::unique_ptr<SharedStateStore> Get() {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            if (!free_.empty()) {
                std::unique_ptr<SharedStateStore> store = std::move(free_.back());
                free_.pop_back();
                return store;
            }
        }
        return std::make_unique<SharedStateStore>(coder_, room_, true);
    }
    // Only while no thread uses the store.
    void Give(std::unique_ptr<SharedStateStore> store) {
        if (store == nullptr) {
            return;
        }
        store->Clear();
        const std::lock_guard<std::mutex> lock(lock_);
        if (free_.size() < KEPT) {
            free_.push_back(std::move(store));
        }
    }
    std::size_t Bytes() const {
        const std::lock_guard<std::mutex> lock(lock_);
        std::size_t bytes = 0;
        for (const auto& store : free_) {
            bytes += store->Bytes();
        }
        return bytes;
    }

private:
    static constexpr std::size_t KEPT = 4;
    const KeyCoder& coder_;
    const std::uint64_t room_;
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<SharedStateStore>> free_;
};

// The stores of the layers ahead, where the states wait for their layer's turn, each taken from
// the pool when a state first enters its layer.
class LayersAhead {
public:
    explicit LayersAhead(StorePool& pool) : pool_(pool) {
        for (auto& store : view_) {
            store.store(nullptr, std::memory_order_relaxed);
        }
    }
    SharedStateStore& Of(int layer) {
        SharedStateStore* store = view_[layer].load(std::memory_order_acquire);
        if (store != nullptr) {
            return *store;
        }
        const std::lock_guard<std::mutex> lock(making_);
        if (owned_[layer] == nullptr) {
            owned_[layer] = pool_.Get();
            view_[layer].store(owned_[layer].get(), std::memory_order_release);
        }
        return *owned_[layer];
    }
    // The layer's store, no longer waiting (null when no state entered it). Only while no
    // thread stores.
    std::unique_ptr<SharedStateStore> Take(int layer) {
        view_[layer].store(nullptr, std::memory_order_relaxed);
        return std::move(owned_[layer]);
    }
    // The states of every store.
    std::uint64_t States() const {
        std::uint64_t states = 0;
        for (const auto& view : view_) {
            const SharedStateStore* store = view.load(std::memory_order_acquire);
            states += store != nullptr ? store->Size() : 0;
        }
        return states;
    }
    // The bytes of every store, and the most one of them may add at once.
    std::size_t Bytes(std::size_t more) const {
        std::size_t bytes = 0;
        std::size_t growth = 0;
        for (const auto& view : view_) {
            const SharedStateStore* store = view.load(std::memory_order_acquire);
            if (store != nullptr) {
                bytes += store->Bytes();
                growth = std::max(growth, store->PeakBytes(more) - store->Bytes());
            }
        }
        return bytes + growth;
    }

private:
    StorePool& pool_;
    std::mutex making_;
    std::array<std::unique_ptr<SharedStateStore>, Layering::LAYERS> owned_;
    std::array<std::atomic<SharedStateStore*>, Layering::LAYERS> view_;
};

// A child of the state being expanded, before it is looked for and stored.
struct Child {
    SharedStateStore::Prepared key;
    int layer;
    std::uint8_t step;
};

// The first won state met: the step to it.
struct Win {
    std::mutex lock;
    bool met = false;
    std::uint32_t parent = StepLog::NONE;
    std::uint8_t child = 0;
};

// The keys from the root (left out) to the won state, by the steps the log kept: each step
// is a child's index among the children the walk made of its parent's decoded board.
bool PathOfSteps(StepLog& log, const Win& win, const PackedKey& rootKey, const KeyCoder& coder,
                 const SolveOptions& options, std::vector<PackedKey>& path) {
    std::vector<std::uint8_t> steps{win.child};
    std::uint32_t at = win.parent;
    for (std::uint64_t guard = 0;; ++guard) {
        std::uint32_t parent = 0;
        std::uint8_t child = 0;
        if (guard > log.Steps() || !log.Read(at, parent, child)) {
            return false;
        }
        if (parent == StepLog::NONE) {
            break;
        }
        steps.push_back(child);
        at = parent;
    }
    PackedKey key = rootKey;
    BoardMove moves[MAX_BOARD_MOVES];
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        Board board;
        coder.Decode(key, board);
        const int count = GenerateMoves(board, options, moves);
        int index = 0;
        bool found = false;
        ForEachChild(board, key, moves, count, options, coder, [&](const Board&, const PackedKey& child) {
            if (index++ == *step) {
                path.push_back(child);
                found = true;
            }
        });
        if (!found) {
            return false;
        }
        key = path.back();
    }
    return true;
}

}  // namespace

SolveResult SweepByLayers(const Position& from, const SolveOptions& given, unsigned threads,
                          Budget& budget, std::size_t spillAt) {
    // Every state is stored, so that each move is one step between stored states.
    SolveOptions options = given;
    options.reductions.takeBackChains = false;
    StepLog log;
    if (!log.Good()) {
        // No disk to keep the steps on: the sweep keeps them in memory.
        return SweepInParallel(from, given, threads, budget);
    }
    SolveResult result;
    SearchStart begin;
    if (!BeginSearch(from, options, budget, begin, result)) {
        return result;
    }
    const Board& root = begin.root;
    const KeyCoder& coder = begin.coder;
    Layering layering;
    layering.Init(root, options);
    threads = std::max(threads, 1u);

    // As in the sweep: under a state limit a win met is kept until the whole space is walked.
    const bool toTheEnd = budget.Limited();
    const std::uint64_t room = SweepRoom(budget, threads);
    if (toTheEnd) {
        // The budget counts a state whenever it is stored, and one set aside may be stored
        // again before its layer's turn: under a state limit, whether the space fits would
        // hang on when the spills came. So none then.
        spillAt = NEVER;
    } else if (spillAt == SPILL_AT_HALF) {
        spillAt = budget.BytesLimit() != 0 ? budget.BytesLimit() / 2 : NEVER;
    }
    std::unique_ptr<SpillFile> spilled;

    std::atomic<bool> stop{false};
    // A walk that cannot go on: the budget names why (memory, or a read or write of the disk
    // that failed), and the walk ends undecided, never in a verdict.
    const auto fail = [&](Stop why) {
        budget.Halt(why);
        stop = true;
    };
    // The states of the levels walked: each state lies in one level of its layer.
    std::uint64_t walked = 0;
    std::uint64_t left = 0;  // those stored but not walked, when stopped
    Win win;
    std::size_t mostHeld = 0;
    std::unique_ptr<SharedStateStore> previous;
    std::unique_ptr<SharedStateStore> current;
    std::unique_ptr<SharedStateStore> next;
    std::mutex holdingLock;
    Budget::Holding holding(budget);
    try {
        StorePool pool(coder, room);
        LayersAhead waiting(pool);
        const auto bytesNow = [&] {
            const std::size_t more = std::size_t{threads} * MAX_BOARD_MOVES;
            std::size_t bytes = waiting.Bytes(more) + pool.Bytes();
            bytes += previous != nullptr ? previous->Bytes() : 0;
            bytes += current != nullptr ? current->Bytes() : 0;
            bytes += next != nullptr ? next->PeakBytes(more) : 0;
            return bytes;
        };
        const auto holdNow = [&] {
            const std::lock_guard<std::mutex> lock(holdingLock);
            const std::size_t bytes = bytesNow();
            // A refused look counts too: that much was held when it was made.
            mostHeld = std::max(mostHeld, bytes);
            return holding.Hold(bytes);
        };
        {
            PackedKey key;
            coder.Encode(root, key);
            SharedStateStore& first = waiting.Of(layering.Of(root));
            SharedStateStore::Prepared prepared;
            first.Prepare(key, prepared);
            SharedStateStore::Writer writer(first);
            std::uint32_t state = 0;
            writer.Insert(prepared, StepLog::NONE, 0, state);
            if (!budget.Spend(1)) {
                stop = true;
            }
        }

        for (int layer = 0; layer < Layering::LAYERS && !stop.load(); ++layer) {
            pool.Give(std::move(current));
            current = waiting.Take(layer);
            pool.Give(std::move(previous));
            if (spilled != nullptr && spilled->Records(layer) > 0) {
                // The states set aside for this layer join those that came since.
                if (current == nullptr) {
                    current = pool.Get();
                }
                SharedStateStore::Writer writer(*current);
                SharedStateStore& store = *current;
                std::uint64_t readBack = 0;
                const bool read = spilled->ForEach(layer, [&](const std::uint8_t* record) {
                    SharedStateStore::Prepared key;
                    std::uint32_t parent = 0;
                    std::uint8_t byte = 0;
                    store.ReadRecord(record, key, parent, byte);
                    std::uint32_t state = 0;
                    writer.Insert(key, parent, byte, state);
                    // A layer set aside may be larger than what is left of the memory: held
                    // to the limit as it comes back, as a level is while it is walked.
                    if ((++readBack & (READ_BACK_LOOK - 1)) == 0 && !holdNow()) {
                        stop = true;
                        return false;
                    }
                    return true;
                });
                if (!read) {
                    // A layer not read back whole is a layer not walked: no loss is proved.
                    fail(Stop::DISK_READ);
                }
            }
            while (current != nullptr && current->Size() > 0 && !stop.load()) {
                // The level's steps go to the log, numbered from base, before its children
                // name them as parents.
                const std::uint64_t base = log.Steps();
                const std::uint64_t numbers = current->Numbers();
                if (base + numbers > StepLog::MAX_STEPS) {
                    fail(Stop::BYTES);
                    break;
                }
                walked += current->Size();
                for (std::uint64_t n = 0; n < numbers; ++n) {
                    const auto state = static_cast<std::uint32_t>(n);
                    log.Write(current->Parent(state), current->Byte(state));
                }
                if (!log.Flush()) {
                    fail(Stop::DISK_WRITE);
                    break;
                }
                next = pool.Get();
                if (!holdNow()) {
                    stop = true;
                    break;
                }
                std::atomic<std::size_t> nextPart{0};
                const auto worker = [&] {
                    SharedStateStore::Writer nextWriter(*next);
                    std::vector<std::unique_ptr<SharedStateStore::Writer>> ahead(Layering::LAYERS);
                    std::uint64_t unspent = 0;
                    std::uint64_t spends = 0;
                    BoardMove moves[MAX_BOARD_MOVES];
                    std::vector<Child> children;
                    const auto halt = [&] { stop.store(true, std::memory_order_relaxed); };
                    const auto expand = [&](std::uint32_t state) {
                        if (stop.load(std::memory_order_relaxed)) {
                            return;
                        }
                        PackedKey key;
                        current->Key(state, key);
                        Board board;
                        coder.Decode(key, board);
                        const int count = GenerateMoves(board, options, moves);
                        const auto parent = static_cast<std::uint32_t>(base + state);
                        int index = 0;
                        children.clear();
                        ForEachChild(board, key, moves, count, options, coder, [&](const Board& child, const PackedKey& childKey) {
                            const auto step = static_cast<std::uint8_t>(index++);
                            if (IsWon(child)) {
                                // The won state is terminal, and kept out of the stores: met
                                // again from another level, it would be stored again, since
                                // its moves, which are not made, are what undoes the move to it.
                                const std::lock_guard<std::mutex> lock(win.lock);
                                if (!win.met) {
                                    win.met = true;
                                    win.parent = parent;
                                    win.child = step;
                                    ++unspent;
                                }
                                if (!toTheEnd) {
                                    halt();
                                }
                                return;
                            }
                            children.emplace_back();
                            Child& made = children.back();
                            current->Prepare(childKey, made.key);
                            made.layer = layering.Of(child);
                            made.step = step;
                            // The slots the look-ups and the insert read, asked for together.
                            if (made.layer == layer) {
                                current->Prefetch(made.key);
                                if (previous != nullptr) {
                                    previous->Prefetch(made.key);
                                }
                                next->Prefetch(made.key);
                            }
                        });
                        for (const Child& child : children) {
                            std::uint32_t number = 0;
                            bool fresh = false;
                            if (child.layer == layer) {
                                if ((previous != nullptr && previous->HoldsWhileStill(child.key)) ||
                                    current->HoldsWhileStill(child.key)) {
                                    continue;
                                }
                                fresh = nextWriter.Insert(child.key, parent, child.step, number);
                            } else {
                                auto& writer = ahead[static_cast<std::size_t>(child.layer)];
                                if (writer == nullptr) {
                                    writer = std::make_unique<SharedStateStore::Writer>(waiting.Of(child.layer));
                                }
                                fresh = writer->Insert(child.key, parent, child.step, number);
                            }
                            if (fresh) {
                                ++unspent;
                            }
                        }
                        if (unspent >= SPEND_EVERY) {
                            // The bytes at every SPENDS_A_LOOK-th: the stores grow by a few megabytes between.
                            const bool roomLeft = (++spends & (SPENDS_A_LOOK - 1)) != 0 || holdNow();
                            if (!budget.Spend(std::exchange(unspent, 0)) || !roomLeft) {
                                halt();
                            }
                        }
                    };
                    try {
                        for (;;) {
                            const std::size_t first = nextPart.fetch_add(PARTS_A_TAKE, std::memory_order_relaxed);
                            if (first >= SharedStateStore::PARTS || stop.load(std::memory_order_relaxed)) {
                                break;
                            }
                            current->ForEachStateInParts(first, first + PARTS_A_TAKE, expand);
                        }
                    } catch (const std::bad_alloc&) {
                        budget.Halt(Stop::BYTES);
                        halt();
                    }
                    if (!budget.Spend(unspent)) {
                        halt();
                    }
                };
                const std::uint64_t size = current->Size();
                const auto helpers = static_cast<unsigned>(
                    std::min<std::uint64_t>(threads, std::max<std::uint64_t>(1, size / STATES_A_THREAD)) - 1);
                // The threads started share the level.
                std::vector<std::thread> running = StartThreads(helpers, [&](unsigned) { worker(); });
                worker();
                JoinThreads(running);
                pool.Give(std::move(previous));
                previous = std::move(current);
                current = std::move(next);
                if (!stop.load() && bytesNow() > spillAt) {
                    // Between levels, no thread stores: every layer ahead goes to disk.
                    if (spilled == nullptr) {
                        spilled = std::make_unique<SpillFile>(Layering::LAYERS, current->RecordBytes());
                    }
                    for (int ahead = layer + 1; ahead < Layering::LAYERS; ++ahead) {
                        std::unique_ptr<SharedStateStore> store = waiting.Take(ahead);
                        if (store != nullptr && !spilled->Put(ahead, *store)) {
                            fail(Stop::DISK_WRITE);
                        }
                        pool.Give(std::move(store));
                    }
                }
            }
            if (stop.load()) {
                // What was stored and not walked: the level begun, and what waits.
                left = (current != nullptr ? current->Size() : 0) + (next != nullptr ? next->Size() : 0);
                for (int ahead = layer + 1; ahead < Layering::LAYERS; ++ahead) {
                    left += spilled != nullptr ? spilled->Records(ahead) : 0;
                }
                left += waiting.States();
            }
        }
    } catch (const std::bad_alloc&) {
        fail(Stop::BYTES);
    }
    result.states = walked + left + (win.met ? 1 : 0);
    result.bytes = mostHeld;
    // Stopped by a limit or by a proof elsewhere (a win that ended it early is no such stop);
    // else every layer was walked.
    const bool cut = stop.load() && (!win.met || toTheEnd);
    if (cut || !win.met) {
        result.verdict = cut ? Verdict::UNDECIDED : Verdict::NOT_WINNABLE;
        result.limit = cut ? budget.Reason() : Stop::NONE;
        return result;
    }
    PackedKey rootKey;
    coder.Encode(root, rootKey);
    std::vector<PackedKey> path;
    if (!PathOfSteps(log, win, rootKey, coder, options, path)) {
        // The log could not be read back: the win stands unshown, so undecided.
        budget.Halt(Stop::DISK_READ);
        result.verdict = Verdict::UNDECIDED;
        result.limit = budget.Reason();
        return result;
    }
    result.line = LineThrough(begin.start, begin.rootLine, path, options, coder);
    result.verdict = Verdict::WINNABLE;
    return result;
}

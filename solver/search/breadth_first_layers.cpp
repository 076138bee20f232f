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
//
// Dead ends (Reductions::deadEnds). A child whose relaxed game is lost (dead_ends.h) is lost,
// and so is every state reached from it; no winning line passes through it. It is not
// stored, so neither are the states reached only through dead ones: those are dead too (a
// state reached from a dead one is dead), and every state on a line to a live state is
// live. So the walk still reaches every live state, each state of a winning line among
// them, and its verdict is the same. The levels hold as well: the test's answer is a
// function of the state (dead_ends.cpp), so the live states of a layer and the moves between
// them form the same graph whenever a level is expanded, and within a layer each of those
// moves is still undone by a move between live states; levels are then the distances in
// that graph, and a live child of level k's state lies in level k - 1, k or k + 1 as before.
// A dead child is never stored, so its duplicates are never looked for. Where the test
// proves few states lost it tests only a sample of them (DeadEnds::BeginLayer); the choice
// is made as a layer begins and holds for all of it, so within a layer the answer is still a
// function of the state. The states that entered the layer (level 0) are not asked; they are
// the walk's sources, and the argument above holds from any set of sources: a state of
// level 0 whose child is dead lies in level 0 all the same.
#include "solver/search/breadth_first_layers.h"

#include "solver/limits/threads.h"
#include "solver/relaxation/dead_ends.h"

#include "solver/state/children.h"
#include "solver/state/layers.h"
#include "solver/search/path_of_steps.h"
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

// One walk over the layers: the stores of the levels it walks and of the layers ahead, the
// states set aside on disk, the step log, the win met and the counts, shared by its steps.
class LayeredWalk {
public:
    LayeredWalk(const SolveOptions& options, const SearchStart& begin, unsigned threads, Budget& budget,
                StepLog& log, std::size_t spillAt, DeadEnds* deadEnds)
        : options_(options),
          coder_(begin.coder),
          threads_(threads),
          budget_(budget),
          log_(log),
          // As in the sweep: under a state limit a win met is kept until the whole space is walked.
          toTheEnd_(budget.Limited()),
          spillAt_(SpillThreshold(budget, spillAt)),
          holding_(budget),
          pool_(begin.coder, SweepRoom(budget, threads)),
          waiting_(pool_),
          deadEnds_(deadEnds) {
        layering_.Init(begin.root, options);
    }

    // Every layer in turn, from the root's, until none is left or the walk stops.
    void Run(const Board& root) {
        StoreRoot(root);
        for (int layer = 0; layer < Layering::LAYERS && !stop_.load(); ++layer) {
            WalkLayer(layer);
            if (stop_.load()) {
                CountLeft(layer);
            }
        }
    }
    // A walk that cannot go on: the budget names why (memory, or a read or write of the disk
    // that failed), and the walk ends undecided, never in a verdict.
    void Fail(Stop why) {
        budget_.Halt(why);
        stop_ = true;
    }

    // The states stored: those walked, those stored and not walked when stopped, and the won one.
    std::uint64_t States() const { return walked_ + left_ + (win_.met ? 1 : 0); }
    std::size_t MostHeld() const { return mostHeld_; }
    // Stopped by a limit or by a proof elsewhere (a win that ended it early is no such stop).
    bool Cut() const { return stop_.load() && (!win_.met || toTheEnd_); }
    const Win& WinMet() const { return win_; }

private:
    static std::size_t SpillThreshold(const Budget& budget, std::size_t spillAt) {
        if (budget.Limited()) {
            // The budget counts a state whenever it is stored, and one set aside may be stored
            // again before its layer's turn: under a state limit, whether the space fits would
            // hang on when the spills came. So none then.
            return NEVER;
        }
        if (spillAt == SPILL_AT_HALF) {
            return budget.BytesLimit() != 0 ? budget.BytesLimit() / 2 : NEVER;
        }
        return spillAt;
    }

    std::size_t BytesNow() const {
        const std::size_t more = std::size_t{threads_} * MAX_BOARD_MOVES;
        std::size_t bytes = waiting_.Bytes(more) + pool_.Bytes();
        bytes += previous_ != nullptr ? previous_->Bytes() : 0;
        bytes += current_ != nullptr ? current_->Bytes() : 0;
        bytes += next_ != nullptr ? next_->PeakBytes(more) : 0;
        bytes += deadEnds_ != nullptr ? deadEnds_->Bytes() : 0;
        return bytes;
    }
    bool HoldNow() {
        const std::lock_guard<std::mutex> lock(holdingLock_);
        const std::size_t bytes = BytesNow();
        // A refused look counts too: that much was held when it was made.
        mostHeld_ = std::max(mostHeld_, bytes);
        return holding_.Hold(bytes);
    }

    void StoreRoot(const Board& root) {
        PackedKey key;
        coder_.Encode(root, key);
        SharedStateStore& first = waiting_.Of(layering_.Of(root));
        SharedStateStore::Prepared prepared;
        first.Prepare(key, prepared);
        SharedStateStore::Writer writer(first);
        std::uint32_t state = 0;
        writer.Insert(prepared, StepLog::NONE, 0, state);
        if (!budget_.Spend(1)) {
            stop_ = true;
        }
    }

    // The layer's states, those that waited in memory and those set aside, walked level by level.
    void WalkLayer(int layer) {
        if (deadEnds_ != nullptr) {
            deadEnds_->BeginLayer();
        }
        pool_.Give(std::move(current_));
        current_ = waiting_.Take(layer);
        pool_.Give(std::move(previous_));
        if (spilled_ != nullptr && spilled_->Records(layer) > 0) {
            ReadBack(layer);
        }
        while (current_ != nullptr && current_->Size() > 0 && !stop_.load()) {
            if (!WalkLevel(layer)) {
                break;
            }
        }
    }

    // The states set aside for this layer join those that came since.
    void ReadBack(int layer) {
        if (current_ == nullptr) {
            current_ = pool_.Get();
        }
        SharedStateStore::Writer writer(*current_);
        SharedStateStore& store = *current_;
        std::uint64_t readBack = 0;
        const bool read = spilled_->ForEach(layer, [&](const std::uint8_t* record) {
            SharedStateStore::Prepared key;
            std::uint32_t parent = 0;
            std::uint8_t byte = 0;
            store.ReadRecord(record, key, parent, byte);
            std::uint32_t state = 0;
            writer.Insert(key, parent, byte, state);
            // A layer set aside may be larger than what is left of the memory: held to the
            // limit as it comes back, as a level is while it is walked.
            if ((++readBack & (READ_BACK_LOOK - 1)) == 0 && !HoldNow()) {
                stop_ = true;
                return false;
            }
            return true;
        });
        if (!read) {
            // A layer not read back whole is a layer not walked: no loss is proved.
            Fail(Stop::DISK_READ);
        }
    }

    // The current level expanded into the next; false when the walk stopped before it could.
    bool WalkLevel(int layer) {
        std::uint64_t base = 0;
        if (!LogLevel(base)) {
            return false;
        }
        next_ = pool_.Get();
        if (!HoldNow()) {
            stop_ = true;
            return false;
        }
        ExpandLevel(layer, base);
        pool_.Give(std::move(previous_));
        previous_ = std::move(current_);
        current_ = std::move(next_);
        if (!stop_.load() && BytesNow() > spillAt_) {
            SetAsideLayersAhead(layer);
        }
        return true;
    }

    // The level's steps go to the log, numbered from base, before its children name them as
    // parents.
    bool LogLevel(std::uint64_t& base) {
        base = log_.Steps();
        const std::uint64_t numbers = current_->Numbers();
        if (base + numbers > log_.MaxSteps()) {
            Fail(Stop::BYTES);
            return false;
        }
        walked_ += current_->Size();
        for (std::uint64_t n = 0; n < numbers; ++n) {
            const auto state = static_cast<std::uint32_t>(n);
            log_.Write(current_->Parent(state), current_->Byte(state));
        }
        if (!log_.Flush()) {
            Fail(Stop::DISK_WRITE);
            return false;
        }
        return true;
    }

    // The level's states shared among the threads, a few parts of its index at a time; a level
    // of few states goes on fewer threads.
    void ExpandLevel(int layer, std::uint64_t base) {
        std::atomic<std::size_t> nextPart{0};
        const auto work = [&] {
            LevelWorker worker(*this, layer, base);
            worker.Run(nextPart);
        };
        const std::uint64_t size = current_->Size();
        const auto helpers = static_cast<unsigned>(
            std::min<std::uint64_t>(threads_, std::max<std::uint64_t>(1, size / STATES_A_THREAD)) - 1);
        // The threads started share the level.
        std::vector<std::thread> running = StartThreads(helpers, [&](unsigned) { work(); });
        work();
        JoinThreads(running);
    }

    // Between levels, no thread stores: every layer ahead goes to disk.
    void SetAsideLayersAhead(int layer) {
        if (spilled_ == nullptr) {
            spilled_ = std::make_unique<SpillFile>(Layering::LAYERS, current_->RecordBytes());
        }
        for (int ahead = layer + 1; ahead < Layering::LAYERS; ++ahead) {
            std::unique_ptr<SharedStateStore> store = waiting_.Take(ahead);
            if (store != nullptr && !spilled_->Put(ahead, *store)) {
                Fail(Stop::DISK_WRITE);
            }
            pool_.Give(std::move(store));
        }
    }

    // What was stored and not walked: the level begun, and what waits.
    void CountLeft(int layer) {
        left_ = (current_ != nullptr ? current_->Size() : 0) + (next_ != nullptr ? next_->Size() : 0);
        for (int ahead = layer + 1; ahead < Layering::LAYERS; ++ahead) {
            left_ += spilled_ != nullptr ? spilled_->Records(ahead) : 0;
        }
        left_ += waiting_.States();
    }

    void Halt() { stop_.store(true, std::memory_order_relaxed); }

    // One thread's share of a level: the parts of the index it takes, each state of them
    // expanded, its children stored in the next level or in the layers ahead.
    class LevelWorker {
    public:
        LevelWorker(LayeredWalk& walk, int layer, std::uint64_t base)
            : walk_(walk), layer_(layer), base_(base), nextWriter_(*walk.next_), ahead_(Layering::LAYERS) {}

        void Run(std::atomic<std::size_t>& nextPart) {
            try {
                for (;;) {
                    const std::size_t first = nextPart.fetch_add(PARTS_A_TAKE, std::memory_order_relaxed);
                    if (first >= SharedStateStore::PARTS || walk_.stop_.load(std::memory_order_relaxed)) {
                        break;
                    }
                    walk_.current_->ForEachStateInParts(first, first + PARTS_A_TAKE,
                                                        [this](std::uint32_t state) { Expand(state); });
                }
            } catch (const std::bad_alloc&) {
                walk_.budget_.Halt(Stop::BYTES);
                walk_.Halt();
            }
            if (!walk_.budget_.Spend(unspent_)) {
                walk_.Halt();
            }
        }

    private:
        void Expand(std::uint32_t state) {
            if (walk_.stop_.load(std::memory_order_relaxed)) {
                return;
            }
            const auto parent = static_cast<std::uint32_t>(base_ + state);
            MakeChildren(state, parent);
            for (std::size_t i = 0; i < children_.size(); ++i) {
                if (StoreChild(children_[i], i, parent)) {
                    ++unspent_;
                }
            }
            if (unspent_ >= SPEND_EVERY) {
                // The bytes at every SPENDS_A_LOOK-th: the stores grow by a few megabytes between.
                const bool roomLeft = (++spends_ & (SPENDS_A_LOOK - 1)) != 0 || walk_.HoldNow();
                if (!walk_.budget_.Spend(std::exchange(unspent_, 0)) || !roomLeft) {
                    walk_.Halt();
                }
            }
        }

        // The state's children but the won one, each with its layer, their slots asked for.
        void MakeChildren(std::uint32_t state, std::uint32_t parent) {
            const SolveOptions& options = walk_.options_;
            const KeyCoder& coder = walk_.coder_;
            SharedStateStore& current = *walk_.current_;
            PackedKey key;
            current.Key(state, key);
            Board board;
            coder.Decode(key, board);
            const int count = GenerateMoves(board, options, moves_);
            int index = 0;
            children_.clear();
            ForEachChild(board, key, moves_, count, options, coder, [&](const Board& child, const PackedKey& childKey) {
                const auto step = static_cast<std::uint8_t>(index++);
                if (IsWon(child)) {
                    MeetWin(parent, step);
                    return;
                }
                children_.emplace_back();
                Child& made = children_.back();
                if (walk_.deadEnds_ != nullptr) {
                    // Tested only once the child is known to be new: most children are not.
                    boards_.resize(children_.size());
                    boards_.back() = child;
                }
                current.Prepare(childKey, made.key);
                made.layer = walk_.layering_.Of(child);
                made.step = step;
                // The slots the look-ups and the insert read, asked for together.
                if (made.layer == layer_) {
                    current.Prefetch(made.key);
                    if (walk_.previous_ != nullptr) {
                        walk_.previous_->Prefetch(made.key);
                    }
                    walk_.next_->Prefetch(made.key);
                }
            });
        }

        // The won state is terminal, and kept out of the stores: met again from another level,
        // it would be stored again, since its moves, which are not made, are what undoes the
        // move to it.
        void MeetWin(std::uint32_t parent, std::uint8_t step) {
            Win& win = walk_.win_;
            const std::lock_guard<std::mutex> lock(win.lock);
            if (!win.met) {
                win.met = true;
                win.parent = parent;
                win.child = step;
                ++unspent_;
            }
            if (!walk_.toTheEnd_) {
                walk_.Halt();
            }
        }

        // A child of this layer goes to the next level unless the last two hold it; one of a
        // layer ahead waits there. True when it was new.
        bool StoreChild(const Child& child, std::size_t index, std::uint32_t parent) {
            std::uint32_t number = 0;
            if (child.layer == layer_) {
                const SharedStateStore* previous = walk_.previous_.get();
                if ((previous != nullptr && previous->HoldsWhileStill(child.key)) ||
                    walk_.current_->HoldsWhileStill(child.key)) {
                    return false;
                }
                if (Dead(index)) {
                    return false;
                }
                return nextWriter_.Insert(child.key, parent, child.step, number);
            }
            if (Dead(index)) {
                return false;
            }
            auto& writer = ahead_[static_cast<std::size_t>(child.layer)];
            if (writer == nullptr) {
                writer = std::make_unique<SharedStateStore::Writer>(walk_.waiting_.Of(child.layer));
            }
            return writer->Insert(child.key, parent, child.step, number);
        }

        // A dead end is not stored (the opening comment says why that keeps the walk exact).
        bool Dead(std::size_t index) {
            return walk_.deadEnds_ != nullptr && walk_.deadEnds_->Lost(boards_[index]);
        }

        LayeredWalk& walk_;
        const int layer_;
        const std::uint64_t base_;
        SharedStateStore::Writer nextWriter_;
        std::vector<std::unique_ptr<SharedStateStore::Writer>> ahead_;
        std::uint64_t unspent_ = 0;
        std::uint64_t spends_ = 0;
        BoardMove moves_[MAX_BOARD_MOVES];
        std::vector<Child> children_;
        std::vector<Board> boards_;  // the children's boards, for the dead-end test
    };

    const SolveOptions& options_;
    const KeyCoder& coder_;
    const unsigned threads_;
    Budget& budget_;
    StepLog& log_;
    const bool toTheEnd_;
    const std::size_t spillAt_;
    Layering layering_;
    std::atomic<bool> stop_{false};
    // The states of the levels walked: each state lies in one level of its layer.
    std::uint64_t walked_ = 0;
    std::uint64_t left_ = 0;  // those stored but not walked, when stopped
    Win win_;
    std::size_t mostHeld_ = 0;
    std::mutex holdingLock_;
    Budget::Holding holding_;
    std::unique_ptr<SpillFile> spilled_;
    std::unique_ptr<SharedStateStore> previous_;
    std::unique_ptr<SharedStateStore> current_;
    std::unique_ptr<SharedStateStore> next_;
    StorePool pool_;
    LayersAhead waiting_;
    DeadEnds* const deadEnds_;
};

}  // namespace

SolveResult SweepByLayers(const Position& from, const SolveOptions& given, unsigned threads,
                          Budget& budget, std::size_t spillAt, DeadEndMeasure* measure) {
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
    std::unique_ptr<DeadEnds> deadEnds;
    if (options.reductions.deadEnds) {
        try {
            deadEnds = std::make_unique<DeadEnds>(begin.root, options.movable,
                                                  measure != nullptr ? measure->limits : DeadEndLimitsWithin(budget.BytesLimit()));
        } catch (const std::bad_alloc&) {
            budget.Halt(Stop::BYTES);
            result.limit = budget.Reason();
            return result;
        }
    }
    LayeredWalk walk(options, begin, std::max(threads, 1u), budget, log, spillAt, deadEnds.get());
    try {
        walk.Run(begin.root);
    } catch (const std::bad_alloc&) {
        walk.Fail(Stop::BYTES);
    }
    result.states = walk.States();
    result.bytes = walk.MostHeld();
    if (measure != nullptr && deadEnds != nullptr) {
        measure->counts = deadEnds->Tally();
        measure->bytes = deadEnds->Bytes();
    }
    // Stopped by a limit or by a proof elsewhere; else every layer was walked.
    const bool cut = walk.Cut();
    if (cut || !walk.WinMet().met) {
        result.verdict = cut ? Verdict::UNDECIDED : Verdict::NOT_WINNABLE;
        result.limit = cut ? budget.Reason() : Stop::NONE;
        return result;
    }
    WinFromLog(log, walk.WinMet().parent, walk.WinMet().child, begin, options, budget, result);
    return result;
}

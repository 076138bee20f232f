// The walk on disk.
//
// Completeness, as for the sweep by layers (breadth_first_layers.cpp): the layers are walked
// in order and no move leads to a lower one, so when a layer's turn comes every state that
// enters it from another waits in its chunks; level 0 is those states, sorted with the
// duplicates left out. A child of level k's states in the same layer lies in level k - 1, k
// or k + 1, since every move within a layer can be undone; so level k + 1 is the sorted
// children of level k with each key once, less the keys of levels k and k - 1, made by one
// merge of sorted files. Each state of the layer is so stored once and expanded once, and
// the walk ends with a loss only when no layer is left.
//
// Dead ends (Reductions::deadEnds): a state whose relaxed game is lost (dead_ends.h) is
// stored in its level but not expanded. No winning line passes through it, and a state
// reached only through such states can be won no more than they can, so every state of a
// winning line is still reached and expanded. The test's answer is a function of the state,
// so a dead state is never expanded at one level and not at another; a child of a state of
// level k that is dead may lie in a level below k - 1, and is then stored again, dead again:
// only dead states are ever stored twice, and they have no children, so the walk still ends.
// Where the test proves few states lost it tests only a sample (DeadEnds::BeginLayer), a
// choice made as a layer begins and held for all of it.
//
// A state's number is its place in the log: level by level, each level in its sorted order,
// so a child's record carries its parent's number and its index among the parent's
// children, and the merge that makes a level writes each state's step as it writes the state.
// That merge is shared among the threads by ranges of keys; the ranges' parts of the level
// and of the log are taken in key order, so the numbers are those of one merge.
#include "solver/search/external_layers.h"

#include "solver/limits/threads.h"
#include "solver/relaxation/dead_ends.h"
#include "solver/search/path_of_steps.h"
#include "solver/state/children.h"
#include "solver/state/layers.h"
#include "solver/state/narrow_key.h"
#include "solver/store/block_compression.h"
#include "solver/store/layer_chunks.h"
#include "solver/store/parted_file.h"
#include "solver/store/record_file.h"
#include "solver/store/scratch_disk.h"
#include "solver/store/sorted_runs.h"
#include "solver/store/step_log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A parent's number: 5 bytes, for spaces past 4 billion states.
constexpr int PARENT_BYTES = 5;
// States of a level a thread reads at once.
constexpr std::size_t STATES_A_TAKE = 4096;
// Children waiting for the layers ahead that a thread holds before it writes them out, each
// layer's sorted with each once: the more at once, the fewer twice.
constexpr std::size_t AHEAD_BYTES = std::size_t{4} << 20;
// The memory limit's share for the threads' sort buffers; the rest is left to the process.
constexpr std::size_t SORT_SHARE_DIVISOR = 2;
// A thread's sort buffer no smaller than this, or the walk does not start (the memory limit
// is reached): shorter runs would make a walk of billions of states one of millions of
// files and merges, for days.
constexpr std::size_t LEAST_SORT_BYTES = std::size_t{16} << 20;
// Without a memory limit, the sort buffers of all threads together.
constexpr std::size_t UNLIMITED_SORT_BYTES = std::size_t{1} << 30;
// A run is written without the states of the two levels before it when it has at least this
// share of their states: reading them through then costs at most this many times the run.
constexpr std::uint64_t FILTER_SHARE = 4;
// Runs of sort buffers merged at once: the merge also leaves out the states of the two levels
// before, most of a level's children, so the fewer wait unmerged, the less disk they hold.
constexpr std::size_t FIRST_TIER_FAN_IN = 8;
// A merge of runs leaves those states out when it has at least this share of them: a merge
// reads its runs from disk anyway, and reading the levels beside them costs about as much a
// record, while the children it keeps otherwise wait on disk for the next merge.
constexpr std::uint64_t MERGE_FILTER_SHARE = 16;
// States stored between two reports to the budget.
constexpr std::uint64_t SPEND_EVERY = 4096;

// A state of a level: its narrow key, KEY bytes (18 when columns and places are
// interchangeable, else the packed key's).
template <int KEY>
struct StateRecord {
    std::uint8_t key[KEY];
};

// A child as it waits to be sorted: its key, its parent's number and its index among its
// parent's children.
template <int KEY>
struct ChildRecord {
    std::uint8_t key[KEY];
    std::uint8_t parent[PARENT_BYTES];
    std::uint8_t child;
};

// The first won state met: the step to it.
struct Win {
    std::mutex lock;
    bool met = false;
    std::uint64_t parent = 0;
    std::uint8_t child = 0;
};

template <int KEY>
class DiskWalk {
public:
    using State = StateRecord<KEY>;
    using Child = ChildRecord<KEY>;
    using Level = PartedFile<State>;
    // A take is a block of a level's file, read alone (two where it spans two parts).
    static_assert(STATES_A_TAKE == RecordFile<State>::BLOCK);

    DiskWalk(const SolveOptions& options, const SearchStart& begin, unsigned threads, Budget& budget,
             ScratchDisk& disk, StepLog& log, const DiskWalkSettings& settings, DeadEnds* deadEnds)
        : deadEnds_(deadEnds),
          options_(options),
          coder_(begin.coder),
          threads_(threads),
          budget_(budget),
          disk_(disk),
          log_(log),
          fanIn_(std::max<std::size_t>(2, settings.fanIn)),
          inMemoryBytes_(settings.inMemoryBytes),
          partRecords_(std::max<std::size_t>(1, settings.partRecords)),
          holding_(budget),
          waiting_(disk, Layering::LAYERS) {
        layering_.Init(begin.root, options);
        narrow_.Init(coder_);
        sortRecords_ = SortRecords(settings);
    }

    // Every layer in turn, from the root's, until none is left or the walk stops.
    void Run(const Board& root) {
        if (!HoldBuffers()) {
            return;
        }
        StoreRoot(root);
        for (int layer = 0; layer < Layering::LAYERS && Going(); ++layer) {
            if (waiting_.Records(layer) > 0) {
                WalkLayer(layer);
            }
        }
    }

    // A state whose relaxed game is lost is stored but not expanded (the opening comment says
    // why the walk stays exact). Asked of each state once, as it is expanded: a child is asked
    // of before its duplicates are removed, about ten times as often.
    bool DeadEnd(const Board& board) const { return deadEnds_ != nullptr && deadEnds_->Lost(board); }

    // The walk cannot go on: the budget says why (memory, or the disk).
    void Fail(Stop why) {
        disk_.Fail(why);
        Halt();
    }
    // Why it stopped, where a failure stopped it, to the budget.
    void ReportFailure() {
        if (disk_.Failed()) {
            budget_.Halt(disk_.Failure());
        }
    }
    std::uint64_t States() const { return stored_ + (win_.met ? 1 : 0); }
    std::size_t MostHeld() const { return mostHeld_; }
    bool Stopped() const { return stop_.load(); }
    const Win& WinMet() const { return win_; }

private:
    // The keys of the two levels before the next (none, or one, for the first levels of a
    // layer), read in order beside children in key order: a child met there is no new state.
    // A read that fails holds nothing back, and the disk then ends the walk.
    class LevelsBefore {
    public:
        // From the first key not below `from` (null: from the first).
        LevelsBefore(const Level* current, const Level* previous, const std::uint8_t (*from)[KEY] = nullptr)
            : inCurrent_(current, from),
              inPrevious_(previous, from),
              atCurrent_(inCurrent_.Next()),
              atPrevious_(inPrevious_.Next()) {}
        bool Hold(const Child& child) { return Met(inCurrent_, atCurrent_, child) || Met(inPrevious_, atPrevious_, child); }

    private:
        static bool Met(typename Level::Reader& reader, const State*& at, const Child& child) {
            while (at != nullptr && CompareKeyBytes(at->key, child.key) < 0) {
                at = reader.Next();
            }
            return at != nullptr && CompareKeyBytes(at->key, child.key) == 0;
        }

        typename Level::Reader inCurrent_;
        typename Level::Reader inPrevious_;
        const State* atCurrent_;
        const State* atPrevious_;
    };

    // A range's part of the next level: its states and their steps (none when the walk stopped).
    struct NextPart {
        std::unique_ptr<RecordFile<State>> states;
        std::unique_ptr<StepLog::Part> steps;
    };

    // One thread's buffers, kept from level to level.
    struct Worker {
        std::vector<Child> sort;
        std::vector<std::vector<Child>> ahead;
        std::size_t aheadHeld = 0;
        BoardMove moves[MAX_BOARD_MOVES];
    };

    bool Going() const { return !stop_.load(std::memory_order_relaxed) && !disk_.Failed(); }
    void Halt() { stop_.store(true, std::memory_order_relaxed); }

    std::size_t SortRecords(const DiskWalkSettings& settings) const {
        if (settings.sortBytes != 0) {
            return std::max<std::size_t>(1, settings.sortBytes / sizeof(Child));
        }
        const std::size_t limit = budget_.BytesLimit();
        const std::size_t share = limit != 0 ? limit / SORT_SHARE_DIVISOR : UNLIMITED_SORT_BYTES;
        const std::size_t fixed = FixedBytes();
        const std::size_t each = share > fixed ? (share - fixed) / threads_ : 0;
        return each >= LEAST_SORT_BYTES ? each / sizeof(Child) : 0;
    }
    // The buffers beside the sort buffers: each thread's children for the layers ahead (and
    // them coded and compressed), its reads of a level, a merge of its own, its compressor,
    // and its steps for the log as it makes its part of a level.
    std::size_t FixedBytes() const {
        const std::size_t merge = fanIn_ * RECORD_READER_BYTES<Child> + RECORD_FILE_BYTES;
        const std::size_t perThread =
            4 * AHEAD_BYTES + 3 * RECORD_READER_BYTES<State> + inMemoryBytes_ + merge + CompressionBytesAThread() +
            log_.PartBytes();
        const std::size_t deadEnds = deadEnds_ != nullptr ? deadEnds_->Bytes() : 0;
        return threads_ * perThread + merge + 2 * RECORD_READER_BYTES<State> + 3 * inMemoryBytes_ + deadEnds +
               CompressionBytesAThread();
    }
    // All the walk's buffers, held from the start: the memory it needs does not grow with
    // the space.
    bool HoldBuffers() {
        const std::size_t bytes = FixedBytes() + threads_ * sortRecords_ * sizeof(Child);
        if (sortRecords_ == 0 || !holding_.Hold(bytes)) {
            Fail(Stop::BYTES);
            return false;
        }
        mostHeld_ = bytes;
        workers_.resize(threads_);
        return true;
    }

    void MakeRecord(const PackedKey& key, std::uint64_t parent, std::uint8_t child, Child& record) const {
        NarrowKey narrow;
        narrow_.Narrow(key, narrow);
        std::memcpy(record.key, narrow.words, KEY);
        std::memcpy(record.parent, &parent, PARENT_BYTES);
        record.child = child;
    }
    void KeyOf(const std::uint8_t (&bytes)[KEY], PackedKey& key) const {
        NarrowKey narrow{};
        std::memcpy(narrow.words, bytes, KEY);
        narrow_.Widen(narrow, key);
    }
    static std::uint64_t ParentOf(const Child& record) {
        std::uint64_t parent = 0;
        std::memcpy(&parent, record.parent, PARENT_BYTES);
        return parent;
    }

    void StoreRoot(const Board& root) {
        PackedKey key;
        coder_.Encode(root, key);
        std::vector<Child> record(1);
        MakeRecord(key, log_.NoParent(), 0, record[0]);
        waiting_.Put(layering_.Of(root), record);
    }

    // The layer's states that waited, then level after level until one is empty.
    void WalkLayer(int layer) {
        if (deadEnds_ != nullptr) {
            deadEnds_->BeginLayer();
        }
        std::uint64_t base = log_.Steps();
        std::unique_ptr<Level> current = FirstLevel(layer);
        std::unique_ptr<Level> previous;
        waiting_.Drop(layer);
        while (Going() && current != nullptr && current->Count() > 0) {
            against_ = current.get();
            againstPrevious_ = previous.get();
            Runs<Child> runs = ExpandLevel(layer, *current, base);
            against_ = nullptr;
            againstPrevious_ = nullptr;
            if (!Going()) {
                return;
            }
            base = log_.Steps();
            std::unique_ptr<Level> next = NextLevel(runs, current.get(), previous.get());
            previous = std::move(current);
            current = std::move(next);
        }
    }

    // The states that waited for the layer, sorted in runs by the threads and merged.
    std::unique_ptr<Level> FirstLevel(int layer) {
        const auto& chunks = waiting_.ChunksOf(layer);
        std::atomic<std::size_t> nextChunk{0};
        OnThreads(waiting_.Records(layer), [&](Worker& worker) {
            std::vector<Child> chunk;
            for (std::size_t c; Going() && (c = nextChunk.fetch_add(1)) < chunks.size();) {
                if (!waiting_.Read(chunks[c], chunk)) {
                    return;
                }
                for (std::size_t done = 0; done < chunk.size();) {
                    std::vector<Child>& sort = worker.sort;
                    if (sort.size() == sortRecords_) {
                        WriteRun(sort);
                    }
                    const std::size_t count = std::min(chunk.size() - done, sortRecords_ - sort.size());
                    sort.insert(sort.end(), chunk.begin() + static_cast<std::ptrdiff_t>(done),
                                chunk.begin() + static_cast<std::ptrdiff_t>(done + count));
                    done += count;
                }
            }
            WriteRun(worker.sort);
        });
        Runs<Child> runs = TakeRuns();
        return Going() ? NextLevel(runs, nullptr, nullptr) : nullptr;
    }

    // The level's states shared among the threads, a take at a time; the children of the
    // layer sorted into runs, those of the layers ahead sent to wait there.
    Runs<Child> ExpandLevel(int layer, const Level& level, std::uint64_t base) {
        std::atomic<std::uint64_t> nextTake{0};
        OnThreads(level.Count(), [&](Worker& worker) {
            std::vector<State> states(static_cast<std::size_t>(std::min<std::uint64_t>(STATES_A_TAKE, level.Count())));
            for (std::uint64_t first; Going() && (first = nextTake.fetch_add(STATES_A_TAKE)) < level.Count();) {
                const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(STATES_A_TAKE, level.Count() - first));
                if (!level.Read(first, states.data(), count) || !budget_.Spend(0)) {
                    Halt();
                    return;
                }
                for (std::size_t i = 0; i < count && Going(); ++i) {
                    Expand(worker, layer, states[i], base + first + i);
                }
            }
            WriteRun(worker.sort);
            FlushAhead(worker);
        });
        return TakeRuns();
    }

    void Expand(Worker& worker, int layer, const State& state, std::uint64_t number) {
        PackedKey key;
        KeyOf(state.key, key);
        Board board;
        coder_.Decode(key, board);
        if (DeadEnd(board)) {
            return;
        }
        const int count = GenerateMoves(board, options_, worker.moves);
        int index = 0;
        ForEachChild(board, key, worker.moves, count, options_, coder_, [&](const Board& child, const PackedKey& childKey) {
            const auto step = static_cast<std::uint8_t>(index++);
            // The won state is terminal and kept out of the levels, as in the sweep by layers.
            if (IsWon(child)) {
                MeetWin(number, step);
                return;
            }
            Child record;
            MakeRecord(childKey, number, step, record);
            const int to = layering_.Of(child);
            if (to == layer) {
                if (worker.sort.size() == sortRecords_) {
                    WriteRun(worker.sort);
                }
                worker.sort.push_back(record);
                return;
            }
            worker.ahead[static_cast<std::size_t>(to)].push_back(record);
            if (++worker.aheadHeld * sizeof(Child) >= AHEAD_BYTES) {
                FlushAhead(worker);
            }
        });
    }

    void MeetWin(std::uint64_t parent, std::uint8_t child) {
        const std::lock_guard<std::mutex> lock(win_.lock);
        if (!win_.met) {
            win_.met = true;
            win_.parent = parent;
            win_.child = child;
        }
        Halt();
    }

    // The records of a sort buffer, sorted with each key once, as a run of their own. Most
    // children of a level are states of the two levels before it: a run of at least a
    // FILTER_SHARE-th of their states is written without those (which reads them through,
    // so a smaller run is left for the merge that makes the level to sort out).
    void WriteRun(std::vector<Child>& records) {
        if (records.empty() || !Going()) {
            records.clear();
            return;
        }
        SortUnique(records);
        const std::uint64_t before = (against_ != nullptr ? against_->Count() : 0) +
                                     (againstPrevious_ != nullptr ? againstPrevious_->Count() : 0);
        if (before > 0 && records.size() * FILTER_SHARE >= before) {
            LevelsBefore levels(against_, againstPrevious_);
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [&](const Child& child) { return levels.Hold(child); }),
                          records.end());
            if (!Going()) {
                // A level not read whole holds back nothing: the walk ends here.
                return;
            }
        }
        auto run = std::make_unique<RecordFile<Child>>(disk_);
        const bool written = run->Append(records.data(), records.size()) && run->Flush();
        records.clear();
        if (!written) {
            return;
        }
        // Runs merged as they come, fanIn of one tier into one of the next (a run of a sort
        // buffer is of tier 0, merged FIRST_TIER_FAN_IN at a time), so that a level of many
        // runs never holds more files open than the process may have, and each record is
        // merged once a tier. A merge large beside the two levels before leaves their states
        // out, as a run does.
        Runs<Child> group;
        std::size_t tier = 0;
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(runsLock_);
                if (run != nullptr) {
                    if (tiers_.size() <= tier) {
                        tiers_.resize(tier + 1);
                    }
                    tiers_[tier].push_back(std::move(run));
                }
                if (tiers_[tier].size() < (tier == 0 ? std::min(fanIn_, FIRST_TIER_FAN_IN) : fanIn_)) {
                    return;
                }
                group = std::move(tiers_[tier]);
                tiers_[tier].clear();
            }
            std::uint64_t children = 0;
            for (const auto& merged : group) {
                children += merged->Count();
            }
            if (before > 0 && children * MERGE_FILTER_SHARE >= before) {
                LevelsBefore levels(against_, againstPrevious_);
                run = MergeIntoOne(group, disk_, [&](const Child& child) { return levels.Hold(child); });
            } else {
                run = MergeIntoOne(group, disk_);
            }
            group.clear();
            if (run == nullptr) {
                Halt();
                return;
            }
            ++tier;
        }
    }
    // The level's runs, the shortest first; none left behind.
    Runs<Child> TakeRuns() {
        const std::lock_guard<std::mutex> lock(runsLock_);
        Runs<Child> runs;
        for (Runs<Child>& tier : tiers_) {
            for (auto& run : tier) {
                runs.push_back(std::move(run));
            }
        }
        tiers_.clear();
        return runs;
    }

    void FlushAhead(Worker& worker) {
        for (std::size_t layer = 0; layer < worker.ahead.size(); ++layer) {
            std::vector<Child>& records = worker.ahead[layer];
            if (!records.empty() && Going()) {
                waiting_.Put(static_cast<int>(layer), records);
            }
            // Given back: over the walk a thread meets many layers, each once or twice.
            std::vector<Child>().swap(records);
        }
        worker.aheadHeld = 0;
    }

    // The next level: the runs' keys, each once, less those of the two levels before it
    // (none for a first level), each stored with its step written to the log. Its merge is
    // shared among the threads, each a range of the keys, split where the runs' blocks
    // begin so that each range holds about as many children; each thread writes its range's
    // part of the level and of the log, and the parts are taken in the order of their
    // ranges, which numbers the states as one merge would have. Null when the walk stopped.
    std::unique_ptr<Level> NextLevel(Runs<Child>& runs, const Level* current, const Level* previous) {
        if (!MergeDownTo(runs, fanIn_, disk_)) {
            return nullptr;
        }
        const std::vector<Child> bounds = RangeBounds(runs);
        std::vector<NextPart> parts(bounds.size() + 1);
        std::atomic<std::size_t> nextPart{0};
        std::atomic<std::uint64_t> made{0};
        OnThreads(parts.size() * STATES_A_TAKE, [&](Worker&) {
            for (std::size_t p; Going() && (p = nextPart.fetch_add(1)) < parts.size();) {
                const Child* from = p == 0 ? nullptr : &bounds[p - 1];
                const Child* to = p == bounds.size() ? nullptr : &bounds[p];
                MergePart(runs, from, to, current, previous, made, parts[p]);
            }
        });
        runs.clear();
        auto level = std::make_unique<Level>();
        for (NextPart& part : parts) {
            if (part.states == nullptr || part.steps == nullptr) {
                Halt();
                return nullptr;
            }
            stored_ += part.steps->Steps();
            log_.Append(*part.steps);
            level->Add(std::move(part.states));
        }
        if (!TakeLogDisk() || !Going()) {
            Halt();
            return nullptr;
        }
        return level;
    }

    // Where the ranges of a level's merge part: keys of the runs' blocks' first records,
    // taken at even steps, each range at least partRecords_ children. None (one range) for
    // a merge of few.
    std::vector<Child> RangeBounds(const Runs<Child>& runs) const {
        std::uint64_t children = 0;
        std::vector<Child> firsts;
        for (const auto& run : runs) {
            children += run->Count();
            firsts.insert(firsts.end(), run->BlockFirsts().begin(), run->BlockFirsts().end());
        }
        const std::size_t ranges = static_cast<std::size_t>(
            std::min<std::uint64_t>({threads_, children / partRecords_, firsts.size()}));
        std::vector<Child> bounds;
        if (ranges < 2) {
            return bounds;
        }
        std::sort(firsts.begin(), firsts.end(), [](const Child& a, const Child& b) { return CompareKeys(a, b) < 0; });
        for (std::size_t r = 1; r < ranges; ++r) {
            const Child& bound = firsts[r * firsts.size() / ranges];
            if (bounds.empty() || CompareKeys(bounds.back(), bound) < 0) {
                bounds.push_back(bound);
            }
        }
        return bounds;
    }

    // One range's part of the next level, keys from `from` up to but not including `to`
    // (null: from the first, to the last), and its steps. Left empty when the walk stopped.
    void MergePart(const Runs<Child>& runs, const Child* from, const Child* to, const Level* current,
                   const Level* previous, std::atomic<std::uint64_t>& made, NextPart& part) {
        std::vector<RunRange> ranges;
        for (const auto& run : runs) {
            RunRange range{0, run->Count()};
            if ((from != nullptr && !run->LowerBound(from->key, range.first)) ||
                (to != nullptr && !run->LowerBound(to->key, range.end))) {
                Halt();
                return;
            }
            ranges.push_back(range);
        }
        auto states = std::make_unique<RecordFile<State>>(disk_);
        auto steps = std::make_unique<StepLog::Part>(log_);
        RecordWriter<State> out(*states);
        LevelsBefore before(current, previous, from != nullptr ? &from->key : nullptr);
        std::uint64_t unspent = 0;
        const auto spend = [&] {
            const bool room = log_.Steps() + made.fetch_add(unspent) + unspent < log_.MaxSteps() && TakeLogDisk();
            if (!room && !disk_.Failed()) {
                Fail(Stop::BYTES);
            }
            return budget_.Spend(std::exchange(unspent, 0)) && room;
        };
        const bool merged = MergeRanges(runs, ranges, [&](const Child& child) {
            if (before.Hold(child)) {
                return true;
            }
            State state;
            std::memcpy(state.key, child.key, KEY);
            steps->Write(ParentOf(child), child.child);
            return out.Put(state) && (++unspent < SPEND_EVERY || spend());
        });
        const bool spent = spend();
        if (!steps->Finish()) {
            Fail(Stop::DISK_WRITE);
        }
        if (!merged || !spent || !out.Flush() || !Going()) {
            Halt();
            return;
        }
        part.states = std::move(states);
        part.steps = std::move(steps);
    }

    // The disk under the log's frames, taken as they are written (a frame is written once,
    // so the log only grows).
    bool TakeLogDisk() {
        const std::lock_guard<std::mutex> lock(logDiskLock_);
        const std::uint64_t bytes = log_.Bytes();
        if (bytes > logTaken_ && !disk_.Take(bytes - logTaken_)) {
            return false;
        }
        logTaken_ = bytes;
        return true;
    }

    // work(worker) on as many threads as the states call for, each with its own worker.
    template <class Work>
    void OnThreads(std::uint64_t states, const Work& work) {
        const auto wanted = static_cast<unsigned>(
            std::min<std::uint64_t>(threads_, std::max<std::uint64_t>(1, states / STATES_A_TAKE)));
        const auto run = [&](unsigned i) {
            Worker& worker = workers_[i];
            try {
                if (worker.sort.capacity() < sortRecords_) {
                    worker.sort.reserve(sortRecords_);
                    worker.ahead.resize(Layering::LAYERS);
                }
                work(worker);
            } catch (const std::bad_alloc&) {
                Fail(Stop::BYTES);
            }
        };
        std::vector<std::thread> helpers = StartThreads(wanted - 1, [&](unsigned i) { run(i + 1); });
        run(0);
        JoinThreads(helpers);
    }

    DeadEnds* const deadEnds_;  // none when the reduction is off
    const SolveOptions& options_;
    const KeyCoder& coder_;
    const unsigned threads_;
    Budget& budget_;
    ScratchDisk& disk_;
    StepLog& log_;
    const std::size_t fanIn_;
    const std::size_t inMemoryBytes_;  // the files that stay in memory: three levels and a run a thread
    const std::size_t partRecords_;    // the fewest children of a range of a level's merge
    Layering layering_;
    NarrowCoder narrow_;
    std::size_t sortRecords_ = 0;
    std::atomic<bool> stop_{false};
    std::uint64_t stored_ = 0;
    std::mutex logDiskLock_;
    std::uint64_t logTaken_ = 0;  // the log's bytes taken from the disk
    std::size_t mostHeld_ = 0;
    Win win_;
    Budget::Holding holding_;
    LayerChunks<Child> waiting_;
    std::vector<Worker> workers_;
    // The levels the children of the level being expanded are held against: it, and the
    // one before it.
    const Level* against_ = nullptr;
    const Level* againstPrevious_ = nullptr;
    std::mutex runsLock_;
    std::vector<Runs<Child>> tiers_;  // the runs of the level or layer being made, by tier
};

template <int KEY>
SolveResult Walk(const SolveOptions& options, const SearchStart& begin, unsigned threads, Budget& budget,
                 const DiskWalkSettings& settings) {
    SolveResult result;
    ScratchDisk disk(options.maxDisk, settings.inMemoryBytes);
    StepLog log(PARENT_BYTES);
    if (!log.Good()) {
        disk.Fail(Stop::DISK_WRITE);
    }
    std::unique_ptr<DeadEnds> deadEnds;
    if (options.reductions.deadEnds) {
        deadEnds = std::make_unique<DeadEnds>(begin.root, options.movable, DeadEndLimitsWithin(budget.BytesLimit()));
    }
    DiskWalk<KEY> walk(options, begin, threads, budget, disk, log, settings, deadEnds.get());
    try {
        if (!disk.Failed()) {
            walk.Run(begin.root);
        }
    } catch (const std::bad_alloc&) {
        walk.Fail(Stop::BYTES);
    }
    walk.ReportFailure();
    result.states = walk.States();
    result.bytes = walk.MostHeld();
    result.disk = disk.MostHeld();
    // A failure of the disk or of memory proves nothing, even beside a win met.
    if (disk.Failed() || (walk.Stopped() && !walk.WinMet().met)) {
        result.limit = budget.Reason() != Stop::NONE ? budget.Reason() : Stop::DONE;
        return result;
    }
    if (!walk.WinMet().met) {
        result.verdict = Verdict::NOT_WINNABLE;
        return result;
    }
    WinFromLog(log, walk.WinMet().parent, walk.WinMet().child, begin, options, budget, result);
    return result;
}

}  // namespace

SolveResult WalkLayersOnDisk(const Position& from, const SolveOptions& given, unsigned threads, Budget& budget,
                             const DiskWalkSettings& settings) {
    // Every state is stored, so that each move is one step between stored states.
    SolveOptions options = given;
    options.reductions.takeBackChains = false;
    SolveResult result;
    SearchStart begin;
    if (!BeginSearch(from, options, budget, begin, result)) {
        return result;
    }
    NarrowCoder narrow;
    narrow.Init(begin.coder);
    threads = std::max(threads, 1u);
    constexpr int NARROW = 18;
    return narrow.Bytes() <= NARROW ? Walk<NARROW>(options, begin, threads, budget, settings)
                                    : Walk<static_cast<int>(sizeof(NarrowKey))>(options, begin, threads, budget, settings);
}

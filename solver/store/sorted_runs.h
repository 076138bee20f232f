// Records sorted by key on disk, in runs: each run sorted and with no key twice, the runs
// merged into one order that gives each key once (the first run's record of it). The
// breadth-first walk on disk finds its duplicates so, by sorting, not by looking each up.
// A record is a struct of bytes whose first member is `key`, compared bytewise.
#pragma once

#include "solver/store/key_order.h"
#include "solver/store/record_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

template <class R>
int CompareKeys(const R& a, const R& b) {
    return CompareKeyBytes(a.key, b.key);
}

// Sorted by key, one record of each key kept.
template <class R>
void SortUnique(std::vector<R>& records) {
    std::sort(records.begin(), records.end(), [](const R& a, const R& b) { return CompareKeys(a, b) < 0; });
    const auto end = std::unique(records.begin(), records.end(),
                                 [](const R& a, const R& b) { return CompareKeys(a, b) == 0; });
    records.erase(end, records.end());
}

template <class R>
using Runs = std::vector<std::unique_ptr<RecordFile<R>>>;

// The records of one run a merge reads: those numbered first .. end - 1.
struct RunRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

// emit(record) for each key of the runs' ranges (one a run) once, in order, until it returns
// false; false when a read failed (the disk says so) or emit stopped it.
template <class R, class Emit>
bool MergeRanges(const Runs<R>& runs, const std::vector<RunRange>& ranges, Emit&& emit) {
    std::vector<std::unique_ptr<RecordReader<R>>> readers;
    struct Head {
        const R* record;
        std::size_t run;
    };
    // The smallest key on top; of equal keys the first run's.
    const auto later = [](const Head& a, const Head& b) {
        const int order = CompareKeys(*a.record, *b.record);
        return order > 0 || (order == 0 && a.run > b.run);
    };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        readers.push_back(std::make_unique<RecordReader<R>>(runs[r].get(), ranges[r].first, ranges[r].end));
        if (const R* first = readers.back()->Next()) {
            heads.push(Head{first, r});
        }
    }
    std::uint64_t taken = 0;
    R last{};
    while (!heads.empty()) {
        const Head head = heads.top();
        heads.pop();
        if (taken == 0 || CompareKeys(*head.record, last) != 0) {
            last = *head.record;
            ++taken;
            if (!emit(last)) {
                return false;
            }
        }
        if (const R* next = readers[head.run]->Next()) {
            heads.push(Head{next, head.run});
        }
    }
    // Every range read to its end, unless a read failed: the disk then says so.
    return true;
}

// emit(record) for each key of the runs once, in order, until it returns false; false when a
// read failed (the disk says so) or emit stopped it.
template <class R, class Emit>
bool MergeRuns(const Runs<R>& runs, Emit&& emit) {
    std::vector<RunRange> whole;
    for (const auto& run : runs) {
        whole.push_back(RunRange{0, run->Count()});
    }
    return MergeRanges(runs, whole, emit);
}

// The runs merged into one, less the records skip(record) is true of; null when a read or a
// write failed (the disk says which).
template <class R, class Skip>
std::unique_ptr<RecordFile<R>> MergeIntoOne(const Runs<R>& runs, ScratchDisk& disk, Skip&& skip) {
    auto merged = std::make_unique<RecordFile<R>>(disk);
    RecordWriter<R> out(*merged);
    if (!MergeRuns(runs, [&](const R& record) { return skip(record) || out.Put(record); }) || !out.Flush() ||
        disk.Failed()) {
        return nullptr;
    }
    return merged;
}
template <class R>
std::unique_ptr<RecordFile<R>> MergeIntoOne(const Runs<R>& runs, ScratchDisk& disk) {
    return MergeIntoOne(runs, disk, [](const R&) { return false; });
}

// Merges runs fanIn at a time into longer ones until no more than fanIn are left; false when
// a read or a write failed (the disk says which).
template <class R>
bool MergeDownTo(Runs<R>& runs, std::size_t fanIn, ScratchDisk& disk) {
    fanIn = std::max<std::size_t>(fanIn, 2);
    while (runs.size() > fanIn) {
        Runs<R> group;
        for (std::size_t i = 0; i < fanIn; ++i) {
            group.push_back(std::move(runs[i]));
        }
        runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(fanIn));
        std::unique_ptr<RecordFile<R>> merged = MergeIntoOne(group, disk);
        if (merged == nullptr) {
            return false;
        }
        runs.push_back(std::move(merged));
    }
    return true;
}

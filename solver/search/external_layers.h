// The sweep by layers on disk ("the walk on disk"): the same layers and levels as the sweep
// by layers (breadth_first_layers.h), but each level a sorted file of keys, and its
// duplicates found by sorting and merging instead of by looking each up in memory. Memory
// holds only buffers, so the spaces it walks are bounded by the disk.
#pragma once

#include "rules/position.h"
#include "solver/limits/budget.h"
#include "solver/search/search.h"

#include <cstddef>

// What a walk on disk may use beyond the options: for tests, the buffers that make runs
// small enough to need several merges.
struct DiskWalkSettings {
    // Each thread's buffer of children sorted into a run (0: a share of the memory limit).
    std::size_t sortBytes = 0;
    // Runs merged at once.
    std::size_t fanIn = 64;
    // A level or run of no more bytes stays in memory: most layers are small.
    std::size_t inMemoryBytes = std::size_t{256} << 10;
    // The merge that makes a level is shared among the threads, each a range of at least
    // this many children.
    std::size_t partRecords = std::size_t{1} << 20;
};

// Every state reachable under the options' rules and reductions but the take-back chains (it
// stores the states inside chains), each stored once, in its layer's level on disk, in the
// temporary directory. How each was reached goes to a log on disk, from which a winning line
// is made.
// WINNABLE with a line (in the position's own columns; the caller replays it) when it meets
// the won state; NOT_WINNABLE when every layer is walked; UNDECIDED when the budget stopped
// it, when its files would pass options.maxDisk bytes (0: three quarters of what is free
// when it starts, leaving at least 4 GiB free, or half of it on a small disk) or the free
// space runs low (DISK_SPACE), when a read or a write of the disk failed (DISK_READ,
// DISK_WRITE: never a verdict then), or when its buffers do not fit the memory limit (BYTES).
// states counts the states stored (for a loss, every state of the space, as the sweep by
// layers counts them), bytes the memory its buffers held, disk the most its files held.
SolveResult WalkLayersOnDisk(const Position& from, const SolveOptions& options, unsigned threads,
                             Budget& budget, const DiskWalkSettings& settings = {});

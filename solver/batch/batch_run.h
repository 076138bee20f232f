// The whole table: every seed of a range under one rule, solved on several threads.
#pragma once

#include "solver/search/search.h"
#include "solver/batch/batch_file.h"

#include <cstdint>

struct TableRun {
    int rule = 1;
    std::uint32_t first = 0;
    std::uint32_t last = 65535;
    unsigned jobs = 1;     // deals at a time
    // The processors a deal's sweeps run on (escalation.h). The deals share max(jobs,
    // threads) processors: one each, and more for their wide stages, which wait for them.
    unsigned threads = 1;
    bool stats = false;  // each line also gives states, seconds and table bytes
    // maxStates and maxSeconds hold for each deal (its seconds stand still while it waits for
    // processors), maxBytes for all jobs together.
    SolveOptions options;
    // A table made before, over a range holding this one, with this rule and take-back: the
    // seeds it decided keep its lines, and only those it left undecided are solved again, their
    // figures added to its (a second pass with a larger budget).
    const TableFile* again = nullptr;
};

// What RunTable gives when standard output refused a line: the run was called off.
constexpr int TABLE_UNWRITTEN = 3;

// Prints one line a seed in seed order and a summary line to stdout; to stderr, the time it
// took, one line a stage of the strategy that some deal reached (the deals that reached it,
// those it decided, the seconds they spent in it), and a progress line when it is a terminal. Returns 0 when every seed was
// decided, 2 otherwise, 4 when a winning line broke the rules, TABLE_UNWRITTEN when stdout
// failed.
int RunTable(const TableRun& run);

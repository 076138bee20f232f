// A winning line read back from a step log (step_log.h): the walks that forget their states
// keep there how each was reached, by its parent's number and its index among the parent's
// children.
#pragma once

#include "solver/limits/budget.h"
#include "solver/search/search.h"
#include "solver/state/packed_key.h"
#include "solver/store/step_log.h"

#include <cstdint>
#include <vector>

// The keys from the root (left out) to the won state, reached as child `child` of the state
// numbered `parent`: each step is a child's index among the children (children.h) of its
// parent's decoded board. False when the log could not be read back, or does not fit the
// children made again.
bool PathOfSteps(StepLog& log, std::uint64_t parent, std::uint8_t child, const PackedKey& rootKey,
                 const KeyCoder& coder, const SolveOptions& options, std::vector<PackedKey>& path);

// The result of a walk from begin that met the won state as above: WINNABLE with the line
// through the steps (in the position's own columns), or UNDECIDED (DISK_READ, the budget
// halted) when the log could not be read back: a win unshown is no verdict.
void WinFromLog(StepLog& log, std::uint64_t parent, std::uint8_t child, const SearchStart& begin,
                const SolveOptions& options, Budget& budget, SolveResult& result);

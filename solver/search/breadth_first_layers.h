// The breadth-first frontier search by layers ("the sweep by layers"): the whole space of a
// deal walked one layer at a time (layers.h), each breadth first on several threads, holding
// only the layer's last three levels and what waits for the layers ahead. It proves losses in
// spaces far larger than memory holds.
#pragma once

#include "rules/position.h"
#include "solver/limits/budget.h"
#include "solver/relaxation/dead_ends.h"
#include "solver/search/search.h"

// Every state reachable under the options' rules and reductions but the take-back chains (it
// stores the states inside chains), each stored once: in its layer's level, or waiting for
// its layer. How each was reached goes to a log on disk (step_log.h), from which a winning
// line is made.
// WINNABLE with a line (in the position's own columns; the caller replays it) when it meets
// the won state: at once when the budget caps no states, else only once every other state is
// expanded too, as the sweep does (sweep.h). NOT_WINNABLE when every layer is walked;
// UNDECIDED when the budget stopped it, or a read or a write of the disk failed (the limit
// then names which: a layer not read back whole is a layer not walked).
// states counts the states stored: for a loss, every state of the space. bytes is the most
// it held at once, as its looks at the memory limit measured it (a refused one too). Where
// no file can be made in the temporary directory, the sweep.
// Past spillAt bytes held after a level, the states waiting for the layers ahead go to a file
// in the temporary directory until their layer's turn (SPILL_AT_HALF: from half the memory
// limit on, never without one); never under a state limit. An undecided solve then counts a
// state set aside twice as two.
// deadEnds, for measures: the dead-end test's limits in place of those the budget sizes, and
// what it counted and held when the walk ended.
constexpr std::size_t SPILL_AT_HALF = ~std::size_t{0};
struct DeadEndMeasure {
    DeadEndLimits limits;
    DeadEnds::Counts counts;
    std::size_t bytes = 0;
};
SolveResult SweepByLayers(const Position& from, const SolveOptions& options, unsigned threads,
                          Budget& budget, std::size_t spillAt = SPILL_AT_HALF,
                          DeadEndMeasure* deadEnds = nullptr);

// The solver's one strategy: every deal is given the cheap searches first, and ever larger
// ones only while those leave it undecided, up to the limits of the deal.
#pragma once

#include "rules/position.h"
#include "solver/limits/budget.h"
#include "solver/search/search.h"

#include <cstdint>
#include <string>
#include <vector>

// The processors a solve may use at once, asked for before each of its stages.
class Processors {
public:
    virtual ~Processors() = default;
    // Waits until `count` processors are the solve's, in place of those it held (it gives
    // them back when it ends); how many it holds then: at least one, never more than asked.
    virtual unsigned Take(unsigned count) = 0;
    // Whether the solve has the machine to itself (no other deal waits for processors).
    virtual bool Alone() const = 0;
};

// As many processors as asked, at once: one deal alone on the machine.
class AllProcessors : public Processors {
public:
    unsigned Take(unsigned count) override { return count; }
    bool Alone() const override { return true; }
};

// The stages, each from the start of the deal, the next only when the one before left it
// undecided:
//  1. on one thread, the stages of staged_solve.h (short look, quick win finder, relaxed
//     games, best-first search) within FIRST_STAGE_STATES: most deals end here in
//     milliseconds. A deal alone on SIDE_BY_SIDE processors or more runs instead the short
//     look, then the searches side by side on all of them with the sweep among them
//     (portfolio.h), within the first round's states, and goes on with the second round;
//  2. rounds of the searches side by side (portfolio.h, on SIDE_BY_SIDE threads), each
//     search an equal part of the round's states: FIRST_ROUND_STATES, then ROUND_GROWTH times
//     more each round. From the second round on, one beam as wide as a 600th of the round's
//     states, with a quarter of them as positions (the wide beams win deals the other searches
//     miss); every other round without first looks and with the mended climb, the orders that
//     decided what the plain ones left. The rounds go on until one ends by the deal's memory
//     or time, or spends the last of its states;
//  3. after a round out of memory, the relaxed games alone with all of it: side by side they
//     shared it with searches that hold more a state, and they prove losses in spaces a
//     fraction of the real one's;
//  4. the sweep on `threads` threads with the states left (none capped: it stops at the
//     first win it meets), which proves a loss on many cores at once;
//  5. after a sweep that ran out of memory, the sweep by layers, which sets layers aside on
//     disk and so proves losses in spaces larger than memory;
//  6. after a sweep by layers that ran out of memory (one layer's levels did not fit), the
//     walk on disk (external_layers.h), which keeps every level on disk and holds only its
//     buffers, within options.maxDisk.
// The verdict is exact whichever stage gives it. options.maxStates caps the states of all
// the stages together, and under it a deal's verdict does not hang on the machine's pace;
// the budget gives the deal's time and memory (its own state limit is not read).
constexpr std::uint64_t FIRST_STAGE_STATES = 320000;
constexpr std::uint64_t FIRST_ROUND_STATES = 2000000;
constexpr std::uint64_t ROUND_GROWTH = 8;
constexpr unsigned SIDE_BY_SIDE = 7;
// Past this many rounds (2 million to 65 billion states) memory has always stopped them.
constexpr int MAX_ROUNDS = 6;

// The sizes of the stages: the constants above, or smaller ones for the tests' small games.
struct Ladder {
    std::uint64_t firstStage = FIRST_STAGE_STATES;
    std::uint64_t firstRound = FIRST_ROUND_STATES;
    std::uint64_t growth = ROUND_GROWTH;
    int rounds = MAX_ROUNDS;
    // The sweep's states of its own (0: all the deal has left); past them, the sweep by layers.
    std::uint64_t sweepStates = 0;
    // The same for the sweep by layers; past them, the walk on disk.
    std::uint64_t layeredStates = 0;
};

// What one stage of a deal spent, and whether it decided the deal: seconds are the calling
// thread's processor seconds for a stage on one thread (the first, where it runs there
// alone), the budget's clock for the others.
struct StageRun {
    int stage = 0;  // counted from 0: 0 the first, 1 .. MAX_ROUNDS the rounds, then the sweeps
    std::uint64_t states = 0;
    double seconds = 0;
    bool decided = false;
};
constexpr int RELAXATION_STAGE = MAX_ROUNDS + 1;
constexpr int SWEEP_STAGE = MAX_ROUNDS + 2;
constexpr int LAYERED_STAGE = MAX_ROUNDS + 3;
constexpr int DISK_STAGE = MAX_ROUNDS + 4;
constexpr int STAGE_COUNT = MAX_ROUNDS + 5;
// "first stage", "side by side, 2M states", "relaxed games", "sweep", "sweep by layers",
// "walk on disk".
std::string StageName(int stage);

// The deal from `from`, within the budget and options.maxStates, the stages as above; log,
// when given, gets one StageRun a stage run. states is what all stages spent, bytes the most
// one of them held.
SolveResult SolveEscalating(Solver& solver, const Position& from, const SolveOptions& options,
                            unsigned threads, Budget& budget, Processors& processors,
                            std::vector<StageRun>* log = nullptr, const Ladder& ladder = Ladder{});
// One deal alone: the budget from the options' seconds and bytes, all processors at once.
SolveResult SolveEscalating(Solver& solver, const Position& from, const SolveOptions& options,
                            unsigned threads, std::vector<StageRun>* log = nullptr,
                            const Ladder& ladder = Ladder{});

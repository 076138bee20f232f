// The strategy's stages in turn, each on a budget of its own under the deal's.
#include "solver/strategy/escalation.h"

#include "solver/limits/clock.h"
#include "solver/search/breadth_first_layers.h"
#include "solver/search/external_layers.h"
#include "solver/search/sweep.h"
#include "solver/strategy/portfolio.h"
#include "solver/strategy/staged_solve.h"

#include <algorithm>
#include <new>

namespace {

// Within a limit of states: what the deal has left of it (NO_LIMIT when it has none).
struct StatesLeft {
    std::uint64_t cap;  // 0: none
    std::uint64_t spent = 0;
    std::uint64_t Left() const { return cap == 0 ? Budget::NO_LIMIT : cap > spent ? cap - spent : 0; }
    // At most `wanted` of them; NO_LIMIT wanted stays so when nothing caps the deal.
    std::uint64_t Part(std::uint64_t wanted) const { return std::min(wanted, Left()); }
};

// The budget of one stage: its own states (a limit the stage reaches is the stage's, not the
// deal's), the deal's time and memory. A stage's memory limit then ends that stage alone.
BudgetLimits StageLimits(std::uint64_t states) {
    return BudgetLimits{states == Budget::NO_LIMIT ? 0 : states, 0, 0};
}

SearchPlan RoundPlan(int round, std::uint64_t states) {
    SearchPlan plan;
    plan.evenParts = true;
    if (round > 1) {
        plan.beamWidth = static_cast<int>(std::min<std::uint64_t>(states / 600, 1u << 24));
        plan.beamPositions = states / 4;
    }
    if (round % 2 == 0) {
        plan.firstLooks = false;
        plan.mendedClimb = true;
    }
    return plan;
}

std::uint64_t RoundStates(int round, const Ladder& ladder = Ladder{}) {
    std::uint64_t states = ladder.firstRound;
    for (int r = 1; r < round; ++r) {
        states *= ladder.growth;
    }
    return states;
}

const char* Count(std::uint64_t n, std::string& text) {
    text = n % 1000000000 == 0 ? std::to_string(n / 1000000000) + "G"
           : n % 1000000 == 0  ? std::to_string(n / 1000000) + "M"
                               : std::to_string(n);
    return text.c_str();
}

}  // namespace

std::string StageName(int stage) {
    if (stage == 0) {
        return "first stage";
    }
    if (stage == RELAXATION_STAGE) {
        return "relaxed games";
    }
    if (stage == SWEEP_STAGE) {
        return "sweep";
    }
    if (stage == LAYERED_STAGE) {
        return "sweep by layers";
    }
    if (stage == DISK_STAGE) {
        return "walk on disk";
    }
    std::string text;
    return std::string("side by side, ") + Count(RoundStates(stage), text) + " states";
}

SolveResult SolveEscalating(Solver& solver, const Position& from, const SolveOptions& options,
                            unsigned threads, std::vector<StageRun>* log, const Ladder& ladder) {
    Budget budget(BudgetLimits{0, options.maxSeconds, options.maxBytes});
    AllProcessors all;
    return SolveEscalating(solver, from, options, threads, budget, all, log, ladder);
}

SolveResult SolveEscalating(Solver& solver, const Position& from, const SolveOptions& options,
                            unsigned threads, Budget& budget, Processors& processors,
                            std::vector<StageRun>* log, const Ladder& ladder) {
    StatesLeft states{options.maxStates};
    SolveResult result;
    std::size_t bytes = 0;
    unsigned held = 1;  // the processors the stage running has
    // One stage on a budget of its own; false when the deal is to go no further.
    const auto stage = [&](int which, std::uint64_t cap, unsigned wanted, auto&& run) {
        held = processors.Take(wanted);
        const bool alone = wanted == 1;
        const double start = alone ? ThreadSeconds() : budget.clock().Seconds();
        Budget own(budget, StageLimits(cap));
        try {
            result = run(own);
        } catch (const std::bad_alloc&) {
            result = SolveResult{};
            result.limit = Stop::BYTES;
        }
        states.spent += result.states;
        bytes = std::max(bytes, result.bytes);
        if (log != nullptr) {
            log->push_back(StageRun{which, result.states,
                                    (alone ? ThreadSeconds() : budget.clock().Seconds()) - start,
                                    result.verdict != Verdict::UNDECIDED});
        }
        return result.verdict == Verdict::UNDECIDED && budget.Check() && states.Left() > 0;
    };
    const auto finish = [&] {
        result.states = states.spent;
        result.bytes = bytes;
        if (result.verdict == Verdict::UNDECIDED) {
            // The deal's own limit, where one stopped it; else the states, or the memory
            // that stopped the last stage.
            const Stop deal = budget.Reason();
            result.limit = deal != Stop::NONE && deal != Stop::DONE ? deal
                           : states.Left() == 0                     ? Stop::STATES
                                                                    : result.limit;
        }
        return result;
    };

    // A deal that has the machine to itself runs its first stage on all its processors, the
    // short look first and then the searches side by side with the sweep among them, within
    // the first round's states, which it stands for.
    const bool wide = processors.Alone() && threads >= SIDE_BY_SIDE;
    if (!stage(0, states.Part(wide ? ladder.firstRound : ladder.firstStage), wide ? threads : 1, [&](Budget& own) {
            return wide ? SolvePortfolio(solver, from, options, held, own)
                        : SolveInStages(solver, from, options, own);
        })) {
        return finish();
    }
    for (int round = wide ? 2 : 1; round <= std::min(ladder.rounds, MAX_ROUNDS); ++round) {
        const std::uint64_t cap = states.Part(RoundStates(round, ladder));
        const SearchPlan plan = RoundPlan(round, cap);
        if (!stage(round, cap, SIDE_BY_SIDE, [&](Budget& own) {
                return SolvePortfolio(solver, from, options, SIDE_BY_SIDE, own, plan);
            })) {
            return finish();
        }
        // A round that ran out of memory leaves the rest to the relaxed games alone and the
        // sweeps, which hold less a state; one that ended at its own states is followed by a
        // larger one.
        if (result.limit != Stop::STATES) {
            break;
        }
    }
    if (result.limit == Stop::BYTES &&
        !stage(RELAXATION_STAGE, states.Part(Budget::NO_LIMIT), 1,
               [&](Budget& own) { return SolveRelaxed(from, options, own); })) {
        return finish();
    }
    const unsigned sweepers = std::max(1u, threads);
    const std::uint64_t sweepCap = states.Part(ladder.sweepStates != 0 ? ladder.sweepStates : Budget::NO_LIMIT);
    if (stage(SWEEP_STAGE, sweepCap, sweepers,
              [&](Budget& own) { return SweepInParallel(from, options, held, own); })) {
        // Out of memory (or of its own states): the sweep by layers holds far less a state.
        const std::uint64_t layeredCap =
            states.Part(ladder.layeredStates != 0 ? ladder.layeredStates : Budget::NO_LIMIT);
        if (stage(LAYERED_STAGE, layeredCap, sweepers,
                  [&](Budget& own) { return SweepByLayers(from, options, held, own); }) &&
            (result.limit == Stop::BYTES || result.limit == Stop::STATES)) {
            // A layer's levels past memory: the walk on disk holds only its buffers.
            stage(DISK_STAGE, states.Part(Budget::NO_LIMIT), sweepers,
                  [&](Budget& own) { return WalkLayersOnDisk(from, options, held, own); });
        }
    }
    return finish();
}

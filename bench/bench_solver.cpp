// How long the solver takes on a fixed set of deals of each rule, without and with take-back,
// and how fast and in how many bytes a state it proves lost deals lost.
#include "solver/search.h"
#include "solver/sources.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Seeds 0..19 of the rule: the mix of quick wins, quick losses and a few longer searches that
// any stretch of seeds holds, with the winnability table's limit of 300 000 states a deal (a
// few of these deals take tens of millions without it).
void BM_SolveTwentyDeals(benchmark::State& state) {
    const int rule = static_cast<int>(state.range(0));
    std::vector<Position> deals;
    for (int seed = 0; seed < 20; ++seed) {
        deals.push_back(DealtPosition(static_cast<std::uint16_t>(seed), rule));
    }
    SolveOptions options;
    options.movable = state.range(1) != 0;
    options.maxStates = 300000;
    Solver solver;
    std::uint64_t states = 0;
    for (auto _ : state) {
        for (const Position& deal : deals) {
            const SolveResult r = solver.Solve(deal, options);
            states += r.states;
            benchmark::DoNotOptimize(r.verdict);
        }
    }
    state.counters["deals"] = benchmark::Counter(20.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveTwentyDeals)
    ->ArgNames({"rule", "movable"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Lane && Row seeds 62 and 39, both lost: every state they reach is stored and expanded, so
// this is the search's own pace (states a second) and its memory a state, everything it held
// counted (states, index, frontier), with the stubborn sets off and on.
void BM_ProveLoss(benchmark::State& state) {
    const Position deal = DealtPosition(static_cast<std::uint16_t>(state.range(0)), 2);
    SolveOptions options;
    options.reductions.partialOrder = state.range(1) != 0;
    Solver solver;
    std::uint64_t states = 0;
    double bytesPerState = 0;
    for (auto _ : state) {
        const SolveResult r = solver.Solve(deal, options);
        if (r.verdict != Verdict::NOT_WINNABLE) {
            state.SkipWithError("not proved lost");
            break;
        }
        states += r.states;
        bytesPerState = static_cast<double>(r.bytes) / static_cast<double>(r.states);
    }
    state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
    state.counters["bytes/state"] = bytesPerState;
}
BENCHMARK(BM_ProveLoss)
    ->ArgNames({"seed", "partialOrder"})
    ->ArgsProduct({{62, 39}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

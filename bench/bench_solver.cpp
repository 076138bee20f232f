// How long the solver takes on a fixed set of deals of each rule, without and with take-back,
// and how fast and in how many bytes a state it proves lost deals lost.
#include "solver/search/depth_first.h"
#include "solver/check/line_shortening.h"
#include "solver/search/search.h"
#include "solver/strategy/staged_solve.h"
#include "solver/command/sources.h"
#include "solver/search/sweep.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// Lane & Row seeds 62 and 39, both lost: every state they reach is stored and expanded, so
// this is the search's own pace (states a second) and its memory a state, everything it held
// counted (states, index, frontier).
// Proves a lost deal lost again and again by `solve`, counting its states a second and its
// bytes a state.
template <class Solve>
void MeasureLossProofs(benchmark::State& state, Solve solve) {
    std::uint64_t states = 0;
    double bytesPerState = 0;
    for (auto _ : state) {
        const SolveResult r = solve();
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

void BM_ProveLoss(benchmark::State& state) {
    const Position deal = DealtPosition(static_cast<std::uint16_t>(state.range(0)), 2);
    Solver solver;
    MeasureLossProofs(state, [&] { return solver.Solve(deal, SolveOptions{}); });
}
BENCHMARK(BM_ProveLoss)->ArgName("seed")->Arg(62)->Arg(39)->Unit(benchmark::kMillisecond);

// The same two lost deals walked by the sweep on 1 to 8 threads: its pace in wall time
// (states a second) and its table's bytes a state.
void BM_SweepProvesLoss(benchmark::State& state) {
    const Position deal = DealtPosition(static_cast<std::uint16_t>(state.range(0)), 2);
    const auto threads = static_cast<unsigned>(state.range(1));
    MeasureLossProofs(state, [&] {
        Budget budget(BudgetLimits{});
        return SweepInParallel(deal, SolveOptions{}, threads, budget);
    });
}
BENCHMARK(BM_SweepProvesLoss)
    ->ArgNames({"seed", "threads"})
    ->ArgsProduct({{62, 39}, {1, 2, 4, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The relaxed games on two lost deals that four passes of the table left undecided, Lane &
// Row 3588 and 2549 (lost once the cards below the five keep their suits, after 0.41 and 0.76
// million states with the safe cards put up, 0.8 and 1.7 million without): their pace and
// bytes a state.
void BM_RelaxedProvesLoss(benchmark::State& state) {
    const Position deal = DealtPosition(static_cast<std::uint16_t>(state.range(0)), 2);
    MeasureLossProofs(state, [&] {
        Budget budget(BudgetLimits{});
        return SolveRelaxed(deal, SolveOptions{}, budget);
    });
}
BENCHMARK(BM_RelaxedProvesLoss)->ArgName("seed")->Arg(3588)->Arg(2549)->Unit(benchmark::kMillisecond);

// The depth-first search on fixed deals the best-first search finds hard: Lane & Row 54611
// (which it gives up at 68 million states) and the table's undecided Tollvane 7 and 21 and
// Lane & Row 3, each in the order given, without take-back.
void BM_DepthFirstHardDeals(benchmark::State& state) {
    struct Deal {
        int rule;
        std::uint16_t seed;
    };
    const Deal deals[] = {{2, 54611}, {1, 7}, {1, 21}, {2, 3}};
    std::vector<Position> positions;
    for (const Deal& d : deals) {
        positions.push_back(DealtPosition(d.seed, d.rule));
    }
    DepthFirstOptions options;
    options.order = static_cast<int>(state.range(0));
    options.solve.maxStates = 3000000;
    std::uint64_t states = 0;
    std::size_t bytes = 0;
    int won = 0;
    for (auto _ : state) {
        for (const Position& deal : positions) {
            const SolveResult r = SearchDepthFirst(deal, options);
            states += r.states;
            bytes = std::max(bytes, r.bytes);
            won += r.verdict == Verdict::WINNABLE;
        }
    }
    state.counters["won"] = static_cast<double>(won) / static_cast<double>(state.iterations());
    state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DepthFirstHardDeals)->ArgName("order")->DenseRange(0, DEPTH_FIRST_ORDERS - 1)->Unit(benchmark::kMillisecond);

// Shortening the long lines the depth-first searches win by: Harbour 5727 in the roaming order
// (the only order that wins it), Lane & Row 54611 in the first; the line is found once.
void BM_ShortenLine(benchmark::State& state) {
    const int rule = static_cast<int>(state.range(0));
    const auto seed = static_cast<std::uint16_t>(state.range(1));
    const Position deal = DealtPosition(seed, rule);
    DepthFirstOptions options;
    options.order = rule == 0 ? ROAMING_ORDER : 0;
    options.plateau = rule == 0 ? NO_PLATEAU : WIDENING_PLATEAU;
    options.solve.maxStates = 3000000;
    const SolveResult r = SearchDepthFirst(deal, options);
    std::size_t shorter = 0;
    for (auto _ : state) {
        shorter = ShortenedLine(deal, r.line, options.solve).size();
    }
    state.counters["moves"] = static_cast<double>(r.line.size());
    state.counters["shorter"] = static_cast<double>(shorter);
}
BENCHMARK(BM_ShortenLine)->Args({0, 5727})->Args({2, 54611})->Unit(benchmark::kMillisecond);

}  // namespace

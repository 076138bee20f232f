// Runs one of the exhaustive walks alone on one deal, the way the strategy's last stages run
// it, for the deals that only those stages decide: verdict, states, seconds, the most memory
// the walk held, and a winning line replayed through the game's rules.
// Usage: walk_measure WALK RULE SEED MOVABLE THREADS MEMORY
//   WALK sweep or layers; MOVABLE 1 for take-back; MEMORY with suffix K, M or G.
#include "rules/position.h"
#include "solver/check/replay.h"
#include "solver/command/sources.h"
#include "solver/limits/memory_size.h"
#include "solver/search/breadth_first_layers.h"
#include "solver/search/sweep.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: walk_measure sweep|layers RULE SEED MOVABLE THREADS MEMORY\n");
        return 3;
    }
    const std::string walk = argv[1];
    const int rule = std::atoi(argv[2]);
    const auto seed = static_cast<std::uint16_t>(std::atoi(argv[3]));
    SolveOptions options;
    options.movable = std::atoi(argv[4]) != 0;
    const auto threads = static_cast<unsigned>(std::atoi(argv[5]));
    if (!ParseSize(argv[6], options.maxBytes) || (walk != "sweep" && walk != "layers")) {
        std::fprintf(stderr, "walk_measure: bad walk or memory size\n");
        return 3;
    }
    const Position deal = DealtPosition(seed, rule);
    Budget budget(BudgetLimits{0, 0, options.maxBytes});
    const auto start = std::chrono::steady_clock::now();
    const SolveResult r = walk == "sweep" ? SweepInParallel(deal, options, threads, budget)
                                          : SweepByLayers(deal, options, threads, budget);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const char* verdict = r.verdict == Verdict::WINNABLE       ? "winnable"
                          : r.verdict == Verdict::NOT_WINNABLE ? "not-winnable"
                                                               : "undecided";
    bool replayed = false;
    if (r.verdict == Verdict::WINNABLE) {
        position = deal;
        std::vector<PileMove> moves;
        replayed = ReplayLine(r.line, options.movable, moves) && IsGameWon();
    }
    std::printf("walk %s rule %d seed %u movable %d threads %u: %s%s states %llu seconds %.1f bytes %zu stop %d\n",
                walk.c_str(), rule, seed, options.movable ? 1 : 0, threads, verdict,
                r.verdict == Verdict::WINNABLE ? (replayed ? " (line replayed)" : " (LINE REFUSED)") : "",
                static_cast<unsigned long long>(r.states), seconds, r.bytes, static_cast<int>(r.limit));
    return r.verdict == Verdict::WINNABLE ? (replayed ? 0 : 4) : r.verdict == Verdict::NOT_WINNABLE ? 1 : 2;
}

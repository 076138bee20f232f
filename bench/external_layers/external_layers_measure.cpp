// Measures the walk on disk alone on one deal: verdict, states, seconds, the most memory the
// process had resident, the most its files held on disk and their bytes a state, a winning
// line replayed through the game's rules. WALK=layers in the environment runs the sweep by
// layers instead, for the same figures beside it; DEAD_ENDS=0 walks without cutting dead ends.
// Usage: external_layers_measure RULE SEED MOVABLE THREADS MEMORY [DISK]
//   MOVABLE 1 for take-back; MEMORY and DISK sizes (suffix K, M or G; DISK 0 or left out: the
//   default share of the free space).
#include "rules/position.h"
#include "solver/check/replay.h"
#include "solver/command/sources.h"
#include "solver/limits/memory_size.h"
#include "solver/search/breadth_first_layers.h"
#include "solver/search/external_layers.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: external_layers_measure RULE SEED MOVABLE THREADS MEMORY [DISK]\n");
        return 3;
    }
    // As the command does: every large buffer mapped alone, and given back whole.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    const int rule = std::atoi(argv[1]);
    const int seed = std::atoi(argv[2]);
    SolveOptions options;
    options.movable = std::atoi(argv[3]) != 0;
    const auto threads = static_cast<unsigned>(std::atoi(argv[4]));
    std::size_t memory = 0;
    std::size_t disk = 0;
    if (!ParseSize(argv[5], memory) || (argc > 6 && std::strcmp(argv[6], "0") != 0 && !ParseSize(argv[6], disk))) {
        std::fprintf(stderr, "external_layers_measure: sizes are bytes, or a number with K, M or G\n");
        return 3;
    }
    options.maxBytes = memory;
    options.maxDisk = disk;
    const char* cut = std::getenv("DEAD_ENDS");
    options.reductions.deadEnds = cut == nullptr || std::strcmp(cut, "0") != 0;
    const char* walk = std::getenv("WALK");
    const bool byLayers = walk != nullptr && std::strcmp(walk, "layers") == 0;

    const Position deal = DealtPosition(static_cast<std::uint16_t>(seed), rule);
    Budget budget(LimitsOf(options));
    const auto t0 = std::chrono::steady_clock::now();
    const SolveResult r = byLayers ? SweepByLayers(deal, options, threads, budget)
                                   : WalkLayersOnDisk(deal, options, threads, budget);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    const char* verdict = r.verdict == Verdict::NOT_WINNABLE ? "not-winnable" : "undecided";
    std::size_t moves = 0;
    if (r.verdict == Verdict::WINNABLE) {
        position = deal;
        std::vector<PileMove> played;
        const bool wins = ReplayLine(r.line, options.movable, played) && IsGameWon();
        verdict = wins ? "winnable" : "BROKEN-LINE";
        moves = played.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("walk %s rule %d seed %d movable %d threads %u: %s%s%s, %zu moves, %llu states, %.1f s, "
                "peak resident %.1f MiB, buffers %.1f MiB, most disk %.1f MiB, %.2f disk bytes a state\n",
                byLayers ? "by layers" : "on disk", rule, seed, options.movable ? 1 : 0, threads, verdict,
                r.verdict == Verdict::UNDECIDED ? ": " : "", r.verdict == Verdict::UNDECIDED ? StopText(r.limit) : "",
                moves, static_cast<unsigned long long>(r.states), seconds, usage.ru_maxrss / 1024.0,
                r.bytes / 1048576.0, r.disk / 1048576.0,
                r.states != 0 ? static_cast<double>(r.disk) / static_cast<double>(r.states) : 0.0);
    return std::strcmp(verdict, "BROKEN-LINE") == 0 ? 4 : 0;
}

// Measures the sweep by layers with its dead ends cut and without, on chosen deals: for each
// deal and way, the verdict, the states stored, the seconds, the most memory the walk held,
// and with the cut what the dead-end test answered (games asked, answered from memory, boards
// proved lost, relaxed states searched) and held.
// Usage: dead_ends_measure RULE SEEDS THREADS MOVABLE [WAYS] [GAMES] [STATES] [CACHE_MIB] [MAX_MIB]
//   SEEDS a,b,c or first-last; WAYS "off,on" (the default), "on" or "off"; GAMES the ranks
//   from which the relaxed games tried lose their suits, as "1" or "0,2" (default 1);
//   STATES the relaxed states a test may store (default 2000); CACHE_MIB the verdicts
//   remembered (default 32); MAX_MIB the walk's memory limit (default 6144).
#include "rules/position.h"
#include "solver/command/sources.h"
#include "solver/search/breadth_first_layers.h"
#include "../seed_list.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        numbers.push_back(std::atoi(part.c_str()));
    }
    return numbers;
}

const char* VerdictText(Verdict v) {
    return v == Verdict::WINNABLE ? "won" : v == Verdict::NOT_WINNABLE ? "lost" : "undecided";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: dead_ends_measure RULE SEEDS THREADS MOVABLE [WAYS] [GAMES] [STATES] [CACHE_MIB] [MAX_MIB]\n");
        return 3;
    }
    const int rule = std::atoi(argv[1]);
    const auto threads = static_cast<unsigned>(std::atoi(argv[3]));
    const bool movable = std::atoi(argv[4]) != 0;
    const std::string ways = argc > 5 ? argv[5] : "off,on";
    DeadEndMeasure measure;
    if (argc > 6) {
        measure.limits.games = Numbers(argv[6]);
    }
    if (argc > 7) {
        measure.limits.states = std::strtoull(argv[7], nullptr, 10);
    }
    if (argc > 8) {
        measure.limits.cacheBytes = static_cast<std::size_t>(std::atoi(argv[8])) << 20;
    }
    const std::size_t maxBytes = static_cast<std::size_t>(argc > 9 ? std::atoi(argv[9]) : 6144) << 20;
    std::printf("seed way verdict states seconds held_mib asked remembered lost searched test_mib\n");
    for (const int seed : SeedList(argv[2])) {
        for (const std::string& way : {std::string("off"), std::string("on")}) {
            if (ways.find(way) == std::string::npos) {
                continue;
            }
            SolveOptions options;
            options.movable = movable;
            options.reductions.deadEnds = way == "on";
            Budget budget(BudgetLimits{0, 0, maxBytes});
            const auto start = std::chrono::steady_clock::now();
            const SolveResult r = SweepByLayers(DealtPosition(static_cast<std::uint16_t>(seed), rule), options,
                                                threads, budget, SPILL_AT_HALF, &measure);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const DeadEnds::Counts& c = measure.counts;
            const bool on = options.reductions.deadEnds;
            std::printf("%d %s %s %llu %.2f %.0f %llu %llu %llu %llu %.1f\n", seed, way.c_str(), VerdictText(r.verdict),
                        static_cast<unsigned long long>(r.states), seconds, static_cast<double>(r.bytes) / (1 << 20),
                        on ? static_cast<unsigned long long>(c.asked) : 0ull,
                        on ? static_cast<unsigned long long>(c.remembered) : 0ull,
                        on ? static_cast<unsigned long long>(c.lost) : 0ull,
                        on ? static_cast<unsigned long long>(c.searched) : 0ull,
                        on ? static_cast<double>(measure.bytes) / (1 << 20) : 0.0);
            std::fflush(stdout);
            measure.counts = DeadEnds::Counts{};
        }
    }
    return 0;
}

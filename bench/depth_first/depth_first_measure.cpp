// Measures the depth-first search on chosen deals: verdict, states, time and table bytes of
// each, every winning line replayed through the game's rules.
// Usage: depth_first_measure RULE SEEDS ORDER [MAX_STATES] [TABLE_MIB] [JOBS] [MOVABLE]
//   SEEDS a,b,c or first-last; ORDER 0..3 (3 roams: give it PLATEAU=-1); MAX_STATES 0 for
//   none (default 10 000 000); TABLE_MIB the table's share (256); JOBS deals at a time (1);
//   MOVABLE 1 for take-back.
//   PLATEAU=N in the environment: one pass with that plateau (-1 none, 0 the widening passes, the default).
#include "rules/position.h"
#include "solver/search/depth_first.h"
#include "solver/check/replay.h"
#include "solver/command/sources.h"
#include "../seed_list.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    SolveResult result;
    double seconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: depth_first_measure RULE SEEDS ORDER [MAX_STATES] [TABLE_MIB] [JOBS] [MOVABLE]\n");
        return 3;
    }
    const int rule = std::atoi(argv[1]);
    const std::vector<int> seeds = SeedList(argv[2]);
    DepthFirstOptions options;
    options.order = std::atoi(argv[3]);
    options.solve.maxStates = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 10000000;
    options.tableBytes = (argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 256) << 20;
    const unsigned jobs = argc > 6 ? static_cast<unsigned>(std::atoi(argv[6])) : 1;
    options.solve.movable = argc > 7 && std::atoi(argv[7]) != 0;
    if (const char* plateau = std::getenv("PLATEAU")) {
        options.plateau = std::atoi(plateau);
    }

    std::vector<Position> deals;
    for (int seed : seeds) {
        deals.push_back(DealtPosition(static_cast<std::uint16_t>(seed), rule));
    }
    std::vector<Outcome> outcomes(deals.size());
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next++) < deals.size();) {
            const auto t0 = std::chrono::steady_clock::now();
            outcomes[i].result = SearchDepthFirst(deals[i], options);
            outcomes[i].seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < std::max(1u, jobs); ++j) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }

    int won = 0, lost = 0, undecided = 0, broken = 0;
    double total = 0;
    for (std::size_t i = 0; i < deals.size(); ++i) {
        const SolveResult& r = outcomes[i].result;
        total += outcomes[i].seconds;
        const char* verdict = "undecided";
        std::size_t moves = 0;
        if (r.verdict == Verdict::WINNABLE) {
            position = deals[i];
            std::vector<PileMove> played;
            if (ReplayLine(r.line, options.solve.movable, played) && IsGameWon()) {
                verdict = "winnable";
                moves = played.size();
                ++won;
            } else {
                verdict = "BROKEN-LINE";
                ++broken;
            }
        } else if (r.verdict == Verdict::NOT_WINNABLE) {
            verdict = "not-winnable";
            ++lost;
        } else {
            ++undecided;
        }
        std::printf("%d %s %zu %llu %.3f %zu\n", seeds[i], verdict, moves,
                    static_cast<unsigned long long>(r.states), outcomes[i].seconds, r.bytes);
    }
    std::printf("summary: rule %d order %d: %d winnable, %d not winnable, %d undecided, %d broken, %.2f s\n",
                rule, options.order, won, lost, undecided, broken, total);
    return broken == 0 ? 0 : 4;
}

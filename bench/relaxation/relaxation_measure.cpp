// Measures the relaxed games on chosen deals, one game at a time from k = 1 up: for each, the
// states it stored, its time and how it ended (won, lost, or stopped by the states left).
// Usage: relaxation_measure RULE SEEDS [MAX_STATES] [MOVABLE] [SAFE]
//   FIRST_K=K in the environment starts at the game of k = K (13: the real game alone);
//   LADDER=1 runs the climb as the solver does, each game guided by the win before, one line
//   a deal ending with the states of each game (LADDER=0 the same unguided, LADDER=2 the
//   mended climb).
//   SEEDS a,b,c or first-last; MAX_STATES for all the games of a deal together (default
//   10 000 000); MOVABLE 1 for take-back; SAFE 0 leaves the safe cards down inside the games.
#include "rules/position.h"
#include "solver/state/board.h"
#include "solver/relaxation/relaxation.h"
#include "solver/state/safe_cards.h"
#include "solver/command/sources.h"
#include "../seed_list.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: relaxation_measure RULE SEEDS [MAX_STATES] [MOVABLE] [SAFE]\n");
        return 3;
    }
    const int rule = std::atoi(argv[1]);
    const std::uint64_t maxStates = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 10000000;
    const bool movable = argc > 4 && std::atoi(argv[4]) != 0;
    const bool safe = argc <= 5 || std::atoi(argv[5]) != 0;
    const int ladder = std::getenv("LADDER") ? std::atoi(std::getenv("LADDER")) : -1;
    const int firstK = std::getenv("FIRST_K") ? std::atoi(std::getenv("FIRST_K")) : 1;
    std::printf("seed k states seconds bytes ended\n");
    for (int seed : SeedList(argv[2])) {
        Board board;
        if (!BoardFromPosition(DealtPosition(static_cast<std::uint16_t>(seed), rule), RANK_COUNT,
                               COLUMN_COUNT, true, true, board)) {
            std::fprintf(stderr, "seed %d: no board\n", seed);
            return 3;
        }
        PlaySafeCards(board, nullptr);
        Budget budget(BudgetLimits{maxStates, 0, 0});
        if (ladder >= 0) {
            // The whole climb, as the solver runs it, each game guided by the one before or not.
            const auto start = std::chrono::steady_clock::now();
            std::vector<RelaxedResult> games;
            const RelaxedResult r = ProveLossRelaxed(board, movable, budget, ClimbOrder{ladder != 0, ladder == 2}, &games);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%d %d %llu %.2f %zu %s", seed, r.blindFrom, static_cast<unsigned long long>(r.states),
                        seconds, r.bytes, r.lost ? "lost" : r.dealWon ? "deal-won" : "stopped");
            // Then the states of each game of the climb, from k = 1.
            for (const RelaxedResult& game : games) {
                std::printf(" %llu", static_cast<unsigned long long>(game.states));
            }
            std::printf("\n");
            std::fflush(stdout);
            continue;
        }
        for (int k = firstK; k <= RANK_COUNT; ++k) {
            Budget game(budget, Budget::NO_LIMIT);
            const auto start = std::chrono::steady_clock::now();
            const RelaxedResult r = SearchRelaxed(board, movable, k, game, safe);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%d %d %llu %.2f %zu %s\n", seed, k, static_cast<unsigned long long>(r.states),
                        seconds, r.bytes, r.lost ? "lost" : r.won ? "won" : "stopped");
            std::fflush(stdout);
            if (!r.won) {
                break;
            }
        }
    }
    return 0;
}

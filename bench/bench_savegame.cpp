// Saving and loading a game with a full history of 700 records (44864 bytes).
#include "platform/platform.h"
#include "platform/testing.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/variation.h"
#include "savegame/saved_game.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A dealt game and 699 moves, each shifting a column's last card to another column, in a
// fresh directory; fileName names the file there.
class FullHistory {
public:
    FullHistory() {
        testing_platform::Reset();
        char pattern[] = "/tmp/bench-savegame-XXXXXX";
        // mkdtemp fills in the X's of pattern in place, so pattern then holds the real path; on
        // failure directory stays empty, which ok() reports.
        directory = mkdtemp(pattern) != nullptr ? pattern : "";
        testing_platform::SetCurrentDirectory(directory);
        std::snprintf(fileName, sizeof fileName, "full.sav");
        moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
        variation = 1;
        ShuffleDeckWithSeed(700);
        DealGame(false);
        ResetHistory();
        // The loop ends on the history's count, not on step, so it relies on RecordMove raising
        // that count.
        for (int step = 1; moveHistory.count < HISTORY_CAPACITY; ++step) {
            Pile from = static_cast<Pile>(step % 8);
            Card card = TakeCard(from);
            if (card != NO_CARD) {
                // The shift 1 + step % 7 runs from 1 to 7, so the card never returns to its own
                // column: step 9 takes from column 1 and puts on (1 + 1 + 2) % 8 = 4.
                PutCard(card, static_cast<Pile>((from + 1 + step % 7) % 8));
            }
            // Recorded even when TakeCard gave NO_CARD, so an empty column does not hold up the
            // filling.
            RecordMove();
        }
    }
    ~FullHistory() {
        GlobalFree(moveHistory.slots);
        moveHistory.slots = nullptr;
        moveHistory.count = 0;
        std::filesystem::remove_all(directory);
    }
    bool ok() const { return !directory.empty() && moveHistory.slots != nullptr; }

private:
    std::string directory;
};

void BM_SaveFullHistory(benchmark::State& state) {
    FullHistory game;
    for (auto _ : state) {
        if (WriteSavedGame() != 0) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 44864);
}
BENCHMARK(BM_SaveFullHistory)->Unit(benchmark::kMicrosecond);

void BM_LoadFullHistory(benchmark::State& state) {
    FullHistory game;
    // The file is written once, before the timed loop, so only the reading is measured.
    if (!game.ok() || WriteSavedGame() != 0) {
        state.SkipWithError("could not make the file");
        return;
    }
    for (auto _ : state) {
        std::int16_t last = ReadSavedGame();
        // 699 is the index of the last of 700 records, counted from 0.
        if (last != 699) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(last);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 44864);
}
BENCHMARK(BM_LoadFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace

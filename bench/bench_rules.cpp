// How long the rules take: a history record with its restore, decoding a snapshot, and a
// deal under each rule.
#include "platform/platform.h"
#include "platform/testing.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/variation.h"

#include <benchmark/benchmark.h>

namespace {

// The history needs its block; the shell obtains it at start in the same way.
class HistoryBlock {
public:
    HistoryBlock() {
        testing_platform::Reset();
        moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
        moveHistory.count = 0;
    }
    ~HistoryBlock() {
        GlobalFree(moveHistory.slots);
        moveHistory = {nullptr, 0};
    }
};

void BM_RecordAndRestoreSnapshot(benchmark::State& state) {
    HistoryBlock block;
    ShuffleDeckWithSeed(1);
    variation = static_cast<Variation>(state.range(0));
    DealGame(false);
    std::int16_t n = 0;
    for (auto _ : state) {
        std::int16_t next = RecordSnapshot(n);
        RestoreSnapshot(n);
        benchmark::DoNotOptimize(position);
        n = next < HISTORY_CAPACITY ? next : 0;
    }
    state.SetLabel(state.range(0) == 2 ? "52 cards in the columns" : "48 cards in the columns");
}
BENCHMARK(BM_RecordAndRestoreSnapshot)->Arg(2)->Arg(1);

// The decoder alone, on a slot of a sound position: what every Undo and Redo reads.
void BM_DecodeSnapshot(benchmark::State& state) {
    ShuffleDeckWithSeed(1);
    variation = static_cast<Variation>(state.range(0));
    DealGame(false);
    std::uint8_t slot[SNAPSHOT_SIZE] = {};
    EncodeSnapshot(position, slot);
    Position decoded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(slot);
        DecodeSnapshot(slot, decoded);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetLabel(state.range(0) == 2 ? "52 cards in the columns" : "48 cards in the columns");
}
BENCHMARK(BM_DecodeSnapshot)->Arg(2)->Arg(1);

void BM_DealGame(benchmark::State& state) {
    ShuffleDeckWithSeed(1);
    variation = static_cast<Variation>(state.range(0));
    for (auto _ : state) {
        DealGame(false);
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_DealGame)->Arg(0)->Arg(1)->Arg(2);

void BM_ShuffleAndDeal(benchmark::State& state) {
    variation = 1;
    for (auto _ : state) {
        DealGame(true);
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_ShuffleAndDeal);

}  // namespace

// Timing of the table: a full repaint with every card in the columns, and one drag step.
#include "platform/resource.h"
#include "platform/testing.h"
#include "resources/resources.h"
#include "rules/position.h"
#include "table/card_images.h"
#include "table/drag.h"
#include "table/geometry.h"
#include "table/paint.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

LRESULT BenchTableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) return PaintTable(window);
    return DefWindowProc(window, message, wParam, lParam);
}

// A large-size table window with all 52 cards dealt round the eight columns.
HWND OpenBenchTable() {
    testing_platform::Reset();
    RegisterResources(&programResources);
    WNDCLASS wc = {};
    wc.lpfnWndProc = BenchTableProc;
    wc.lpszClassName = "BenchTableClass";
    RegisterClass(&wc);
    HWND window = CreateWindow("BenchTableClass", "table", WS_OVERLAPPEDWINDOW, 0, 0, 876, 440,
                               nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    testing_platform::ResizeClient(window, 876, 440);
    SetSizeClass(SIZE_LARGE);
    FreeCardImages();
    if (!LoadCardImages(nullptr, SIZE_LARGE)) return nullptr;
    std::memset(position.columns, NO_CARD, sizeof position.columns);
    for (int card = 0; card < 52; ++card) position.columns[card % 8][card / 8] = static_cast<Card>(card);
    std::memset(position.foundationTops, NO_CARD, sizeof position.foundationTops);
    dragState = DragState{0, 0, NO_CARD, NO_PILE, nullptr, 0, 0, 0, 0};
    testing_platform::PumpMessages();
    return window;
}

void CloseBenchTable(HWND window) {
    EmptyHand();
    FreeCardImages();
    if (window != nullptr) DestroyWindow(window);
    testing_platform::PumpMessages();
}

void BM_PaintTableFull(benchmark::State& state) {
    HWND window = OpenBenchTable();
    if (window == nullptr) {
        state.SkipWithError("card images did not load");
        CloseBenchTable(window);
        return;
    }
    // Argument 1: invalidated with erasing, as the game always asks; 0: the painting alone.
    const BOOL erase = state.range(0) != 0 ? TRUE : FALSE;
    for (auto _ : state) {
        InvalidateRect(window, nullptr, erase);
        UpdateWindow(window);
    }
    CloseBenchTable(window);
}
BENCHMARK(BM_PaintTableFull)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One mouse move of a held card: two strips invalidated, the image drawn, the strips repainted.
void BM_TrackDragStep(benchmark::State& state) {
    HWND window = OpenBenchTable();
    if (window == nullptr) {
        state.SkipWithError("card images did not load");
        CloseBenchTable(window);
        return;
    }
    // The last card of column 0 (seven cards, the last at x = 6 * 71 / 4 = 106).
    BeginDrag(window, 130, 40);
    int step = 0;
    for (auto _ : state) {
        const int d = (step++ & 1) ? 7 : 0;
        TrackDrag(window, MK_LBUTTON, MAKELPARAM(300 + d, 200 + d / 2));
    }
    CloseBenchTable(window);
}
BENCHMARK(BM_TrackDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

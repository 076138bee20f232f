// The table window and fixture shared by the table's tests.
#include "tests/table/table_fixture.h"

#include "platform/testing.h"
#include "resources/resources.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "shell/game_windows.h"
#include "shell/main_window.h"
#include "table/card_images.h"
#include "table/drag.h"
#include "table/geometry.h"
#include "table/paint.h"

#include <cstring>

namespace {

// The main window's own procedure, MAINPROC, handles painting and the mouse here. Only the
// messages of the main window's life (its creation with the status line and the start
// sequence, its size, its destruction) are kept from it: the fixture makes that state
// itself, and the shell's tests drive them.
LRESULT TableTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_SIZE:
    case WM_GETMINMAXINFO:
    case WM_DESTROY:
        return DefWindowProc(window, message, wParam, lParam);
    default:
        return MAINPROC(window, message, wParam, lParam);
    }
}

}  // namespace

HWND OpenTableWindow(int clientWidth, int clientHeight) {
    WNDCLASS wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TableTestProc;
    wc.lpszClassName = "TableTestClass";
    RegisterClass(&wc);  // a second registration after a reset may be refused; the class stays
    HWND window = CreateWindow("TableTestClass", "table", WS_OVERLAPPEDWINDOW, 0, 0, clientWidth,
                               clientHeight, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    testing_platform::ResizeClient(window, clientWidth, clientHeight);
    return window;
}

void SetColumns(std::initializer_list<std::initializer_list<Card>> columns) {
    std::memset(position.columns, NO_CARD, sizeof position.columns);
    int c = 0;
    for (const auto& column : columns) {
        int i = 0;
        for (Card card : column) position.columns[c][i++] = card;
        ++c;
    }
}

void SetFoundations(Card f8, Card f9, Card f10, Card f11) {
    position.foundationTops[0] = f8;
    position.foundationTops[1] = f9;
    position.foundationTops[2] = f10;
    position.foundationTops[3] = f11;
}

std::vector<Card> ColumnCards(int column) {
    std::vector<Card> cards;
    for (int i = 0; i < 52 && position.columns[column][i] != NO_CARD; ++i) {
        cards.push_back(position.columns[column][i]);
    }
    return cards;
}

std::vector<int> CardsSeen() {
    std::vector<int> seen(52, 0);
    for (int c = 0; c < 8; ++c) {
        for (Card card : ColumnCards(c)) ++seen[card];
    }
    for (Card top : position.foundationTops) {
        if (top != NO_CARD) ++seen[top];
    }
    if (dragState.heldCard != NO_CARD) ++seen[dragState.heldCard];
    return seen;
}

const ResourceTable* TableFixture::Art() { return &programResources; }

void TableFixture::SetUp() {
    testing_platform::Reset();
    baseline = testing_platform::Live();
    RegisterResources(Art());
    window = OpenTableWindow(800, 420);
    ASSERT_NE(window, nullptr);
    gameWindows = GameWindows{nullptr, window, nullptr};
    SetSizeClass(SIZE_LARGE);
    FreeCardImages();
    ASSERT_TRUE(LoadCardImages(nullptr, SIZE_LARGE));
    SetColumns({});
    SetFoundations(NO_CARD, NO_CARD, NO_CARD, NO_CARD);
    variation = 0;
    scoreState = ScoreState{0, 0};
    dragState = DragState{0, 0, NO_CARD, NO_PILE, nullptr, 0, 0, 0, 0};
    moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
    ResetHistory();
    Pump();
    testing_platform::ClearInvalidations();
}

void TableFixture::TearDown() {
    EmptyHand();
    FreeCardImages();
    if (moveHistory.slots != nullptr) {
        GlobalFree(moveHistory.slots);
        moveHistory.slots = nullptr;
    }
    moveHistory.count = 0;
    if (window != nullptr) DestroyWindow(window);
    gameWindows = GameWindows{nullptr, nullptr, nullptr};
    testing_platform::PumpMessages();
    RegisterResources(&programResources);
    // Every device context, brush and bitmap made along the way has been given back. The
    // layer's reset leaves objects alone, so a leak is blamed on the test that made it only.
    const testing_platform::LiveCounts live = testing_platform::Live();
    EXPECT_EQ(live.deviceContexts, baseline.deviceContexts);
    EXPECT_EQ(live.brushes, baseline.brushes);
    EXPECT_EQ(live.bitmaps, baseline.bitmaps);
    EXPECT_EQ(live.globalBlocks, baseline.globalBlocks);
}

void TableFixture::UseArt(const ResourceTable* art) {
    RegisterResources(art);
    FreeCardImages();
    ASSERT_TRUE(LoadCardImages(nullptr, sizeClass));
}

void TableFixture::Pump() { testing_platform::PumpMessages(); }

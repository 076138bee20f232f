// Sets up a headless main window with a two-item menu and a status line, and the history block.
#include "tests/rules/game_window_fixture.h"

#include "platform/resource.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "rules/game_windows.h"
#include "rules/history.h"
#include "rules/score.h"

namespace {

// Both items start grayed, as in the program's own menu.
const MenuItemTemplate testMenuItems[] = {
    {MF_POPUP | MF_END, 0, "&Game"},
    {MF_GRAYED, IDM_UNDO, "&Undo"},
    {MF_GRAYED | MF_END, IDM_REDO, "re&Do"},
};
// The name must match lpszMenuName in SetUp, and the 3 must match the number of entries in
// testMenuItems.
const MenuTemplate testMenus[] = {{"RulesTestMenu", testMenuItems, 3}};
const ResourceTable testResources = {nullptr, 0, testMenus, 1, nullptr, 0};

// The window needs no behaviour of its own; the tests look at its menu, its status line and its
// recorded invalidations.
LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// The order matters: the menu must be registered before the window that uses it is created, and
// the main window must exist before its child. A failed ASSERT leaves SetUp early, but TearDown
// still runs, so TearDown has to cope with a half-built fixture.
void GameWindowTest::SetUp() {
    testing_platform::Reset();
    RegisterResources(&testResources);
    WNDCLASS wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.lpszMenuName = "RulesTestMenu";
    wc.lpszClassName = "RulesTestClass";
    RegisterClass(&wc);  // a second registration after Reset may be refused; the class stays
    mainWindow = CreateWindow("RulesTestClass", "Tollvane", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(GetMenu(mainWindow), nullptr);
    statusLine = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 440, 640, 20,
                              mainWindow, nullptr, nullptr, nullptr);
    ASSERT_NE(statusLine, nullptr);
    ShowWindow(mainWindow, SW_SHOW);
    gameWindows = {nullptr, mainWindow, statusLine};
    // The block is moveable, so slots is a handle that must be locked to reach the bytes.
    moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
    ASSERT_NE(moveHistory.slots, nullptr);
    moveHistory.count = 0;
    scoreState = {0, 0};
    // Comes last so that repaints caused by creating and showing the windows are not counted by
    // WholeRepaints.
    testing_platform::ClearInvalidations();
}

void GameWindowTest::TearDown() {
    // The handle is null if SetUp stopped early or a test released the block itself.
    if (moveHistory.slots != nullptr) {
        GlobalFree(moveHistory.slots);
    }
    moveHistory = {nullptr, 0};
    gameWindows = {nullptr, nullptr, nullptr};
    scoreState = {0, 0};
    // A test may already have destroyed the window. Destroying it takes the status line, its
    // child, along.
    if (mainWindow != nullptr && IsWindow(mainWindow)) {
        DestroyWindow(mainWindow);
    }
    // Puts the program's own resource table back in place of the one-menu table.
    RegisterResources(&programResources);
}

// The item sits inside the popup, not on the menu bar; MF_BYCOMMAND finds it there by its id.
bool GameWindowTest::UndoEnabled() const {
    return (GetMenuState(GetMenu(mainWindow), IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED) == 0;
}

bool GameWindowTest::RedoEnabled() const {
    return (GetMenuState(GetMenu(mainWindow), IDM_REDO, MF_BYCOMMAND) & MF_GRAYED) == 0;
}

void GameWindowTest::EnableItem(UINT id, bool enabled) const {
    EnableMenuItem(GetMenu(mainWindow), id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

std::string GameWindowTest::StatusText() const {
    // Zero-filled, so the result is an empty string if nothing is copied. Longer texts are cut to
    // 127 characters.
    char text[128] = {};
    GetWindowText(statusLine, text, sizeof text);
    return text;
}

bool GameWindowTest::StatusVisible() const { return IsWindowVisible(statusLine) != 0; }

int GameWindowTest::WholeRepaints() const {
    int count = 0;
    for (const auto& record : testing_platform::Invalidations()) {
        // Partial repaints, repaints without erasing and those of the status line are left out.
        if (record.hwnd == mainWindow && record.whole && record.erase) {
            ++count;
        }
    }
    return count;
}

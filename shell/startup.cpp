// The main window's life: creation with its status line, the start sequence, size changes
// and the orderly end.
#include "shell/main_window.h"

#include "resources/resource_ids.h"
#include "rules/history.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "shell/game_windows.h"
#include "shell/settings.h"
#include "shell/show_state.h"
#include "table/card_images.h"
#include "table/drag.h"
#include "table/geometry.h"
#include "table/paint.h"

namespace {

const char FATAL_CAPTION[] = "FATAL ERROR";

struct StripPlace {
    int x, y, width, height;
};

// The status line runs along the bottom of the client area, one menu bar high.
StripPlace StatusLinePlace(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int height = GetSystemMetrics(SM_CYMENU);
    return StripPlace{client.left, client.bottom - height, client.right - client.left, height};
}

// The logo has to stay up for a while however fast the images load; the clock wraps,
// and so does the sum, so a start just before the wrap waits no time at all.
void WaitUntil(DWORD until) {
    while (GetCurrentTime() < until) Sleep(10);
}

}  // namespace

LRESULT CreateMainWindow(HWND window) {
    // The handle is not stored yet while the window is being made: use the one given.
    gameWindows.statusLine = nullptr;
    if (GetFreeSpace(0) < MEMORY_NEEDED) {
        MessageBox(window, "Not Enough Memory.", FATAL_CAPTION, MB_OK);
        PostQuitMessage(0);
        return 0;
    }
    scoreState.score = 0;

    const StripPlace place = StatusLinePlace(window);
    gameWindows.statusLine =
        CreateWindow("STATIC", "", WS_CHILD | WS_BORDER | SS_RIGHT, place.x, place.y,
                     place.width, place.height, window, nullptr, gameWindows.instance, nullptr);
    OpenStatusLine();
    ShowGameState(window);
    PostMessage(window, WM_STARTGAME, 0, 0);
    return 0;
}

LRESULT StartGame(HWND window) {
    HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ShowLogo(window, gameWindows.instance);

    // The loading time counts toward the logo's time.
    const DWORD start = GetCurrentTime();
    FreeCardImages();
    if (!LoadCardImages(gameWindows.instance, sizeClass)) {
        SetCursor(previousCursor);
        FreeCardImages();
        MessageBox(window, "Not enough system memory.", FATAL_CAPTION, MB_OK);
        PostQuitMessage(0);
        return 0;
    }
    WaitUntil(start + LOGO_MILLISECONDS);
    SetCursor(previousCursor);

    variation = ReadVariationSetting();
    // Straight into the fields: the status line keeps the text WM_CREATE gave it.
    scoreState.scoring = 0;
    scoreState.score = 0;
    dragState.heldCard = NO_CARD;

    // Without the block the game is still played; the history leaves a missing block
    // alone, so Undo and Redo simply never become available.
    moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);

    PostMessage(window, WM_COMMAND, IDM_NEW, 0);
    return 0;
}

LRESULT SizeMainWindow(HWND window) {
    // Moved on every size message, so it always sits on the new bottom edge.
    if (gameWindows.statusLine) {
        const StripPlace place = StatusLinePlace(window);
        MoveWindow(gameWindows.statusLine, place.x, place.y, place.width, place.height, FALSE);
    }
    RECT client;
    GetClientRect(window, &client);
    ResizeTable(window, gameWindows.instance, client.right - client.left,
                client.bottom - client.top);
    return 0;
}

// The window may be made no smaller than a client area that holds the table of the small
// cards and the status line below it, so the whole table is always seen.
LRESULT LimitMainWindow() {
    const POINT table = TableExtent(SIZE_SMALL);
    RECT smallest{0, 0, table.x, table.y + GetSystemMetrics(SM_CYMENU)};
    AdjustWindowRect(&smallest, WS_OVERLAPPEDWINDOW, TRUE);
    return MAKELONG(static_cast<WORD>(smallest.right - smallest.left),
                    static_cast<WORD>(smallest.bottom - smallest.top));
}

LRESULT DestroyMainWindow(HWND window) {
    if (moveHistory.slots) GlobalFree(moveHistory.slots);
    // The history goes with the window: nothing to undo or redo in the next one.
    moveHistory = MoveHistory{nullptr, 0, false, false};
    FreeCardImages();
    // A card still in the hand (the window closed in the middle of a drag) takes its drag
    // image with it; the position goes with the program anyway.
    EmptyHand();
    WinHelp(window, "tollvane.hlp", HELP_QUIT, 0);
    // The status line went with its parent; nothing may write to either any more.
    gameWindows.statusLine = nullptr;
    gameWindows.mainWindow = nullptr;
    PostQuitMessage(0);
    return 0;
}

// The main window's procedure: every message of the main window goes to the code that owns it.
#include "shell/main_window.h"

#include "shell/commands.h"
#include "shell/show_state.h"
#include "table/drag.h"
#include "table/paint.h"

LRESULT MAINPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return CreateMainWindow(window);
    case WM_STARTGAME:
        return StartGame(window);
    case WM_SIZE:
        return SizeMainWindow(window);
    case WM_GETMINMAXINFO:
        return LimitMainWindow();
    case WM_PAINT:
        return PaintTable(window);
    case WM_COMMAND:
        DoCommand(window, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a double click is two presses, nothing more
        BeginDrag(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        TrackDrag(window, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:  // a card put down may change the score and the history
        EndDrag(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ShowGameState(window);
        return 0;
    case WM_CLOSE:  // nothing is asked and nothing is saved
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        return DestroyMainWindow(window);
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

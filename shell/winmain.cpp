// The program's entry: the window class, the main window, and the message loop.
#include "shell/main_window.h"

#include "shell/game_windows.h"
#include "table/card_images.h"
#include "table/geometry.h"

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* /*commandLine*/,
            int showCommand) {
    // The class belongs to the first copy; later copies make their windows from it.
    if (!previousInstance && !InitApplication(instance)) return 0;
    if (!InitInstance(instance, showCommand)) return 0;

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // After a fatal stop the window is still there: destroying it now lets the history
    // block and the card images go the same way as on an ordinary exit.
    if (gameWindows.mainWindow && IsWindow(gameWindows.mainWindow)) {
        DestroyWindow(gameWindows.mainWindow);
    }
    return static_cast<int>(msg.wParam);
}

BOOL InitApplication(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;  // a quick second press arrives as WM_LBUTTONDBLCLK
    wc.lpfnWndProc = MAINPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "tollvane");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "MainMenu";
    wc.lpszClassName = "MainClass";
    return RegisterClass(&wc) != 0;
}

BOOL InitInstance(HINSTANCE instance, int showCommand) {
    // WM_CREATE runs inside CreateWindow and already needs the instance.
    gameWindows.instance = instance;
    gameWindows.mainWindow = nullptr;
    gameWindows.statusLine = nullptr;
    for (HBITMAP& slot : cardImages) slot = nullptr;

    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    SetSizeClass(SizeClassForScreen(screenWidth, screenHeight));
    const WindowPlace place = MainWindowRect(screenWidth, GetSystemMetrics(SM_CYMENU));

    HWND window = CreateWindow("MainClass", "Tollvane", WS_OVERLAPPEDWINDOW, place.x, place.y,
                               place.width, place.height, nullptr, nullptr, instance, nullptr);
    gameWindows.mainWindow = window;
    if (!window) return FALSE;

    // The first painting comes through the message loop, after the start message.
    ShowWindow(window, showCommand);
    return TRUE;
}

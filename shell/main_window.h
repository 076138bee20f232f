// The main window: its class, its creation and the procedure that hands each message on.
#pragma once

#include "platform/platform.h"

// Posted by WM_CREATE so that the start sequence runs once the message loop is going.
constexpr UINT WM_STARTGAME = WM_USER + 202;

LRESULT MAINPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InitApplication(HINSTANCE instance);
BOOL InitInstance(HINSTANCE instance, int showCommand);

// The frame's own message handlers (startup.cpp), each returning MAINPROC's result.
LRESULT CreateMainWindow(HWND window);   // WM_CREATE: memory test, status line, start posted
LRESULT StartGame(HWND window);          // WM_STARTGAME: logo, images, settings, first New
LRESULT SizeMainWindow(HWND window);     // WM_SIZE: status line to the bottom, table resized
LRESULT LimitMainWindow();               // WM_GETMINMAXINFO: the small cards' table fits
LRESULT DestroyMainWindow(HWND window);  // WM_DESTROY: history, images and help let go

// The smallest amount of free memory the game starts with, and the logo's least time.
constexpr DWORD MEMORY_NEEDED = 280000;
constexpr DWORD LOGO_MILLISECONDS = 3000;

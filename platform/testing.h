// What a test can script or observe in the windowing layer: the clocks, free memory,
// screen metrics, modal dialogs and message boxes, input, file faults, and records of
// what was invalidated, shown and allocated. Nothing here waits for real time. It is the
// headless backend (platform/headless/), which only test programs link.
#pragma once

#include "platform/platform.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace testing_platform {

// Makes the headless backend the layer's backend (no window system), destroys every window,
// empties the queue and the records, and puts every fake back to its default:
// fake clock at 0, calendar at 0 (the first second of 1970), free memory 16 MiB, screen
// 1024 x 738 with a 20-pixel menu bar, dialogs cancelled (closed from the title bar) unless
// scripted, message boxes answered OK.
void Reset();

// The millisecond clock. Sleep() advances the fake clock instead of waiting.
void SetClock(DWORD now);
void AdvanceClock(DWORD milliseconds);
DWORD ClockReads();  // how many times GetCurrentTime was called since Reset
// The calendar time in seconds, which New shuffles by: it stays where it is set, whatever the
// millisecond clock does, so a test that deals knows which deal it gets.
void SetCalendar(std::time_t seconds);

void SetFreeMemory(DWORD bytes);
void SetScreenMetrics(int cxFullScreen, int cyFullScreen, int cyMenu);

// Where files named without a directory are looked for (the current directory) and where
// the settings files live, for the rest of the test.
void SetCurrentDirectory(const std::string& dir);
void SetConfigDirectory(const std::string& dir);

// A modal dialog: once it is made and its procedure has had WM_INITDIALOG, the script runs
// with the dialog's handle and template name. The script acts through the functions below
// and the ordinary dialog calls. If it returns with the dialog still open, the dialog is
// closed from its title bar (WM_CLOSE), as a player would.
using DialogScript = std::function<void(HWND dialog, const std::string& templateName)>;
void SetDialogScript(DialogScript script);
void SetDialogsFail(bool fail);  // DialogBox/DialogBoxParam return -1 and show nothing
bool IsDialogOpen(HWND dialog);
void ClickButton(HWND dialog, int id);      // as a mouse click: automatic buttons change first
void PressEnter(HWND dialog);               // the dialog manager's Enter
void PressEscape(HWND dialog);              // the dialog manager's Escape (IDCANCEL)
void CloseFromTitleBar(HWND dialog);        // WM_CLOSE
// The dialog manager's Tab (Shift+Tab when !forward) and Down (Up) arrow, from the control
// that has the focus; the arrows act on automatic radio buttons only.
void PressTab(HWND dialog, bool forward = true);
void PressArrow(HWND dialog, bool forward = true);
void TypeText(HWND dialog, int id, const std::string& text);  // as typed: the limit holds

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
// Called while a message box is up (before it returns), for tests that look at the state then.
void SetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook);

struct InvalidateRecord {
    HWND hwnd;
    RECT rect;  // the client area when InvalidateRect got no rectangle
    bool whole;
    bool erase;
};
const std::vector<InvalidateRecord>& Invalidations();
void ClearInvalidations();

struct HelpRecord {
    HWND hwnd;
    std::string file;
    UINT command;
};
const std::vector<HelpRecord>& HelpCalls();

std::string CurrentCursorName();  // "IDC_ARROW", "IDC_WAIT" or ""

// Input as the window system would deliver it: through the same path as real events, so
// the client-area rule and the double-click rule hold.
void MouseDown(HWND hwnd, int x, int y);
void MouseUp(HWND hwnd, int x, int y);
void MouseMove(HWND hwnd, int x, int y, bool buttonDown);
void ResizeClient(HWND hwnd, int width, int height);
void CloseWindow(HWND hwnd);                 // the title bar's close button
bool ChooseMenuItem(HWND hwnd, UINT id);     // false (nothing sent) when grayed or unknown

// Runs the message loop until the queue is empty and nothing is invalid, at most maxMessages
// dispatches. Returns false once WM_QUIT came out (its wParam in *exitCode when given).
bool PumpMessages(int maxMessages = 100000, int* exitCode = nullptr);

// The pixels of a top-level window's client area (its backing image), 0x00RRGGBB.
DWORD PixelAt(HWND hwnd, int x, int y);
std::vector<DWORD> ClientPixels(HWND hwnd, int* width, int* height);
// Same for a bitmap.
DWORD BitmapPixelAt(HBITMAP bitmap, int x, int y);

// Live objects, to catch leaks.
struct LiveCounts {
    int windows;
    int deviceContexts;  // GetDC, BeginPaint and memory DCs not yet released
    int bitmaps;
    int brushes;         // stock objects excluded
    int globalBlocks;
    int files;
    int procInstances;
};
LiveCounts Live();

// Makes the n-th and later bytes written through _lwrite fail (a short write), counting from
// now; -1 turns the fault off.
void FailWritesAfter(long bytes);

// Every _lread from now on hands its result to `fault` (the buffer, the count asked for, and
// what the read got: bytes, or HFILE_ERROR), and the program sees what it returns; an empty
// one turns the fault off.
using ReadFault = std::function<UINT(void* buffer, UINT count, UINT got)>;
void SetReadFault(ReadFault fault);

}  // namespace testing_platform

// The seam between the windowing layer's core (platform/*.cpp: queue, windows, drawing,
// dialogs, files...) and what a person sees (platform/qt/: native windows, menu bar,
// dialog widgets, message boxes, help viewer, cursor). Nothing above platform/ sees this.
//
// The core knows no backend by name: the program's main (or a test) registers one table of
// entry points at run time (backend::Register). Every entry may be left null, and with no
// table at all the layer still runs: nothing is shown, the clocks and files are the real
// ones, and an event loop with nothing left to do ends as if the program had quit. So a
// program on the core alone (a command-line tool) links no window system.
//
// Ownership: the core owns every record below and keeps its address fixed from the
// Create... call to the matching Destroy... call, so the backend may keep the pointer and
// read the current state whenever it is told that something changed. The core holds all
// state (texts, checks, limits, focus, menu states, pixels); the backend only mirrors it
// and reports what the person did through the core::Input... functions at the end.
//
// Threads: everything runs on the one thread that called backend::Start. The backend calls
// core::Input... only while it is handling its events, that is inside WaitForEvents,
// ProcessPendingEvents or RunMessageBox, never from inside another backend call.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

class Pixels;

namespace backend {

// ---------------------------------------------------------------------------
// What the core describes
// ---------------------------------------------------------------------------

// One item of a menu bar or of one of its popups.
struct MenuItem {
    UINT id = 0;             // command number (0 for popups and separators)
    std::string text;        // '&' before the mnemonic letter, "&&" for a literal '&'
    bool popup = false;      // a popup menu: its items are in `items`
    bool separator = false;
    bool grayed = false;     // shown disabled; choosing it does nothing
    std::vector<MenuItem> items;
};

enum class ChildKind {
    Text,               // "STATIC" text (status line, dialog labels)
    Icon,               // "STATIC" with SS_ICON: shows iconData
    PushButton,
    DefaultPushButton,  // drawn as the default button; Enter is handled by the core
    CheckBox,           // automatic: the core flips `checked` on a click
    RadioButton,        // automatic: the core sets `checked` and clears the group's others
    GroupBox,
    Edit,               // one line, left aligned
};

enum class Align { Left, Centre, Right };

// A child window of a top-level window: the status line of the main window, or a control
// of a dialog. Shown as a real child widget over the parent's client area.
struct ChildWindow {
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    int id = 0;
    ChildKind kind = ChildKind::Text;
    Align align = Align::Left;
    bool border = false;       // WS_BORDER (the status line), or an edit field's frame
    bool autoHScroll = false;  // Edit: text scrolls sideways instead of stopping at the edge
    RECT rect{};               // pixels, in the parent's client coordinates
    std::string text;          // '&' marks mnemonics on buttons; plain text on Text/Edit
    const unsigned char* iconData = nullptr;  // Icon: an embedded PNG file, or null
    std::size_t iconSize = 0;
    bool visible = false;
    bool enabled = true;
    bool checked = false;      // CheckBox, RadioButton
    int limit = 30000;         // Edit: most characters that typing may enter
    int selStart = 0;          // Edit: selection, characters [selStart, selEnd)
    int selEnd = 0;
};

// A top-level window: the main window (with backing image and menu bar) or a dialog.
struct TopLevelWindow {
    HWND hwnd = nullptr;
    HWND owner = nullptr;      // dialogs and message boxes are modal over their owner
    bool dialog = false;
    DWORD style = 0;
    std::string title;
    RECT frame{};              // screen coordinates, frame included (what GetWindowRect says)
    int clientWidth = 0;       // client area in pixels, menu bar excluded
    int clientHeight = 0;
    const std::vector<MenuItem>* menu = nullptr;  // menu bar, or null
    // Windows with a sizing frame: the smallest client area the person may size it to.
    int minClientWidth = 0;
    int minClientHeight = 0;
    // The client area's pixels (full colour, clientWidth x clientHeight); null for
    // dialogs. The core may replace the image on a resize: read it at every paint.
    const Pixels* backing = nullptr;
    std::string fontName;      // dialogs: the template's font and size, for the controls
    int pointSize = 0;
    // The window class's icon (an embedded PNG file), or null: for the title bar and task bar.
    const unsigned char* iconData = nullptr;
    std::size_t iconSize = 0;
};

// ---------------------------------------------------------------------------
// The core's calls. Each goes to the registered table's entry of the same name; with no
// table, or a null entry, it does what its comment says after "None:".
// ---------------------------------------------------------------------------

// Starts the window system (Qt: makes the QApplication if there is none yet). argc/argv are
// kept by reference (Qt needs them alive); null gives a one-word argument list of its own.
// None: nothing to start; Started() is false.
void Start(int* argc, char** argv);
bool Started();

// Handles the window system's events, blocking until at least one has come (GetMessage and
// the modal dialog loop call this when there is nothing to do). No timers, no polling: it
// sleeps until the window system or a posted event wakes it. Returns false when no event can
// ever come (no person behind it): the loop then ends as if the program had quit.
// None: returns false.
bool WaitForEvents();
// Handles the events that are already pending, without waiting. None: nothing.
void ProcessPendingEvents();

// ---------------------------------------------------------------------------
// What the program runs in: clock, memory, folders, screen
// ---------------------------------------------------------------------------

// The millisecond clock: `counted` is true for the program's own GetCurrentTime, false for
// the layer's readings (message times, double clicks). Sleep blocks for that long.
// None: the steady clock, wrapping at 32 bits; Sleep shows what was drawn, then waits.
DWORD Clock(bool counted);
void Sleep(DWORD milliseconds);
// The calendar time in seconds since 1970, which the shuffle is seeded from.
// None: the C library's time().
std::time_t Calendar();
// Free memory in bytes. None: what the system has available.
DWORD FreeMemory();
// Where bare file names are looked for, and where the settings files live; an empty answer
// means the process's own current directory, and the user's configuration folder.
// None: both empty.
std::string CurrentDirectory();
std::string ConfigDirectory();

struct ScreenInfo {
    int availableWidth;   // the primary screen's available geometry (panels excluded)
    int availableHeight;
    int menuBarHeight;    // height of a one-line menu bar
};
// None: a 1024 x 768 screen with a 20-pixel menu bar.
ScreenInfo ScreenMetrics();

// What the window system puts around a top-level window's client area with this style:
// borders, and the title bar in `top`. The menu bar is not included (the core adds
// menuBarHeight when the window has a menu). Before any window was mapped this may be an
// estimate. None: no frame.
struct Margins {
    int left, top, right, bottom;
};
Margins FrameMargins(bool dialog, DWORD style);

// Dialog base units of a font: average character width and the character height in pixels
// (one horizontal dialog unit is cx/4 pixels, one vertical unit cy/8).
// None: 8 and 16, two pixels a dialog unit each way.
void DialogBaseUnits(const std::string& fontName, int pointSize, int* cx, int* cy);

// ---------------------------------------------------------------------------
// Top-level windows. None: nothing is shown.
// ---------------------------------------------------------------------------

// Builds the native window for `window`, hidden: for the main window a widget that paints
// from window->backing with a menu bar built from window->menu; for a dialog a dialog
// window with no controls yet (they follow through CreateChild), modal over its owner
// (the owner takes no input while it is up; the core drops such input as well).
void CreateNativeWindow(const TopLevelWindow* window);
void DestroyNativeWindow(HWND hwnd);
void ShowNativeWindow(HWND hwnd, bool visible);
// The frame rectangle or the client size changed: move and size the native window to match
// (x, y of the frame; client area clientWidth x clientHeight below the menu bar). Called
// also after changes the backend itself reported; do nothing when it already matches.
void PlaceNativeWindow(HWND hwnd);
void TitleChanged(HWND hwnd);
// The grayed state of the menu item `id` changed (its record in window->menu is current).
void MenuItemChanged(HWND hwnd, UINT id);
// The program invalidated part of a window's client area (`whole`: it named no rectangle).
void Invalidated(HWND hwnd, const RECT& rect, bool whole, bool erase);
// These rectangles (client coordinates) of the backing image changed: schedule their repaint.
void ShowChanges(HWND hwnd, const RECT* rects, int count);
// Paints what was scheduled and hands it, and the cursor, to the display now, without
// handling input: the program is about to block (a wait with the logo up) and what it drew
// must be on the screen meanwhile.
void PresentNow();

// May a modal dialog be made now? None: yes. (No: DialogBox fails and shows nothing.)
bool DialogsAvailable();
// A modal dialog from the template `templateName` is up, has had WM_INITDIALOG and is about
// to run its loop. None: nothing.
void DialogOpened(HWND dialog, const std::string& templateName);

// ---------------------------------------------------------------------------
// Child windows (status line, dialog controls). None: nothing is shown.
// ---------------------------------------------------------------------------
void CreateChild(const ChildWindow* child);
void DestroyChild(HWND child);
// Something in the child's record changed: text, checked, enabled, visible, rect, limit or
// selection. Reflect it without reporting it back as a change made by the person.
void ChildChanged(HWND child);
// The keyboard focus goes to this control of a dialog.
void FocusChild(HWND child);

// ---------------------------------------------------------------------------
// Message boxes, cursor, help
// ---------------------------------------------------------------------------

// A modal message box with the single OK button over `owner` (may be null); returns IDOK
// when it is closed. Runs its own event loop until then. None: IDOK at once.
int RunMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

// "IDC_ARROW" or "IDC_WAIT": the cursor shape over all of the program's windows.
void ShowCursorShape(const std::string& name);

// The program called WinHelp with this file name (as it gave it) and command; it comes
// before the viewer is opened or closed. None: nothing.
void HelpRequested(HWND hwnd, const std::string& file, UINT command);
// Opens (or raises) a help viewer window on the file at `path`, which exists; the file is
// HTML or plain text. It opens centred over `over` (may be null) and wholly on the screen.
// Returns false when it cannot be shown (None: false).
bool ShowHelp(HWND over, const std::string& path);
void CloseHelp();  // closes the viewer if it is open

// ---------------------------------------------------------------------------
// Files: what a backend may do to reads and writes (a test's faults). None: nothing.
// ---------------------------------------------------------------------------
// How many of the `count` bytes an _lwrite is about to write go through.
UINT WriteAllowance(UINT count);
// What an _lread that asked for `count` bytes and read `got` (or HFILE_ERROR) into `buffer`
// gives the program.
UINT ReadResult(void* buffer, UINT count, UINT got);

// ---------------------------------------------------------------------------
// The table: one entry a call above, of the same name and type.
// ---------------------------------------------------------------------------
struct Table {
    void (*Start)(int* argc, char** argv);
    bool (*Started)();
    bool (*WaitForEvents)();
    void (*ProcessPendingEvents)();
    DWORD (*Clock)(bool counted);
    void (*Sleep)(DWORD milliseconds);
    std::time_t (*Calendar)();
    DWORD (*FreeMemory)();
    std::string (*CurrentDirectory)();
    std::string (*ConfigDirectory)();
    ScreenInfo (*ScreenMetrics)();
    Margins (*FrameMargins)(bool dialog, DWORD style);
    void (*DialogBaseUnits)(const std::string& fontName, int pointSize, int* cx, int* cy);
    void (*CreateNativeWindow)(const TopLevelWindow* window);
    void (*DestroyNativeWindow)(HWND hwnd);
    void (*ShowNativeWindow)(HWND hwnd, bool visible);
    void (*PlaceNativeWindow)(HWND hwnd);
    void (*TitleChanged)(HWND hwnd);
    void (*MenuItemChanged)(HWND hwnd, UINT id);
    void (*Invalidated)(HWND hwnd, const RECT& rect, bool whole, bool erase);
    void (*ShowChanges)(HWND hwnd, const RECT* rects, int count);
    void (*PresentNow)();
    bool (*DialogsAvailable)();
    void (*DialogOpened)(HWND dialog, const std::string& templateName);
    void (*CreateChild)(const ChildWindow* child);
    void (*DestroyChild)(HWND child);
    void (*ChildChanged)(HWND child);
    void (*FocusChild)(HWND child);
    int (*RunMessageBox)(HWND owner, const std::string& text, const std::string& caption, UINT type);
    void (*ShowCursorShape)(const std::string& name);
    void (*HelpRequested)(HWND hwnd, const std::string& file, UINT command);
    bool (*ShowHelp)(HWND over, const std::string& path);
    void (*CloseHelp)();
    UINT (*WriteAllowance)(UINT count);
    UINT (*ReadResult)(void* buffer, UINT count, UINT got);
};

// Makes `table` the backend from now on (null: none). The table must outlive its use.
void Register(const Table* table);
const Table* Registered();

}  // namespace backend

// ---------------------------------------------------------------------------
// What the backend reports: the core's input path. A headless backend's simulated input
// goes through these same functions, so the rules below hold for tests and for real use.
// ---------------------------------------------------------------------------
namespace core {

enum class MouseAction { Press, Move, Release };

// The left button or the pointer, in the top-level window's client coordinates (which may
// lie outside the client area, e.g. over the menu bar or while a press is held past the
// edge); leftDown is the button state after the event. The core delivers only what lies
// over the client area, turns a second press of a CS_DBLCLKS window within 500 ms and
// 4 pixels into WM_LBUTTONDBLCLK, and drops input to a window under a modal dialog.
// A "STATIC" child (the status line) lets the mouse through to the window beneath: the
// backend reports the mouse over it as the top-level window's.
void InputMouse(HWND topLevel, MouseAction action, int x, int y, bool leftDown);

// The person resized the window: new client size (menu bar excluded). The core resizes
// the backing image and sends WM_SIZE at once.
void InputResize(HWND topLevel, int clientWidth, int clientHeight);
// The person or the window system moved the window, or framed it anew: new frame position,
// screen coordinates; the frame's size follows from the client area and the frame margins.
void InputMoved(HWND topLevel, int frameX, int frameY);
// The title bar's close button: WM_CLOSE to the window (or to the dialog's procedure).
void InputClose(HWND topLevel);
// A menu item was chosen. Returns false (nothing posted) when it is grayed or unknown.
bool InputMenu(HWND topLevel, UINT id);

// A dialog's button was clicked: automatic buttons change state first, then the dialog's
// procedure gets WM_COMMAND with the control's id.
void InputButton(HWND control);
// Enter or Escape in a dialog: WM_COMMAND with IDOK (or the focused/default push button's
// id) or IDCANCEL to its procedure; nothing closes by itself. The backend must keep Qt's
// own dialog handling of these keys (accept/reject) from running.
void InputDialogKey(HWND dialog, bool enter);
// Tab or Shift+Tab in a dialog, or an arrow key on one of its automatic radio buttons, with the
// keyboard focus on `from` (a control, or the dialog itself). Tab moves the focus to the next
// tab stop, landing on the checked button of a radio group; an arrow moves it to the next or
// previous button of the group, wrapping, and checks it, telling the procedure as a click
// does. The backend passes the arrow keys of the other controls on to them.
enum class DialogMove { NextTab, PreviousTab, NextInGroup, PreviousInGroup };
void InputDialogMove(HWND from, DialogMove move);
// The person edited an edit field; the core keeps at most its limit and calls ChildChanged
// when it had to cut the text.
void InputEditText(HWND edit, const std::string& text);
void InputEditSelection(HWND edit, int selStart, int selEnd);
// The keyboard focus moved to this control of a dialog.
void InputFocus(HWND control);

// False while a modal dialog or message box is over this window (it takes no input then).
bool AcceptsInput(HWND topLevel);

}  // namespace core

// The windowing layer's own state, shared by its parts: handles, windows, device contexts,
// drawing objects and the message queue. Internal to platform/.
#pragma once

#include "platform/backend.h"
#include "platform/pixels.h"
#include "platform/platform.h"
#include "platform/resource.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace backend {
// The registered backend's entry, or null when there is no backend or it leaves it out.
template <class Entry>
Entry Get(Entry Table::*entry) {
    const Table* table = Registered();
    return table ? table->*entry : nullptr;
}
}  // namespace backend

// ---------------------------------------------------------------------------
// Handles: numbers that are never given out twice, so a stale handle can never reach an
// object made later. They are never dereferenced.
// ---------------------------------------------------------------------------
std::uintptr_t NewHandleValue();

template <class H>
H NewHandle() {
    return reinterpret_cast<H>(NewHandleValue());
}

// ---------------------------------------------------------------------------
// Rectangles and regions. A region is a list of rectangles that may overlap: everything
// the layer draws is idempotent (copies and fills), so drawing a pixel twice does no harm.
// ---------------------------------------------------------------------------
bool RectEmpty(const RECT& r);
RECT RectIntersect(const RECT& a, const RECT& b);
bool RectContains(const RECT& outer, const RECT& inner);

struct Region {
    std::vector<RECT> rects;
    void Add(const RECT& r);
    void Clear() { rects.clear(); }
    bool Empty() const { return rects.empty(); }
    RECT Bounds() const;
    void IntersectWith(const RECT& r);
};

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------
enum class Builtin { None, Static, Button, Edit, Dialog };

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    std::string menuName;
    ATOM atom = 0;
};

struct DialogState {
    std::string templateName;
    DLGPROC proc = nullptr;
    bool ended = false;
    int result = 0;
};

struct Window {
    HWND hwnd = nullptr;
    HWND parent = nullptr;  // children: the top-level window they sit in
    HWND owner = nullptr;   // dialogs: the window they are modal over
    Builtin builtin = Builtin::None;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HBRUSH background = nullptr;
    DWORD style = 0;
    bool visible = false;
    bool sizeSent = false;  // the first WM_SIZE has gone out
    bool destroying = false;

    // Top-level windows and dialogs: what the backend mirrors, kept current here.
    backend::TopLevelWindow top;
    // Children: the control's whole state, mirrored by the backend.
    backend::ChildWindow ctl;

    std::vector<backend::MenuItem> menuItems;
    HMENU menu = nullptr;

    Pixels backing;          // client area of a top-level window that is not a dialog
    Region invalid;          // waiting for WM_PAINT
    bool erasePending = false;
    std::vector<RECT> dirty; // drawn since the backend was last told
    std::vector<HWND> children;

    DialogState dlg;         // dialogs only

    bool IsTopLevel() const { return parent == nullptr; }
    bool IsDialog() const { return builtin == Builtin::Dialog; }
    std::string& Text() { return IsTopLevel() ? top.title : ctl.text; }
};

Window* FindWindowRecord(HWND hwnd);
std::vector<HWND> TopLevelWindowsInOrder();  // creation order
void DestroyAllWindows();
void ClearWindowClasses();
// Resizes a top-level window's client area as the window system or MoveWindow asks:
// keeps the pixels, invalidates what is new, sends WM_SIZE. Returns false if it vanished.
void ApplyClientSize(HWND hwnd, int width, int height);
void ApplyFrameMove(HWND hwnd, int frameX, int frameY);
// The frame around a top-level window's client area, menu bar included in `top`.
backend::Margins FrameOf(const Window& w);
int MenuHeight();
COLORREF BackgroundColour(const Window& w);  // the class brush's colour, white without one
// Sends WM_CLOSE to a top-level window or a dialog, as its title bar's close button does.
void CloseFromTitleBarNow(HWND hwnd);
// A dialog window from its template, hidden and without controls yet.
HWND CreateDialogWindow(const DialogTemplate& t, HWND owner, DLGPROC proc, int clientWidth,
                        int clientHeight, int x, int y);

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
// Picks the next message to hand out (posted, then the quit request, then WM_PAINT) without
// waiting. Returns false when there is nothing to do.
bool TakeNextMessage(MSG* msg);
void DropMessagesFor(HWND hwnd);
void ClearQueue();
// Tells the backend what was drawn since the last time, in every window.
void FlushChanges();
// Runs messages until `done` says so, waiting for events when there is nothing to do (a
// dialog's modal loop), or until no event can come any more. Returns false if WM_QUIT came
// out (it is posted again).
bool RunModalLoop(bool (*done)(HWND), HWND subject);
void MarkDirty(Window& w, const RECT& r);
int InputBlockers(HWND topLevel);        // open modal dialogs and message boxes over it
void AddInputBlocker(HWND topLevel, int delta);

// ---------------------------------------------------------------------------
// Drawing objects and device contexts
// ---------------------------------------------------------------------------
struct Bitmap {
    Pixels image;           // Format_RGB32
    HDC selectedInto = nullptr;
    bool stock = false;
};

struct Brush {
    COLORREF color = 0;
    bool stock = false;
};

enum class DcKind { Window, Paint, Memory };

struct DeviceContext {
    DcKind kind = DcKind::Memory;
    HWND window = nullptr;   // Window and Paint contexts
    HBITMAP bitmap = nullptr;  // Memory contexts: the selected bitmap
    HBRUSH brush = nullptr;
    bool clipped = false;    // Paint contexts: drawing stays inside `clip`
    Region clip;
};

Bitmap* FindBitmap(HGDIOBJ handle);
Brush* FindBrush(HGDIOBJ handle);
DeviceContext* FindDc(HDC hdc);
HBITMAP NewBitmap(Pixels image);
HBRUSH StockWhiteBrush();
// The pixels a context draws into (null: nowhere) and, for a window, its record.
Pixels* DcTarget(DeviceContext& dc, Window** window);
// The same, for drawing into: a palette picture selected as the target is made full colour
// first, since drawing writes whole pixels.
Pixels* DrawTarget(DeviceContext& dc, Window** window);
HDC NewWindowDc(HWND hwnd, DcKind kind);
void FreeWindowDc(HDC hdc);
void FillRect(Pixels& image, const RECT& r, COLORREF color);
Pixel ToPixel(COLORREF c);
void ReleaseDcsOf(HWND hwnd);  // a window went away: its contexts draw nowhere
int LiveDcCount();
int LiveBitmapCount();
int LiveBrushCount();

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------
const ResourceTable* Resources();
const MenuTemplate* FindMenuTemplate(const char* name);
const DialogTemplate* FindDialogTemplate(const char* name);
const BinaryResource* FindBinary(ResourceKind kind, const char* name);
bool SameName(const std::string& a, const std::string& b);  // without regard to case
const BinaryResource* IconResource(HICON icon);  // the file LoadIcon found, or null
bool DecodeBmp(const unsigned char* data, std::size_t size, Pixels* out);
std::vector<backend::MenuItem> BuildMenu(const MenuTemplate& t);
HMENU NewMenuHandle(HWND owner);
bool MenuCommandAvailable(HWND hwnd, UINT id);  // known, not grayed
void ForgetMenu(HMENU menu);

// ---------------------------------------------------------------------------
// Dialog controls
// ---------------------------------------------------------------------------
LRESULT ControlProc(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
void ChildStateChanged(Window& w);  // tells the backend, if it knows the control
void SetTextOf(Window& w, const std::string& text);
int CommandForEnter(Window& dialog);
// The arrow keys on an automatic radio button: the next (or previous) one of its group that
// can take the focus, wrapping within the group; null when there is no other.
HWND NextInRadioGroup(const Window& control, bool forward);
// Tab and Shift+Tab from `from` (a control, or the dialog itself): the next (or previous)
// control marked WS_TABSTOP, a group of radio buttons counting as one stop at its checked
// button; null when there is none.
HWND NextTabStop(const Window& dialog, HWND from, bool forward);
void ClickControl(Window& control);  // the automatic buttons' own change
HWND FocusedWindow();
// How many of the first `bytes` bytes of `text` hold whole characters: a UTF-8 character that
// does not fit whole is left out, so a text cut there is still good UTF-8.
std::size_t WholeCharacters(const std::string& text, std::size_t bytes);
// Typing as a person does: replaces the selection, keeps to the limit, caret after it.
std::string TypedText(const Window& edit, const std::string& typed, int* caret);
void ForgetFocus(HWND hwnd);
void RecordFocus(HWND hwnd);  // the focus moved on screen: no word back to the backend

// ---------------------------------------------------------------------------
// Files and live counts
// ---------------------------------------------------------------------------
int LiveFileCount();
int LiveGlobalBlockCount();
DWORD SystemFreeMemory();  // what the system has available, in bytes
int LiveProcInstanceCount();
std::string ResolveCurrentDirectoryName(const std::string& name);
std::string ConfigDirectory();
// Writes `contents` to `path` through a temporary file beside it that is synced and
// renamed into place. Returns false (and leaves `path` alone) on any failure.
bool ReplaceFileContents(const std::string& path, const std::string& contents);

// ---------------------------------------------------------------------------
// The rest
// ---------------------------------------------------------------------------
// The clock as the layer itself reads it (double clicks, message times): not counted.
DWORD ClockNow();
std::string CursorName();
void ResetCursor();
void ResetInput();  // forgets the last press (double clicks)
int LiveWindowCount();

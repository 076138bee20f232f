// Where windows are and how big: frames and client areas, moving and sizing with WM_SIZE,
// window texts, the system metrics, and the default window procedure.
#include "platform/core.h"

#include <algorithm>
#include <cstring>

// Keeps a top-level window's outer frame and its client size in step; the two differ by the
// margins FrameOf works out, while a child has just one rectangle, relative to its parent's client
// area. MoveWindow stores the frame, derives the client size and hands it to ApplyClientSize,
// which rebuilds the backing image, updates the invalid region and sends WM_SIZE. ApplyFrameMove
// goes the other way, from client size to frame. A window procedure may destroy its window while
// handling a message, so a looked-up record must not be used after SendMessage.
int MenuHeight() {
    return backend::ScreenMetrics().menuBarHeight;
}

namespace {

backend::Margins FrameFor(DWORD style, bool dialog, bool menu) {
    backend::Margins m = backend::FrameMargins(dialog, style);
    if (menu) m.top += MenuHeight();
    return m;
}

}  // namespace

backend::Margins FrameOf(const Window& w) {
    return FrameFor(w.style, w.IsDialog(), !w.menuItems.empty());
}

// Grows a client rectangle to the frame around it. With margins of 4 at the sides and bottom, 24
// at the top and a 20-pixel menu bar, {0, 0, 300, 200} becomes {-4, -44, 304, 204}.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (!rect) return FALSE;
    backend::Margins m = FrameFor(style, false, menu != FALSE);
    rect->left -= m.left;
    rect->top -= m.top;
    rect->right += m.right;
    rect->bottom += m.bottom;
    return TRUE;
}

void ApplyClientSize(HWND hwnd, int width, int height) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel()) return;
    width = std::max(0, width);
    height = std::max(0, height);
    int oldWidth = w->top.clientWidth;
    int oldHeight = w->top.clientHeight;
    // An unchanged size sends no WM_SIZE, so a handler that sets the same size again does not
    // recurse.
    if (width == oldWidth && height == oldHeight) return;
    w->top.clientWidth = width;
    w->top.clientHeight = height;
    if (!w->IsDialog()) {
        // The pixels that stay keep their place; what is new waits for a paint.
        Pixels grown(width, height);
        grown.fill(ToPixel(BackgroundColour(*w)));
        int keepWidth = std::min(width, oldWidth);
        int keepHeight = std::min(height, oldHeight);
        if (keepWidth <= 0 || grown.isNull() || w->backing.isNull()) keepHeight = 0;  // nothing to keep
        // Rows are copied one by one because the two images differ in width; each pixel takes 4
        // bytes.
        for (int row = 0; row < keepHeight; ++row) {
            std::memcpy(grown.scanLine(row), w->backing.constScanLine(row),
                        static_cast<std::size_t>(keepWidth) * 4);
        }
        w->backing = grown;
        RECT client{0, 0, width, height};
        // After shrinking, invalid pieces outside the new client area must not linger.
        w->invalid.IntersectWith(client);
        w->dirty.clear();
        // Growing from 100x80 to 120x100 adds {100, 0, 120, 100} and {0, 80, 120, 100}; they
        // overlap in the corner, which a region allows.
        if (width > oldWidth) w->invalid.Add(RECT{oldWidth, 0, width, height});
        if (height > oldHeight) w->invalid.Add(RECT{0, oldHeight, width, height});
        if (width > oldWidth || height > oldHeight) w->erasePending = true;
        MarkDirty(*w, client);
    }
    // Set before the message goes out, since the record may be gone when SendMessage returns.
    w->sizeSent = true;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

// The frame's size is the client area's and what the window system puts around it, which
// it may have made known only after the window was placed (once a window manager framed it).
void ApplyFrameMove(HWND hwnd, int frameX, int frameY) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel()) return;
    backend::Margins m = FrameOf(*w);
    w->top.frame = RECT{frameX, frameY, frameX + m.left + m.right + w->top.clientWidth,
                        frameY + m.top + m.bottom + w->top.clientHeight};
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    width = std::max(0, width);
    height = std::max(0, height);
    if (!w->IsTopLevel()) {
        w->ctl.rect = RECT{x, y, x + width, y + height};
        ChildStateChanged(*w);
        return TRUE;
    }
    w->top.frame = RECT{x, y, x + width, y + height};
    backend::Margins m = FrameOf(*w);
    // A frame smaller than its margins gives a negative size here, which ApplyClientSize raises to
    // 0.
    ApplyClientSize(hwnd, width - m.left - m.right, height - m.top - m.bottom);
    // Looked up again because the WM_SIZE handler may have destroyed the window.
    if (FindWindowRecord(hwnd)) backend::PlaceNativeWindow(hwnd);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !rect) return FALSE;
    if (w->IsTopLevel()) {
        *rect = RECT{0, 0, w->top.clientWidth, w->top.clientHeight};
    } else {
        *rect = RECT{0, 0, w->ctl.rect.right - w->ctl.rect.left, w->ctl.rect.bottom - w->ctl.rect.top};
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !rect) return FALSE;
    if (w->IsTopLevel()) {
        *rect = w->top.frame;
        return TRUE;
    }
    Window* p = FindWindowRecord(w->parent);
    if (!p) return FALSE;
    backend::Margins m = FrameOf(*p);
    // A child's position counts from the parent's client origin: frame left 10, margin 4 and child
    // left 6 give 20 on screen. The parent must be top-level, as its frame is read directly.
    int originX = p->top.frame.left + m.left;
    int originY = p->top.frame.top + m.top;
    *rect = RECT{originX + w->ctl.rect.left, originY + w->ctl.rect.top, originX + w->ctl.rect.right,
                 originY + w->ctl.rect.bottom};
    return TRUE;
}

void SetWindowText(HWND hwnd, const char* text) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return;
    std::string value = text ? text : "";
    if (w->IsTopLevel()) {
        w->top.title = value;
        backend::TitleChanged(hwnd);
    } else {
        SetTextOf(*w, value);
    }
}

// Returns the bytes copied without the terminator, for which one byte of size is reserved; a size
// of 5 leaves room for 4.
int GetWindowText(HWND hwnd, char* buffer, int size) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    const std::string& text = w->Text();
    // A buffer too short for the whole text gets the characters that fit whole.
    int n = static_cast<int>(WholeCharacters(text, static_cast<std::size_t>(size - 1)));
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXFULLSCREEN:
        return backend::ScreenMetrics().availableWidth;
    case SM_CYFULLSCREEN:
        // The client height of a window filling the screen: the title bar is not in it.
        return backend::ScreenMetrics().availableHeight -
               backend::FrameMargins(false, WS_OVERLAPPEDWINDOW).top;
    case SM_CYMENU:
        return MenuHeight();
    default:
        return 0;
    }
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the BeginPaint and EndPaint pair validates the area, without which
        // WM_PAINT would keep coming.
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

void CloseFromTitleBarNow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel()) return;
    // Sent rather than destroying the window directly, so that its procedure can decline to close.
    SendMessage(hwnd, WM_CLOSE, 0, 0);
}

// Invalid regions and the contexts that paint them: BeginPaint clips to what was
// invalidated (erasing it first when asked) and validates it; GetDC does not clip.
#include "platform/core.h"

namespace {


bool HasBacking(const Window& w) {
    return w.IsTopLevel() && !w.IsDialog();
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    RECT client{0, 0, 0, 0};
    GetClientRect(hwnd, &client);
    RECT r = rect ? *rect : client;
    backend::Invalidated(hwnd, r, rect == nullptr, erase != FALSE);
    if (!HasBacking(*w)) return TRUE;  // controls and dialogs draw themselves
    // A rectangle with its bounds the wrong way round covers nothing.
    RECT cut = RectIntersect(r, client);
    if (!RectEmpty(cut)) {
        w->invalid.Add(cut);
        if (erase) w->erasePending = true;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (HasBacking(*w) && w->visible && !w->invalid.Empty()) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !ps) return nullptr;
    HDC hdc = NewWindowDc(hwnd, DcKind::Paint);
    DeviceContext* dc = FindDc(hdc);
    dc->clipped = true;
    if (HasBacking(*w)) dc->clip = w->invalid;
    ps->hdc = hdc;
    ps->rcPaint = dc->clip.Bounds();
    ps->fErase = FALSE;  // the background is erased here, as the default handling does
    // A class without a background brush erases nothing, as the default handling does.
    Brush* background = FindBrush(w->background);
    if (HasBacking(*w) && w->erasePending && background) {
        for (const RECT& piece : dc->clip.rects) {
            FillRect(w->backing, piece, background->color);
            MarkDirty(*w, piece);
        }
    }
    w->erasePending = false;
    w->invalid.Clear();
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    DeviceContext* dc = FindDc(ps->hdc);
    if (!dc || dc->kind != DcKind::Paint) return FALSE;
    FreeWindowDc(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (hwnd && !FindWindowRecord(hwnd)) return nullptr;
    return NewWindowDc(hwnd, DcKind::Window);
}

int ReleaseDC(HWND, HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || dc->kind != DcKind::Window) return 0;
    FreeWindowDc(hdc);
    return 1;
}

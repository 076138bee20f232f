// What the person does, as the window system reports it (and as tests simulate it): mouse
// messages only over the client area, double clicks, sizes, closing, menus, dialog input.
#include "platform/core.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr DWORD DOUBLE_CLICK_TIME = 500;  // milliseconds between the two presses, at most
constexpr int DOUBLE_CLICK_SLOP = 2;      // pixels either way: a 4-pixel square around the first

struct LastPress {
    HWND hwnd = nullptr;
    DWORD time = 0;
    int x = 0;
    int y = 0;
};
LastPress lastPress;

Window* TopLevelWithBacking(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel() || w->IsDialog()) return nullptr;
    return w;
}

// A control of an open dialog that nothing else is modal over.
Window* LiveControl(HWND control) {
    Window* c = FindWindowRecord(control);
    if (!c || c->IsTopLevel()) return nullptr;
    Window* dialog = FindWindowRecord(c->parent);
    if (!dialog || !dialog->IsDialog() || dialog->dlg.ended) return nullptr;
    if (!core::AcceptsInput(dialog->hwnd)) return nullptr;
    return c;
}

}  // namespace

void ResetInput() {
    lastPress = LastPress{};
}

namespace core {

bool AcceptsInput(HWND topLevel) {
    Window* w = FindWindowRecord(topLevel);
    return w && w->IsTopLevel() && InputBlockers(topLevel) == 0;
}

void InputMouse(HWND topLevel, MouseAction action, int x, int y, bool leftDown) {
    Window* w = TopLevelWithBacking(topLevel);
    if (!w || !AcceptsInput(topLevel)) return;
    bool inside = x >= 0 && y >= 0 && x < w->top.clientWidth && y < w->top.clientHeight;
    if (!inside) {
        // A press on the frame or the menu bar breaks a double click in the making.
        if (action == MouseAction::Press) lastPress = LastPress{};
        return;
    }
    LPARAM where = MAKELPARAM(x, y);
    switch (action) {
    case MouseAction::Move:
        PostMessage(topLevel, WM_MOUSEMOVE, leftDown ? MK_LBUTTON : 0, where);
        break;
    case MouseAction::Release:
        PostMessage(topLevel, WM_LBUTTONUP, leftDown ? MK_LBUTTON : 0, where);
        break;
    case MouseAction::Press: {
        DWORD now = ClockNow();
        bool twice = (w->classStyle & CS_DBLCLKS) && lastPress.hwnd == topLevel &&
                     now - lastPress.time <= DOUBLE_CLICK_TIME &&
                     std::abs(x - lastPress.x) <= DOUBLE_CLICK_SLOP &&
                     std::abs(y - lastPress.y) <= DOUBLE_CLICK_SLOP;
        if (twice) {
            lastPress = LastPress{};  // a third press starts afresh
        } else {
            lastPress = LastPress{topLevel, now, x, y};
        }
        PostMessage(topLevel, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, where);
        break;
    }
    }
}

void InputResize(HWND topLevel, int clientWidth, int clientHeight) {
    Window* w = FindWindowRecord(topLevel);
    if (!w || !w->IsTopLevel()) return;
    if (clientWidth == w->top.clientWidth && clientHeight == w->top.clientHeight) return;
    backend::Margins m = FrameOf(*w);
    RECT& f = w->top.frame;
    f.right = f.left + m.left + m.right + std::max(0, clientWidth);
    f.bottom = f.top + m.top + m.bottom + std::max(0, clientHeight);
    ApplyClientSize(topLevel, clientWidth, clientHeight);
    if (FindWindowRecord(topLevel)) backend::PlaceNativeWindow(topLevel);
}

void InputMoved(HWND topLevel, int frameX, int frameY) {
    Window* w = FindWindowRecord(topLevel);
    if (!w || !w->IsTopLevel()) return;
    ApplyFrameMove(topLevel, frameX, frameY);
}

void InputClose(HWND topLevel) {
    if (!AcceptsInput(topLevel)) return;
    CloseFromTitleBarNow(topLevel);
}

bool InputMenu(HWND topLevel, UINT id) {
    if (!AcceptsInput(topLevel) || !MenuCommandAvailable(topLevel, id)) return false;
    return PostMessage(topLevel, WM_COMMAND, id, 0) != FALSE;
}

void InputButton(HWND control) {
    Window* c = LiveControl(control);
    if (!c || !c->ctl.enabled || c->builtin != Builtin::Button) return;
    if (c->ctl.kind == backend::ChildKind::GroupBox) return;
    HWND dialog = c->parent;
    int id = c->ctl.id;
    SetFocus(control);  // a clicked button takes the focus
    ClickControl(*c);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), 0);
}

void InputDialogKey(HWND dialog, bool enter) {
    Window* d = FindWindowRecord(dialog);
    if (!d || !d->IsDialog() || d->dlg.ended || !AcceptsInput(dialog)) return;
    int id = enter ? CommandForEnter(*d) : IDCANCEL;
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), 0);
}

void InputDialogMove(HWND from, DialogMove move) {
    Window* w = FindWindowRecord(from);
    Window* d = w && w->IsDialog() ? w : LiveControl(from) ? FindWindowRecord(w->parent) : nullptr;
    if (!d || !d->IsDialog() || d->dlg.ended || !AcceptsInput(d->hwnd)) return;
    if (move == DialogMove::NextTab || move == DialogMove::PreviousTab) {
        if (HWND next = NextTabStop(*d, from, move == DialogMove::NextTab)) SetFocus(next);
        return;
    }
    if (w == d) return;
    // Reaching a radio button with an arrow is choosing it: the same as a click on it.
    if (HWND next = NextInRadioGroup(*w, move == DialogMove::NextInGroup)) InputButton(next);
}

void InputEditText(HWND edit, const std::string& text) {
    Window* c = LiveControl(edit);
    if (!c || c->builtin != Builtin::Edit) return;
    bool cut = static_cast<int>(text.size()) > c->ctl.limit && text.size() > c->ctl.text.size();
    std::string kept = text;
    // The limit counts bytes, of whole characters only.
    if (cut) kept.resize(WholeCharacters(text, static_cast<std::size_t>(std::max<int>(c->ctl.limit, static_cast<int>(c->ctl.text.size())))));
    c->ctl.text = kept;
    int length = static_cast<int>(kept.size());
    c->ctl.selStart = std::min(c->ctl.selStart, length);
    c->ctl.selEnd = std::min(c->ctl.selEnd, length);
    if (cut) ChildStateChanged(*c);
}

void InputEditSelection(HWND edit, int selStart, int selEnd) {
    Window* c = LiveControl(edit);
    if (!c || c->builtin != Builtin::Edit) return;
    int length = static_cast<int>(c->ctl.text.size());
    c->ctl.selStart = std::clamp(std::min(selStart, selEnd), 0, length);
    c->ctl.selEnd = std::clamp(std::max(selStart, selEnd), 0, length);
}

void InputFocus(HWND control) {
    if (!LiveControl(control)) return;
    RecordFocus(control);  // the backend shows the focus there already
}

}  // namespace core

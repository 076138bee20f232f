// The dialog controls' own behaviour, held here so that it is the same with or without a
// screen: check states, automatic radio groups, edit limits and selections, focus.
#include "platform/core.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Keeps the state of each control in its record (w.ctl) and, after a change, passes it on through
// ChildStateChanged. ControlProc applies the program's messages and ClickControl a click, while
// TypedText only works out what an edit would hold. FindGroupPlace is the base for clearing radio
// buttons, for moving within a group and for treating a group as one tab stop. Focus is a single
// handle shared by the whole program. Handles are looked up again at each use, and those without a
// record are passed over.
constexpr int DEFAULT_EDIT_LIMIT = 30000;

// May outlive its window, so it is looked up with FindWindowRecord before it is relied on.
HWND focusWindow = nullptr;

bool IsCheckable(const Window& w) {
    return w.ctl.kind == backend::ChildKind::CheckBox || w.ctl.kind == backend::ChildKind::RadioButton;
}

bool IsPushButton(const Window& w) {
    return w.ctl.kind == backend::ChildKind::PushButton ||
           w.ctl.kind == backend::ChildKind::DefaultPushButton;
}

void ClampSelection(backend::ChildWindow& c) {
    // Selection offsets count bytes of the text, as size() does, not characters.
    int length = static_cast<int>(c.text.size());
    c.selStart = std::clamp(c.selStart, 0, length);
    c.selEnd = std::clamp(c.selEnd, 0, length);
    if (c.selStart > c.selEnd) std::swap(c.selStart, c.selEnd);
}

bool IsRadio(const Window* w) {
    return w && w->ctl.kind == backend::ChildKind::RadioButton;
}

// Where a control stands among its dialog's children, and the group it belongs to: a group
// runs from a control marked WS_GROUP up to the next control so marked, [first, end).
struct GroupPlace {
    const std::vector<HWND>* list = nullptr;
    std::size_t index = 0;
    std::size_t first = 0;
    std::size_t end = 0;
};

// Walks back to the nearest WS_GROUP mark, the control's own included, or to the start of the
// list, then forward to the next mark. With children A (marked), B, C, D (marked), control C gives
// first 0 and end 3. The list pointer refers to the dialog's own vector, so a place is good only
// while the children stay unchanged.
bool FindGroupPlace(const Window& control, GroupPlace* place) {
    Window* dialog = FindWindowRecord(control.parent);
    if (!dialog) return false;
    const std::vector<HWND>& list = dialog->children;
    auto at = std::find(list.begin(), list.end(), control.hwnd);
    if (at == list.end()) return false;
    place->list = &list;
    place->index = static_cast<std::size_t>(at - list.begin());
    place->first = place->index;
    while (place->first > 0) {
        Window* c = FindWindowRecord(list[place->first]);
        if (c && (c->style & WS_GROUP)) break;
        --place->first;
    }
    // Starts one past first, whose own mark would otherwise end the group at once.
    place->end = place->first + 1;
    while (place->end < list.size()) {
        Window* c = FindWindowRecord(list[place->end]);
        if (c && (c->style & WS_GROUP)) break;
        ++place->end;
    }
    return true;
}

bool SameRadioGroup(const Window& a, const Window& b) {
    GroupPlace place;
    if (!IsRadio(&a) || !IsRadio(&b) || a.parent != b.parent || !FindGroupPlace(a, &place)) return false;
    for (std::size_t i = place.first; i < place.end; ++i) {
        if ((*place.list)[i] == b.hwnd) return true;
    }
    return false;
}

bool TakesFocus(const Window* w) {
    return w && w->ctl.visible && w->ctl.enabled;
}

// The automatic radio buttons that share a group with `control`.
void ClearRestOfGroup(Window& control) {
    GroupPlace place;
    if (!FindGroupPlace(control, &place)) return;
    for (std::size_t i = place.first; i < place.end; ++i) {
        Window* c = FindWindowRecord((*place.list)[i]);
        // Only buttons that really lose their check are touched, so the backend hears of no change
        // that did not happen.
        if (c && c != &control && IsRadio(c) && c->ctl.checked) {
            c->ctl.checked = false;
            ChildStateChanged(*c);
        }
    }
}

}  // namespace

void ChildStateChanged(Window& w) {
    if (w.builtin == Builtin::Static || w.builtin == Builtin::Button || w.builtin == Builtin::Edit) {
        backend::ChildChanged(w.hwnd);
    }
}

void SetTextOf(Window& w, const std::string& text) {
    w.ctl.text = text;
    // A new text puts the caret at its end, so that typing goes on from there.
    int length = static_cast<int>(text.size());
    w.ctl.selStart = w.ctl.selEnd = length;
    ChildStateChanged(w);
}

LRESULT ControlProc(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    backend::ChildWindow& c = w.ctl;
    switch (message) {
    case BM_GETCHECK:
        return IsCheckable(w) && c.checked ? 1 : 0;
    case BM_SETCHECK:
        if (IsCheckable(w)) {
            // Sets this button alone: unlike a click, it leaves the rest of a radio group as it
            // is, so a program that checks one must clear the others.
            c.checked = wParam != 0;
            ChildStateChanged(w);
        }
        return 0;
    case EM_LIMITTEXT:
        if (w.builtin != Builtin::Edit) return 0;
        // Zero restores the default, and the cap keeps the cast to int from turning negative. Text
        // already longer than the new limit is not cut.
        c.limit = wParam == 0 ? DEFAULT_EDIT_LIMIT : static_cast<int>(std::min<WPARAM>(wParam, INT_MAX));
        ChildStateChanged(w);
        return 0;
    case EM_SETSEL: {
        if (w.builtin != Builtin::Edit) return FALSE;
        // The low word is the start and the high word the end, both signed: lParam 0xFFFF0000
        // gives 0 and -1, which selects the whole text.
        c.selStart = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
        c.selEnd = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)));
        if (c.selEnd < 0) c.selEnd = static_cast<int>(c.text.size());  // -1: to the end
        ClampSelection(c);
        ChildStateChanged(w);
        return TRUE;
    }
    default:
        return 0;
    }
}

void ClickControl(Window& control) {
    backend::ChildWindow& c = control.ctl;
    if (c.kind == backend::ChildKind::CheckBox) {
        c.checked = !c.checked;
        ChildStateChanged(control);
    } else if (c.kind == backend::ChildKind::RadioButton) {
        if (!c.checked) {
            c.checked = true;
            ChildStateChanged(control);
        }
        // Runs even if the button was already checked, since BM_SETCHECK can leave two of a group
        // checked.
        ClearRestOfGroup(control);
    }
}

// Finds the longest cut of at most `bytes` bytes that splits no UTF-8 character. For the bytes 61
// C3 A9 and a cut at 2, A9 is a continuation, so start steps back to C3 at 1; its length 2 reaches
// past the cut, and the answer is 1.
std::size_t WholeCharacters(const std::string& text, std::size_t bytes) {
    if (bytes >= text.size()) return text.size();
    auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    // The character the cut falls in starts at most three bytes back; stray bytes are no
    // character, and a cut falls between them as between any other bytes.
    std::size_t start = bytes;
    while (start > 0 && bytes - start < 3 && continuation(start)) --start;
    unsigned char lead = static_cast<unsigned char>(text[start]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return start < bytes && start + length > bytes ? start : bytes;
}

HWND NextInRadioGroup(const Window& control, bool forward) {
    GroupPlace place;
    if (!IsRadio(&control) || !FindGroupPlace(control, &place)) return nullptr;
    const std::size_t count = place.end - place.first;
    for (std::size_t step = 1; step < count; ++step) {
        // Going back is written as count - step forward, which keeps the unsigned sum from
        // dropping below zero: in a group of 3 at offset 0, one step back is (0 + 2) % 3 = 2. As
        // step stays below count, the control itself is never returned.
        std::size_t offset = (place.index - place.first + (forward ? step : count - step)) % count;
        Window* c = FindWindowRecord((*place.list)[place.first + offset]);
        if (IsRadio(c) && TakesFocus(c)) return c->hwnd;
    }
    return nullptr;
}

HWND NextTabStop(const Window& dialog, HWND from, bool forward) {
    const std::vector<HWND>& list = dialog.children;
    const std::size_t count = list.size();
    if (count == 0) return nullptr;
    Window* current = FindWindowRecord(from);
    auto at = std::find(list.begin(), list.end(), from);
    // From the dialog itself (nothing focused), the first stop forward, the last one back.
    std::size_t index = at == list.end() ? (forward ? count - 1 : 0) : static_cast<std::size_t>(at - list.begin());
    // Runs up to count itself, so the starting control is tried last and a lone tab stop finds
    // itself again. A radio button does not, because the group test below skips it.
    for (std::size_t step = 1; step <= count; ++step) {
        std::size_t i = (index + (forward ? step : count - step)) % count;
        Window* c = FindWindowRecord(list[i]);
        if (!c || !(c->style & WS_TABSTOP) || !TakesFocus(c)) continue;
        // A group of radio buttons is one stop: leaving it skips its other buttons, and
        // coming into it lands on the button that is checked.
        if (current && SameRadioGroup(*current, *c)) continue;
        if (IsRadio(c) && !c->ctl.checked) {
            GroupPlace place;
            if (FindGroupPlace(*c, &place)) {
                for (std::size_t g = place.first; g < place.end; ++g) {
                    Window* r = FindWindowRecord((*place.list)[g]);
                    if (IsRadio(r) && r->ctl.checked && TakesFocus(r)) return r->hwnd;
                }
            }
        }
        // Also reached for an unchecked radio button when no checked one in its group can take the
        // focus.
        return c->hwnd;
    }
    return nullptr;
}

int CommandForEnter(Window& dialog) {
    // A focused push button of this dialog wins over the default button; focus in another dialog
    // does not count.
    Window* focused = FindWindowRecord(focusWindow);
    if (focused && focused->parent == dialog.hwnd && IsPushButton(*focused)) return focused->ctl.id;
    for (HWND child : dialog.children) {
        Window* c = FindWindowRecord(child);
        if (c && c->ctl.kind == backend::ChildKind::DefaultPushButton) return c->ctl.id;
    }
    return IDOK;
}

// Works on a copy and leaves the edit unchanged; the caller gets the new text and caret. With
// "abcd", selection [1, 3), limit 5 and "xyzw" typed, the erase leaves "ad", room is 3, "xyz" is
// accepted, and the result is "axyzd" with the caret at 4.
std::string TypedText(const Window& edit, const std::string& typed, int* caret) {
    backend::ChildWindow c = edit.ctl;
    ClampSelection(c);
    std::string text = c.text;
    text.erase(static_cast<std::size_t>(c.selStart), static_cast<std::size_t>(c.selEnd - c.selStart));
    // Measured after the selection is gone, so a full field can still have text replaced. The max
    // covers a text that is already over its limit.
    int room = std::max(0, c.limit - static_cast<int>(text.size()));
    std::string accepted = typed.substr(0, WholeCharacters(typed, static_cast<std::size_t>(room)));
    text.insert(static_cast<std::size_t>(c.selStart), accepted);
    if (caret) *caret = c.selStart + static_cast<int>(accepted.size());
    return text;
}

HWND FocusedWindow() {
    return FindWindowRecord(focusWindow) ? focusWindow : nullptr;
}

// Only stores the handle, without calling the backend as SetFocus does for a child.
void RecordFocus(HWND hwnd) {
    focusWindow = hwnd;
}

void ForgetFocus(HWND hwnd) {
    // Compared first, so that forgetting one window does not take the focus from another.
    if (focusWindow == hwnd) focusWindow = nullptr;
}

HWND SetFocus(HWND hwnd) {
    HWND previous = FocusedWindow();
    if (!hwnd) {
        focusWindow = nullptr;
        return previous;
    }
    Window* w = FindWindowRecord(hwnd);
    // An unknown handle leaves the focus where it was.
    if (!w) return nullptr;
    // Stored before the backend is called, so that GetFocus already gives the new control during
    // that call.
    focusWindow = hwnd;
    if (!w->IsTopLevel()) backend::FocusChild(hwnd);
    return previous;
}

HWND GetFocus() {
    return FocusedWindow();
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* d = FindWindowRecord(dialog);
    if (!d || !d->IsTopLevel()) return nullptr;
    for (HWND child : d->children) {
        Window* c = FindWindowRecord(child);
        // With duplicate ids the first child in list order wins.
        if (c && c->ctl.id == id) return child;
    }
    return nullptr;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SetWindowText(item, text);
    return TRUE;
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // Leaves an empty string rather than old buffer contents when there is no such control.
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(item, buffer, size);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control gives 0, which the caller cannot tell from a control that answers 0.
    if (!item) return 0;
    return SendMessage(item, message, wParam, lParam);
}

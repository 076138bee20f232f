// Window classes and windows: registration, creation with WM_CREATE, showing with the first
// WM_SIZE, destruction with WM_DESTROY (children and owned dialogs first).
#include "platform/core.h"

#include <algorithm>

namespace {

// Owns the window records and the registered classes, and runs a window's life from creation to
// destruction. Creation fills in a record, puts it in the table and only then sends messages, so
// that the window's procedure can already use the handle. The procedure may destroy the window
// during any such message; code here therefore keeps the handle and looks the record up again
// after each send that it still needs the record for. Destruction works from the outside in: owned
// windows, then the window's own WM_DESTROY, then its children, and the record last.
struct WindowTable {
    std::map<std::uintptr_t, std::unique_ptr<Window>> windows;  // by handle: creation order
    std::vector<WindowClass> classes;
    ATOM nextAtom = 0xC000;
};
// The records are held by pointer, so a Window stays at the same address while others come and go,
// until its own entry is erased.
WindowTable windowTable;

// A window created with CW_USEDEFAULT for its size gets this.
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 480;

std::uintptr_t Key(HWND hwnd) {
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

// The result points into the class vector, and a later RegisterClass may move its elements.
// Callers copy what they need before any message is sent.
const WindowClass* FindClass(const std::string& name) {
    for (const WindowClass& c : windowTable.classes) {
        if (SameName(c.name, name)) return &c;
    }
    return nullptr;
}

Builtin BuiltinFor(const std::string& name) {
    if (SameName(name, "STATIC")) return Builtin::Static;
    if (SameName(name, "BUTTON")) return Builtin::Button;
    if (SameName(name, "EDIT")) return Builtin::Edit;
    return Builtin::None;
}

// The low four bits of the style select the variety, so flags such as WS_VISIBLE have to be masked
// off first. A button style not listed becomes a plain push button.
backend::ChildKind KindFor(Builtin builtin, DWORD style) {
    switch (builtin) {
    case Builtin::Static:
        return (style & 0xF) == SS_ICON ? backend::ChildKind::Icon : backend::ChildKind::Text;
    case Builtin::Edit:
        return backend::ChildKind::Edit;
    case Builtin::Button:
        switch (style & 0xF) {
        case BS_DEFPUSHBUTTON: return backend::ChildKind::DefaultPushButton;
        case BS_AUTOCHECKBOX: return backend::ChildKind::CheckBox;
        case BS_AUTORADIOBUTTON: return backend::ChildKind::RadioButton;
        case BS_GROUPBOX: return backend::ChildKind::GroupBox;
        default: return backend::ChildKind::PushButton;
        }
    default:
        return backend::ChildKind::Text;
    }
}

backend::Align AlignFor(Builtin builtin, DWORD style) {
    if (builtin != Builtin::Static) return backend::Align::Left;
    switch (style & 0xF) {
    case SS_CENTER: return backend::Align::Centre;
    case SS_RIGHT: return backend::Align::Right;
    default: return backend::Align::Left;
    }
}

HWND CreateChildWindow(Builtin builtin, const std::string& className, const char* text, DWORD style,
                       int x, int y, int width, int height, Window& parent, HMENU menu) {
    auto rec = std::make_unique<Window>();
    Window& w = *rec;
    w.hwnd = NewHandle<HWND>();
    w.parent = parent.hwnd;
    w.builtin = builtin;
    w.style = style;
    if (builtin == Builtin::None) {
        const WindowClass* wc = FindClass(className);
        // Neither the parent nor the table knows the record yet, so dropping it here leaves
        // nothing to undo.
        if (!wc) return nullptr;
        w.proc = wc->proc;
        w.classStyle = wc->style;
        w.background = wc->background;
    }
    w.visible = (style & WS_VISIBLE) != 0;
    backend::ChildWindow& c = w.ctl;
    c.hwnd = w.hwnd;
    c.parent = parent.hwnd;
    // For a child window the menu argument carries the control's id.
    c.id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
    c.kind = KindFor(builtin, style);
    c.align = AlignFor(builtin, style);
    c.border = (style & WS_BORDER) != 0;
    c.autoHScroll = builtin == Builtin::Edit && (style & ES_AUTOHSCROLL) != 0;
    if (x == CW_USEDEFAULT) x = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (width == CW_USEDEFAULT) width = 0;
    if (height == CW_USEDEFAULT) height = 0;
    c.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    c.text = text ? text : "";
    c.visible = w.visible;
    if (c.kind == backend::ChildKind::Icon) {
        const BinaryResource* icon = FindBinary(ResourceKind::ICON, c.text.c_str());
        if (icon) {
            c.iconData = icon->data;
            c.iconSize = icon->size;
        }
    }
    // An empty selection after the last character: the text "abc" gives 3 and 3.
    c.selStart = c.selEnd = static_cast<int>(c.text.size());

    HWND hwnd = w.hwnd;
    parent.children.push_back(hwnd);
    windowTable.windows[Key(hwnd)] = std::move(rec);
    if (builtin != Builtin::None) {
        backend::CreateChild(&FindWindowRecord(hwnd)->ctl);
        return hwnd;
    }
    LRESULT created = SendMessage(hwnd, WM_CREATE, 0, 0);
    if (!FindWindowRecord(hwnd)) return nullptr;
    if (created == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

// Asks the window's procedure for the smallest size the person may give it, as a sizing
// frame is made. The answer is a whole window; what it leaves for the client area is kept,
// so the frame the answer was worked out with cancels whatever it is.
void AskMinimumSize(HWND hwnd) {
    const DWORD smallest = static_cast<DWORD>(SendMessage(hwnd, WM_GETMINMAXINFO, 0, 0));
    Window* w = FindWindowRecord(hwnd);
    // Zero means the procedure states no minimum, and the stored values stay as they are.
    if (!w || smallest == 0) return;
    backend::Margins m = FrameOf(*w);
    // The low word is the width and the high word the height. An answer of 300 x 200 with margins
    // of 4 left, right and below and 40 above leaves 292 x 156.
    w->top.minClientWidth = std::max(0, LOWORD(smallest) - m.left - m.right);
    w->top.minClientHeight = std::max(0, HIWORD(smallest) - m.top - m.bottom);
}

}  // namespace

COLORREF BackgroundColour(const Window& w) {
    Brush* b = FindBrush(w.background);
    return b ? b->color : RGB(255, 255, 255);
}

// Gives null for a null handle and for a window already erased, which is how callers find out that
// a message destroyed their window.
Window* FindWindowRecord(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = windowTable.windows.find(Key(hwnd));
    return it == windowTable.windows.end() ? nullptr : it->second.get();
}

int LiveWindowCount() {
    return static_cast<int>(windowTable.windows.size());
}

// The handles are copied out, so a caller can create or destroy windows while going through them.
std::vector<HWND> TopLevelWindowsInOrder() {
    std::vector<HWND> out;
    for (const auto& [key, w] : windowTable.windows) {
        if (w->IsTopLevel()) out.push_back(w->hwnd);
    }
    return out;
}

// Returns 0 for a missing name or procedure, a name already registered, or the name of a built-in
// control. The atom counter is raised before use, so the first class gets 0xC001.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    std::string name = wc->lpszClassName;
    if (name.empty() || FindClass(name) || BuiltinFor(name) != Builtin::None) return 0;
    WindowClass c;
    c.name = name;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.background = wc->hbrBackground;
    c.cursor = wc->hCursor;
    c.icon = wc->hIcon;
    c.menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
    c.atom = ++windowTable.nextAtom;
    windowTable.classes.push_back(c);
    return c.atom;
}

// Windows that exist keep working, since they hold their own copies of the procedure, style and
// background. The atom counter is not put back, so old atoms are not handed out again.
void ClearWindowClasses() {
    windowTable.classes.clear();
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE, void*) {
    if (!className) return nullptr;
    std::string name = className;
    Builtin builtin = BuiltinFor(name);
    Window* parentRec = parent ? FindWindowRecord(parent) : nullptr;
    if (parent && !parentRec) return nullptr;

    if (style & WS_CHILD) {
        // Children sit directly in a top-level window: the status line, dialog controls.
        if (!parentRec || !parentRec->IsTopLevel()) return nullptr;
        return CreateChildWindow(builtin, name, windowName, style, x, y, width, height, *parentRec,
                                 menu);
    }
    if (builtin != Builtin::None) return nullptr;  // controls live only inside a window
    const WindowClass* wc = FindClass(name);
    if (!wc) return nullptr;

    auto rec = std::make_unique<Window>();
    Window& w = *rec;
    w.hwnd = NewHandle<HWND>();
    // Without WS_CHILD the parent argument names an owner: the window is not in the owner's child
    // list, but DestroyWindow takes it down first.
    w.owner = parent;
    w.proc = wc->proc;
    w.classStyle = wc->style;
    w.background = wc->background;
    w.style = style;
    if (!wc->menuName.empty()) {
        if (const MenuTemplate* t = FindMenuTemplate(wc->menuName.c_str())) {
            w.menuItems = BuildMenu(*t);
            w.menu = NewMenuHandle(w.hwnd);
        }
    }
    if (x == CW_USEDEFAULT) x = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (width == CW_USEDEFAULT) width = DEFAULT_WIDTH;
    if (height == CW_USEDEFAULT) height = DEFAULT_HEIGHT;
    width = std::max(0, width);
    height = std::max(0, height);
    // The menu has to be built by now, because FrameOf adds the menu bar's height only when there
    // are items. With margins of 4 left, right and below and 44 above, the default 640 x 480
    // leaves a client area of 632 x 432.
    backend::Margins m = FrameOf(w);
    int clientWidth = std::max(0, width - m.left - m.right);
    int clientHeight = std::max(0, height - m.top - m.bottom);

    w.backing = Pixels(clientWidth, clientHeight);
    w.backing.fill(ToPixel(BackgroundColour(w)));
    w.invalid.Add(RECT{0, 0, clientWidth, clientHeight});
    w.erasePending = true;

    backend::TopLevelWindow& t = w.top;
    t.hwnd = w.hwnd;
    t.owner = parent;
    t.style = style;
    t.title = windowName ? windowName : "";
    t.frame = RECT{x, y, x + width, y + height};
    t.clientWidth = clientWidth;
    t.clientHeight = clientHeight;
    // These pointers into the record stay good when rec is moved into the table, since only the
    // ownership moves.
    t.menu = w.menuItems.empty() ? nullptr : &w.menuItems;
    t.backing = &w.backing;
    if (const BinaryResource* icon = IconResource(wc->icon)) {
        t.iconData = icon->data;
        t.iconSize = icon->size;
    }

    HWND hwnd = w.hwnd;
    windowTable.windows[Key(hwnd)] = std::move(rec);
    // WM_GETMINMAXINFO reaches the procedure before WM_CREATE, so it must not rely on anything set
    // up there.
    if (style & WS_THICKFRAME) AskMinimumSize(hwnd);
    if (!FindWindowRecord(hwnd)) return nullptr;
    backend::CreateNativeWindow(&FindWindowRecord(hwnd)->top);

    LRESULT created = SendMessage(hwnd, WM_CREATE, 0, 0);
    if (!FindWindowRecord(hwnd)) return nullptr;
    // A procedure refuses the window by answering -1; it still gets WM_DESTROY through the normal
    // path.
    if (created == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// Registers a dialog window made by the dialog manager (dialogs.cpp builds its controls).
HWND CreateDialogWindow(const DialogTemplate& t, HWND owner, DLGPROC proc, int clientWidth,
                        int clientHeight, int x, int y) {
    auto rec = std::make_unique<Window>();
    Window& w = *rec;
    w.hwnd = NewHandle<HWND>();
    w.owner = owner;
    w.builtin = Builtin::Dialog;
    w.style = t.style;
    w.dlg.templateName = t.name ? t.name : "";
    w.dlg.proc = proc;
    w.sizeSent = true;  // a dialog gets no first WM_SIZE
    backend::Margins m = FrameOf(w);
    backend::TopLevelWindow& top = w.top;
    top.hwnd = w.hwnd;
    top.owner = owner;
    top.dialog = true;
    top.style = t.style;
    top.title = t.caption ? t.caption : "";
    // Worked the other way round from CreateWindow: the client size is given and the frame grows
    // around it. A 200 x 100 client with margins of 3 left, right and below and 22 above makes a
    // 206 x 125 frame.
    top.frame = RECT{x, y, x + clientWidth + m.left + m.right, y + clientHeight + m.top + m.bottom};
    top.clientWidth = clientWidth;
    top.clientHeight = clientHeight;
    top.fontName = t.fontName ? t.fontName : "";
    top.pointSize = t.pointSize;
    HWND hwnd = w.hwnd;
    windowTable.windows[Key(hwnd)] = std::move(rec);
    backend::CreateNativeWindow(&FindWindowRecord(hwnd)->top);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    // The flag stops a second pass when a WM_DESTROY handler calls DestroyWindow on the same
    // window.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    if (w->IsDialog()) w->dlg.ended = true;

    // Windows owned by this one (its dialogs) go first, as they cannot outlive it.
    std::vector<HWND> owned;
    // Collected first, because each nested DestroyWindow erases from the map being walked.
    for (const auto& [key, other] : windowTable.windows) {
        if (other->owner == hwnd && other->IsTopLevel()) owned.push_back(other->hwnd);
    }
    for (HWND o : owned) DestroyWindow(o);

    w = FindWindowRecord(hwnd);
    if (!w) return TRUE;
    if (w->IsTopLevel() && w->visible) backend::ShowNativeWindow(hwnd, false);
    w->visible = false;
    SendMessage(hwnd, WM_DESTROY, 0, 0);

    w = FindWindowRecord(hwnd);
    if (!w) return TRUE;
    // A copy, since a WM_DESTROY handler that destroys a child itself changes the window's own
    // list. Such a child is then not found and is skipped.
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        Window* c = FindWindowRecord(child);
        if (!c) continue;
        if (c->builtin == Builtin::None) SendMessage(child, WM_DESTROY, 0, 0);
        backend::DestroyChild(child);
        ForgetFocus(child);
        ReleaseDcsOf(child);
        DropMessagesFor(child);
        windowTable.windows.erase(Key(child));
    }

    w = FindWindowRecord(hwnd);
    if (!w) return TRUE;
    if (w->IsTopLevel()) {
        backend::DestroyNativeWindow(hwnd);
    } else if (Window* p = FindWindowRecord(w->parent)) {
        backend::DestroyChild(hwnd);
        // Takes a child destroyed on its own out of its parent's list, which would otherwise keep
        // a dead handle.
        p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd),
                          p->children.end());
    }
    if (w->menu) ForgetMenu(w->menu);
    ForgetFocus(hwnd);
    ReleaseDcsOf(hwnd);
    DropMessagesFor(hwnd);
    windowTable.windows.erase(Key(hwnd));
    return TRUE;
}

void DestroyAllWindows() {
    while (!windowTable.windows.empty()) {
        // The search starts afresh each round because one DestroyWindow can remove many entries.
        // Top-level windows go first and take their children along.
        HWND first = nullptr;
        for (const auto& [key, w] : windowTable.windows) {
            if (w->IsTopLevel()) {
                first = w->hwnd;
                break;
            }
        }
        if (!first) first = windowTable.windows.begin()->second->hwnd;
        // DestroyWindow refuses a window that is already being destroyed, as when this runs inside
        // a WM_DESTROY handler. Erasing the entry directly keeps the loop from running for ever.
        if (!DestroyWindow(first)) windowTable.windows.erase(Key(first));
    }
}

BOOL IsWindow(HWND hwnd) {
    return FindWindowRecord(hwnd) != nullptr;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    bool wasVisible = w->visible;
    if (showCommand == SW_HIDE) {
        if (!wasVisible) return FALSE;
        w->visible = false;
        if (w->IsTopLevel()) {
            backend::ShowNativeWindow(hwnd, false);
        } else {
            w->ctl.visible = false;
            ChildStateChanged(*w);
        }
        return TRUE;
    }
    if (w->IsTopLevel() && !w->sizeSent) {
        // Set before sending, so that a nested ShowWindow doesn't repeat the first WM_SIZE. The
        // window is still marked hidden while that message is handled.
        w->sizeSent = true;
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(w->top.clientWidth, w->top.clientHeight));
        w = FindWindowRecord(hwnd);
        if (!w) return FALSE;
    }
    if (!wasVisible) {
        w->visible = true;
        if (w->IsTopLevel()) {
            if (!w->IsDialog()) {
                w->invalid.Add(RECT{0, 0, w->top.clientWidth, w->top.clientHeight});
                w->erasePending = true;
            }
            backend::ShowNativeWindow(hwnd, true);
        } else {
            w->ctl.visible = true;
            ChildStateChanged(*w);
        }
    }
    // Reports whether the window was visible before the call, not whether the call worked.
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->visible) return FALSE;
    if (w->IsTopLevel()) return TRUE;
    // Hiding a parent leaves its children's own flags alone, so both have to be checked.
    Window* p = FindWindowRecord(w->parent);
    return p && p->visible ? TRUE : FALSE;
}

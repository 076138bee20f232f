// Modal dialogs from templates in dialog units: built, given WM_INITDIALOG, run until
// EndDialog, with their owner taking no input meanwhile.
#include "platform/core.h"

#include <cstdint>

namespace {

std::map<DLGPROC, int> procInstances;

int MulDiv(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

bool DialogEnded(HWND dialog) {
    Window* w = FindWindowRecord(dialog);
    return !w || w->dlg.ended;
}

}  // namespace

DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE) {
    if (proc) ++procInstances[proc];
    return proc;
}

void FreeProcInstance(DLGPROC proc) {
    auto it = procInstances.find(proc);
    if (it == procInstances.end()) return;
    if (--it->second <= 0) procInstances.erase(it);
}

int LiveProcInstanceCount() {
    int n = 0;
    for (const auto& [proc, count] : procInstances) n += count;
    return n;
}

int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    if (!backend::DialogsAvailable()) return -1;
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t || !proc) return -1;
    Window* ownerRec = owner ? FindWindowRecord(owner) : nullptr;
    if (owner && !ownerRec) return -1;

    int baseX = 0;
    int baseY = 0;
    backend::DialogBaseUnits(t->fontName ? t->fontName : "", t->pointSize, &baseX, &baseY);
    auto px = [&](int du) { return MulDiv(du, baseX, 4); };
    auto py = [&](int du) { return MulDiv(du, baseY, 8); };

    // The template's place is taken from the owner's client area.
    int originX = 0;
    int originY = 0;
    if (ownerRec && ownerRec->IsTopLevel()) {
        backend::Margins m = FrameOf(*ownerRec);
        originX = ownerRec->top.frame.left + m.left;
        originY = ownerRec->top.frame.top + m.top;
    }
    HWND dialog = CreateDialogWindow(*t, owner, proc, px(t->width), py(t->height),
                                     originX + px(t->x), originY + py(t->y));
    for (std::size_t i = 0; i < t->count; ++i) {
        const DialogItemTemplate& item = t->items[i];
        CreateWindow(item.className, item.text, item.style | WS_CHILD | WS_VISIBLE, px(item.x),
                     py(item.y), px(item.width), py(item.height), dialog,
                     reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), nullptr, nullptr);
    }

    HWND previousFocus = FocusedWindow();
    HWND firstStop = nullptr;
    for (HWND child : FindWindowRecord(dialog)->children) {
        Window* c = FindWindowRecord(child);
        if (c && (c->style & WS_TABSTOP)) {
            firstStop = child;
            break;
        }
    }
    AddInputBlocker(owner, +1);

    // wParam would name the control that gets the focus; a handle does not fit in it here.
    if (SendMessage(dialog, WM_INITDIALOG, 0, param) && IsWindow(dialog) && firstStop) {
        SetFocus(firstStop);
    }
    if (IsWindow(dialog) && !DialogEnded(dialog)) ShowWindow(dialog, SW_SHOW);

    if (!DialogEnded(dialog)) {
        FlushChanges();
        backend::DialogOpened(dialog, t->name ? t->name : "");
        // The quit request ends the dialog as it is (DialogBox gives 0). A loop that ran dry
        // with the dialog still up had no person behind the window system: the dialog is
        // closed from its title bar, as a player would.
        if (DialogEnded(dialog) || RunModalLoop(DialogEnded, dialog)) {
            if (!DialogEnded(dialog)) CloseFromTitleBarNow(dialog);
            // A procedure that ignores its close box would keep the program waiting for ever.
            if (Window* w = FindWindowRecord(dialog); w && !w->dlg.ended) {
                w->dlg.ended = true;
                w->dlg.result = IDCANCEL;
            }
        }
    }

    int result = 0;
    if (Window* w = FindWindowRecord(dialog)) {
        result = w->dlg.ended ? w->dlg.result : 0;
        DestroyWindow(dialog);
    }
    AddInputBlocker(owner, -1);
    if (previousFocus && IsWindow(previousFocus)) {
        SetFocus(previousFocus);
    } else if (owner && IsWindow(owner)) {
        SetFocus(owner);
    }
    return result;
}

BOOL EndDialog(HWND dialog, int result) {
    Window* w = FindWindowRecord(dialog);
    if (!w || !w->IsDialog()) return FALSE;
    w->dlg.ended = true;
    w->dlg.result = result;
    // It goes from the screen at once; the window itself goes when DialogBox returns.
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

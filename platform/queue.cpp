// The one message queue: posted messages in order, sent ones at once, WM_PAINT only when
// nothing else waits, the quit request once the posted messages are gone.
#include "platform/core.h"

#include <map>

namespace {

struct MessageQueue {
    std::deque<MSG> posted;
    bool quitRequested = false;
    int quitCode = 0;
};
MessageQueue messageQueue;

// Open modal dialogs and message boxes per window they are modal over.
std::map<HWND, int> inputBlockers;

// A runaway poster must not eat all memory; the classic queue was far smaller than this.
constexpr std::size_t MAX_POSTED = 1u << 20;

LRESULT Deliver(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->hwnd;
    switch (w->builtin) {
    case Builtin::Dialog:
        if (w->dlg.proc) return w->dlg.proc(hwnd, message, wParam, lParam);
        return 0;
    case Builtin::Static:
    case Builtin::Button:
    case Builtin::Edit:
        return ControlProc(*w, message, wParam, lParam);
    case Builtin::None:
        break;
    }
    if (w->proc) return w->proc(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !FindWindowRecord(hwnd)) return FALSE;
    if (messageQueue.posted.size() >= MAX_POSTED) return FALSE;
    messageQueue.posted.push_back(MSG{hwnd, message, wParam, lParam, ClockNow(), POINT{0, 0}});
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) return 0;
    return Deliver(w, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    messageQueue.quitRequested = true;
    messageQueue.quitCode = exitCode;
}

bool TakeNextMessage(MSG* msg) {
    if (!messageQueue.posted.empty()) {
        *msg = messageQueue.posted.front();
        messageQueue.posted.pop_front();
        return true;
    }
    if (messageQueue.quitRequested) {
        messageQueue.quitRequested = false;
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(messageQueue.quitCode), 0, ClockNow(),
                   POINT{0, 0}};
        return true;
    }
    for (HWND hwnd : TopLevelWindowsInOrder()) {
        Window* w = FindWindowRecord(hwnd);
        if (w && w->visible && !w->invalid.Empty()) {
            *msg = MSG{hwnd, WM_PAINT, 0, 0, ClockNow(), POINT{0, 0}};
            return true;
        }
    }
    return false;
}

void DropMessagesFor(HWND hwnd) {
    std::deque<MSG> kept;
    for (const MSG& m : messageQueue.posted) {
        if (m.hwnd != hwnd) kept.push_back(m);
    }
    messageQueue.posted.swap(kept);
}

void ClearQueue() {
    messageQueue = MessageQueue{};
    inputBlockers.clear();
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    if (!msg) return -1;
    for (;;) {
        if (TakeNextMessage(msg)) return msg->message != WM_QUIT;
        FlushChanges();
        if (!backend::WaitForEvents()) {
            // No person will ever come (no window system, or a headless one): rather than
            // wait for ever, the loop ends as if the program had quit.
            if (TakeNextMessage(msg)) return msg->message != WM_QUIT;
            *msg = MSG{nullptr, WM_QUIT, 0, 0, ClockNow(), POINT{0, 0}};
            return FALSE;
        }
    }
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;  // no keyboard messages reach the program's windows
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    Window* w = FindWindowRecord(msg->hwnd);
    if (!w) return 0;
    LRESULT result = Deliver(w, msg->message, msg->wParam, msg->lParam);
    FlushChanges();
    return result;
}

bool RunModalLoop(bool (*done)(HWND), HWND subject) {
    MSG m;
    while (!done(subject)) {
        if (TakeNextMessage(&m)) {
            if (m.message == WM_QUIT) {
                // The quit request ends the dialog and is left for the main loop.
                PostQuitMessage(static_cast<int>(m.wParam));
                return false;
            }
            DispatchMessage(&m);
            continue;
        }
        FlushChanges();
        if (!backend::WaitForEvents()) break;  // nothing can come: the caller closes the dialog
    }
    return true;
}

void MarkDirty(Window& w, const RECT& r) {
    if (RectEmpty(r)) return;
    for (const RECT& piece : w.dirty) {
        if (RectContains(piece, r)) return;
    }
    w.dirty.push_back(r);
    if (w.dirty.size() > 32) {
        Region all;
        all.rects = w.dirty;
        w.dirty.assign(1, all.Bounds());
    }
}

// No message is handled while the program sleeps; the backend shows what was drawn first.
void Sleep(DWORD milliseconds) {
    backend::Sleep(milliseconds);
}

void FlushChanges() {
    for (HWND hwnd : TopLevelWindowsInOrder()) {
        Window* w = FindWindowRecord(hwnd);
        if (!w || w->dirty.empty()) continue;
        std::vector<RECT> rects;
        rects.swap(w->dirty);
        backend::ShowChanges(hwnd, rects.data(), static_cast<int>(rects.size()));
    }
}

int InputBlockers(HWND topLevel) {
    auto it = inputBlockers.find(topLevel);
    return it == inputBlockers.end() ? 0 : it->second;
}

void AddInputBlocker(HWND topLevel, int delta) {
    if (!topLevel) return;
    int& count = inputBlockers[topLevel];
    count += delta;
    if (count <= 0) inputBlockers.erase(topLevel);
}

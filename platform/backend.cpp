// The windows' side of the seam: every call goes to the registered backend's entry, and
// does the plain thing of its own when there is none (no window system: nothing is shown).
// The entries that files, memory and the clock use are in backend_system.cpp.
#include "platform/core.h"

#include <chrono>
#include <thread>

namespace backend {

// Looks its entry up afresh at each call and keeps no pointer in between, so callers need not know
// whether a backend is present. Most calls that return nothing then simply return, and those with
// a result answer a fixed default. Sleep is the exception with work of its own: it goes through
// FlushChanges and PresentNow before it blocks the thread.
void Start(int* argc, char** argv) {
    if (auto f = Get(&Table::Start)) f(argc, argv);
}

bool Started() {
    auto f = Get(&Table::Started);
    return f && f();
}

bool WaitForEvents() {
    auto f = Get(&Table::WaitForEvents);
    // False without an entry tells a waiting loop that nothing can ever come; true would make it
    // spin.
    return f && f();
}

void ProcessPendingEvents() {
    if (auto f = Get(&Table::ProcessPendingEvents)) f();
}

void Sleep(DWORD milliseconds) {
    // A backend's Sleep takes over the whole job: the flush, the presenting and the wait below are
    // all skipped.
    if (auto f = Get(&Table::Sleep)) return f(milliseconds);
    // The program handles no messages meanwhile: what it drew must be on the screen first.
    FlushChanges();
    // This looks up its own entry, so a table without Sleep but with PresentNow still gets to show
    // the changes before the thread blocks.
    PresentNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ScreenInfo ScreenMetrics() {
    auto f = Get(&Table::ScreenMetrics);
    return f ? f() : ScreenInfo{1024, 768, 20};
}

Margins FrameMargins(bool dialog, DWORD style) {
    auto f = Get(&Table::FrameMargins);
    return f ? f(dialog, style) : Margins{0, 0, 0, 0};
}

void DialogBaseUnits(const std::string& fontName, int pointSize, int* cx, int* cy) {
    // The default below writes through both pointers, so cx and cy must not be null.
    if (auto f = Get(&Table::DialogBaseUnits)) return f(fontName, pointSize, cx, cy);
    *cx = 8;
    *cy = 16;
}

void CreateNativeWindow(const TopLevelWindow* window) {
    if (auto f = Get(&Table::CreateNativeWindow)) f(window);
}

void DestroyNativeWindow(HWND hwnd) {
    if (auto f = Get(&Table::DestroyNativeWindow)) f(hwnd);
}

void ShowNativeWindow(HWND hwnd, bool visible) {
    if (auto f = Get(&Table::ShowNativeWindow)) f(hwnd, visible);
}

void PlaceNativeWindow(HWND hwnd) {
    if (auto f = Get(&Table::PlaceNativeWindow)) f(hwnd);
}

void TitleChanged(HWND hwnd) {
    if (auto f = Get(&Table::TitleChanged)) f(hwnd);
}

void MenuItemChanged(HWND hwnd, UINT id) {
    if (auto f = Get(&Table::MenuItemChanged)) f(hwnd, id);
}

void Invalidated(HWND hwnd, const RECT& rect, bool whole, bool erase) {
    if (auto f = Get(&Table::Invalidated)) f(hwnd, rect, whole, erase);
}

void ShowChanges(HWND hwnd, const RECT* rects, int count) {
    if (auto f = Get(&Table::ShowChanges)) f(hwnd, rects, count);
}

void PresentNow() {
    if (auto f = Get(&Table::PresentNow)) f();
}

bool DialogsAvailable() {
    auto f = Get(&Table::DialogsAvailable);
    // The other way round from Started and ShowHelp: a missing entry counts as yes, and only a
    // registered one can refuse.
    return !f || f();
}

void DialogOpened(HWND dialog, const std::string& templateName) {
    if (auto f = Get(&Table::DialogOpened)) f(dialog, templateName);
}

void CreateChild(const ChildWindow* child) {
    if (auto f = Get(&Table::CreateChild)) f(child);
}

void DestroyChild(HWND child) {
    if (auto f = Get(&Table::DestroyChild)) f(child);
}

void ChildChanged(HWND child) {
    if (auto f = Get(&Table::ChildChanged)) f(child);
}

void FocusChild(HWND child) {
    if (auto f = Get(&Table::FocusChild)) f(child);
}

int RunMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    auto f = Get(&Table::RunMessageBox);
    // IDOK without waiting, so a caller goes on as if the box had been read and closed.
    return f ? f(owner, text, caption, type) : IDOK;
}

void ShowCursorShape(const std::string& name) {
    if (auto f = Get(&Table::ShowCursorShape)) f(name);
}

void HelpRequested(HWND hwnd, const std::string& file, UINT command) {
    if (auto f = Get(&Table::HelpRequested)) f(hwnd, file, command);
}

bool ShowHelp(HWND over, const std::string& path) {
    auto f = Get(&Table::ShowHelp);
    return f && f(over, path);
}

void CloseHelp() {
    if (auto f = Get(&Table::CloseHelp)) f();
}

}  // namespace backend

// What tests script and observe: the fakes, dialog scripts, records, simulated input
// (through the same input path as real events), the message pump, pixels and live counts.
#include "platform/core.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Puts fakes in place of the clock, screen, folders and dialogs, and drives the core's Input
// functions as a person would. The fakes live in this one shared object, which Reset replaces
// whole, so a test calls Reset first and sets its own values afterwards. Simulated input holds a
// guard that InputAllowedNow checks, and what it posts waits until PumpMessages or another loop
// dispatches it. Results are then read from the records, the backing pixels and the live counts.
TestFakes testFakes;

namespace {

// Under tests only simulated input counts: the offscreen window system has no person
// behind it, and its own events must not change what a test sees.
int simulating = 0;

// Counts rather than sets a flag, so simulated input started from inside other simulated input
// nests: 0, 1, 2, then back to 1, and the outer call is still allowed. The destructor lowers the
// count on early returns too.
struct Simulation {
    Simulation() { ++simulating; }
    ~Simulation() { --simulating; }
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;
};

// A folder of this process's own for the fake current and configuration directories,
// removed when the process ends. The path is never destroyed, so the exit handler may read it.
const std::filesystem::path& ScratchRoot() {
    static const std::filesystem::path* root = [] {
        std::error_code ignored;
        std::filesystem::path base = std::filesystem::temp_directory_path(ignored);
        // temp_directory_path gives an empty path when it fails, since the error code overload
        // does not throw.
        if (base.empty()) base = "/tmp";
        std::string pattern = (base / "tollvane-test-XXXXXX").string();
        // mkdtemp writes the chosen letters over the X's in place, so it needs a writable buffer
        // ending in a null character.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const char* made = mkdtemp(name.data());
        auto* dir = new std::filesystem::path(made ? made : (base / "tollvane-test").string());
        static const pid_t owner = getpid();  // forked children leave it to their parent
        // atexit takes a plain function pointer, so the lambda can capture nothing; it reaches the
        // owner and the path through statics.
        std::atexit([] {
            if (getpid() != owner) return;
            std::error_code e;
            std::filesystem::remove_all(ScratchRoot(), e);
        });
        return dir;
    }();
    return *root;
}

// Empties the folder by deleting and recreating it, so files from an earlier Reset are gone though
// the path stays the same. File system errors are ignored and the path is returned regardless.
std::string FreshScratch(const char* leaf) {
    std::error_code ignored;
    std::filesystem::path dir = ScratchRoot() / leaf;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    return dir.string();
}

// Finds the windows whose backing pixels may be read: top-level ones that are not dialogs. Others
// give null, which the pixel readers turn into 0 or an empty list.
Window* BackedWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel() || w->IsDialog()) return nullptr;
    return w;
}

}  // namespace

bool InputAllowedNow() {
    return !testFakes.active || simulating > 0;
}

namespace testing_platform {

void Reset() {
    // Must come before backend::Start, as Qt picks its platform when the application object is
    // made. The last argument of 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testFakes.active = true;
    if (!backend::Started()) backend::Start(nullptr, nullptr);
    DestroyAllWindows();
    // Follows the destruction of the windows, so messages posted while they go are dropped too,
    // along with a pending quit request and the input blockers.
    ClearQueue();
    ClearWindowClasses();
    backend::CloseHelp();
    SetFocus(nullptr);
    ResetInput();
    ResetWriteFault();
    ResetCursor();

    // Built last, so records, scripts and hooks left by the old test or added during the teardown
    // above vanish with the old fakes.
    TestFakes fresh;
    fresh.active = true;
    fresh.currentDir = FreshScratch("cwd");
    fresh.configDir = FreshScratch("config");
    testFakes = std::move(fresh);
}

void SetClock(DWORD now) {
    testFakes.clock = now;
}

// Moves on from the present fake time: SetClock(1000) and then AdvanceClock(50) leave the clock at
// 1050.
void AdvanceClock(DWORD milliseconds) {
    testFakes.clock += milliseconds;
}

DWORD ClockReads() {
    return testFakes.clockReads;
}

void SetFreeMemory(DWORD bytes) {
    testFakes.freeMemory = bytes;
}

void SetScreenMetrics(int cxFullScreen, int cyFullScreen, int cyMenu) {
    testFakes.cxFullScreen = cxFullScreen;
    testFakes.cyFullScreen = cyFullScreen;
    testFakes.cyMenu = cyMenu;
}

void SetCurrentDirectory(const std::string& dir) {
    testFakes.currentDir = dir;
}

void SetConfigDirectory(const std::string& dir) {
    testFakes.configDir = dir;
}

void SetDialogScript(DialogScript script) {
    testFakes.dialogScript = std::move(script);
}

void SetDialogsFail(bool fail) {
    testFakes.dialogsFail = fail;
}

// A dialog that has been ended counts as closed even while its window record still exists.
bool IsDialogOpen(HWND dialog) {
    Window* w = FindWindowRecord(dialog);
    return w && w->IsDialog() && !w->dlg.ended;
}

void ClickButton(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return;
    Simulation s;
    core::InputButton(control);
}

void PressEnter(HWND dialog) {
    Simulation s;
    core::InputDialogKey(dialog, true);
}

void PressEscape(HWND dialog) {
    Simulation s;
    core::InputDialogKey(dialog, false);
}

namespace {

// What a key goes to: the focused control when it is one of this dialog's, else the dialog.
HWND KeyTarget(HWND dialog) {
    // With no focus, or with the focus in another window, the record is missing or has another
    // parent, and the key goes to the dialog.
    HWND focus = GetFocus();
    Window* c = FindWindowRecord(focus);
    return c && c->parent == dialog ? focus : dialog;
}

}  // namespace

void PressTab(HWND dialog, bool forward) {
    Simulation s;
    core::InputDialogMove(KeyTarget(dialog), forward ? core::DialogMove::NextTab : core::DialogMove::PreviousTab);
}

void PressArrow(HWND dialog, bool forward) {
    HWND target = KeyTarget(dialog);
    Window* c = FindWindowRecord(target);
    if (!c || c->ctl.kind != backend::ChildKind::RadioButton) return;  // the others keep their arrows
    Simulation s;
    core::InputDialogMove(target, forward ? core::DialogMove::NextInGroup : core::DialogMove::PreviousInGroup);
}

void CloseFromTitleBar(HWND dialog) {
    Simulation s;
    core::InputClose(dialog);
}

void TypeText(HWND dialog, int id, const std::string& text) {
    HWND edit = GetDlgItem(dialog, id);
    Window* w = FindWindowRecord(edit);
    if (!w || w->builtin != Builtin::Edit) return;
    Simulation s;
    // The focus moves first, as it would before real typing; then the new text goes in, and last
    // an empty selection that puts the caret where TypedText left it.
    core::InputFocus(edit);
    int caret = 0;
    std::string typed = TypedText(*w, text, &caret);
    core::InputEditText(edit, typed);
    core::InputEditSelection(edit, caret, caret);
    // Looked up again because the core may have destroyed the control while handling the text,
    // which would leave the earlier pointer dangling.
    if (Window* after = FindWindowRecord(edit)) ChildStateChanged(*after);  // shown as typed
}

// Refers to the live list, so it also shows boxes recorded later and is emptied by Reset; copy it
// to keep a snapshot.
const std::vector<MessageBoxRecord>& MessageBoxes() {
    return testFakes.messageBoxes;
}

void SetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook) {
    testFakes.messageBoxHook = std::move(hook);
}

const std::vector<InvalidateRecord>& Invalidations() {
    return testFakes.invalidations;
}

void ClearInvalidations() {
    testFakes.invalidations.clear();
}

const std::vector<HelpRecord>& HelpCalls() {
    return testFakes.helpCalls;
}

std::string CurrentCursorName() {
    return CursorName();
}

void MouseDown(HWND hwnd, int x, int y) {
    Simulation s;
    core::InputMouse(hwnd, core::MouseAction::Press, x, y, true);
}

void MouseUp(HWND hwnd, int x, int y) {
    Simulation s;
    core::InputMouse(hwnd, core::MouseAction::Release, x, y, false);
}

void MouseMove(HWND hwnd, int x, int y, bool buttonDown) {
    Simulation s;
    core::InputMouse(hwnd, core::MouseAction::Move, x, y, buttonDown);
}

void ResizeClient(HWND hwnd, int width, int height) {
    Simulation s;
    core::InputResize(hwnd, width, height);
}

void CloseWindow(HWND hwnd) {
    Simulation s;
    core::InputClose(hwnd);
}

bool ChooseMenuItem(HWND hwnd, UINT id) {
    Simulation s;
    // The guard is destroyed after the return value is worked out, so the whole call runs as
    // simulated input.
    return core::InputMenu(hwnd, id);
}

bool PumpMessages(int maxMessages, int* exitCode) {
    MSG m;
    // The limit matters because TakeNextMessage offers WM_PAINT again for as long as a visible
    // window has an invalid area; a window that never validates would otherwise keep this loop
    // going.
    for (int dispatched = 0; dispatched < maxMessages; ++dispatched) {
        if (!TakeNextMessage(&m)) {
            // An empty queue gets one chance to be refilled by the backend's waiting events before
            // pumping stops.
            backend::ProcessPendingEvents();
            if (!TakeNextMessage(&m)) break;
        }
        if (m.message == WM_QUIT) {
            // Written on a quit alone, so the caller's value stays as it was when this returns
            // true. Taking the message has already cleared the quit request.
            if (exitCode) *exitCode = static_cast<int>(m.wParam);
            return false;
        }
        DispatchMessage(&m);
    }
    FlushChanges();
    return true;
}

DWORD PixelAt(HWND hwnd, int x, int y) {
    Window* w = BackedWindow(hwnd);
    if (!w || x < 0 || y < 0 || x >= w->backing.width() || y >= w->backing.height()) return 0;
    // The mask drops the alpha byte, so 0xFF102030 reads as 0x102030. A black pixel and a point
    // outside the image both give 0.
    return w->backing.pixel(x, y) & 0x00FFFFFFu;
}

std::vector<DWORD> ClientPixels(HWND hwnd, int* width, int* height) {
    std::vector<DWORD> out;
    Window* w = BackedWindow(hwnd);
    int wd = w ? w->backing.width() : 0;
    int ht = w ? w->backing.height() : 0;
    if (width) *width = wd;
    if (height) *height = ht;
    out.reserve(static_cast<std::size_t>(wd) * static_cast<std::size_t>(ht));
    // Rows are stored top to bottom without gaps, so pixel (x, y) is at y * width + x: in an image
    // 10 wide, (3, 2) is entry 23. Reading a row as QRgb relies on the backing image having 32
    // bits per pixel.
    for (int y = 0; y < ht; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(w->backing.constScanLine(y));
        for (int x = 0; x < wd; ++x) out.push_back(row[x] & 0x00FFFFFFu);
    }
    return out;
}

DWORD BitmapPixelAt(HBITMAP bitmap, int x, int y) {
    Bitmap* b = FindBitmap(bitmap);
    if (!b || x < 0 || y < 0 || x >= b->image.width() || y >= b->image.height()) return 0;
    return b->image.pixel(x, y) & 0x00FFFFFFu;
}

// A snapshot of the counts; comparing one taken before an action with one taken after shows what
// it left alive.
LiveCounts Live() {
    LiveCounts c{};
    c.windows = LiveWindowCount();
    c.deviceContexts = LiveDcCount();
    c.bitmaps = LiveBitmapCount();
    c.brushes = LiveBrushCount();
    c.globalBlocks = LiveGlobalBlockCount();
    c.files = LiveFileCount();
    c.procInstances = LiveProcInstanceCount();
    return c;
}

void FailWritesAfter(long bytes) {
    SetWriteFault(bytes);
}

}  // namespace testing_platform

// The headless backend that tests run the layer on: no window system at all, a fake clock,
// calendar, memory, screen and folders, scripted dialogs, recorded message boxes,
// invalidations and help calls, file faults; input simulated through the core's own input
// path; the message pump, pixels and live counts. Only test programs link it.
#include "platform/core.h"
#include "platform/testing.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The frame tests see: a four-pixel border and a 20-pixel title bar on every captioned window.
constexpr backend::Margins CAPTIONED_FRAME{4, 24, 4, 4};
// Dialog base units: a dialog unit is two pixels each way.
constexpr int BASE_X = 8;
constexpr int BASE_Y = 16;

struct Fakes {
    DWORD clock = 0;
    DWORD clockReads = 0;
    std::time_t calendar = 0;
    DWORD freeMemory = 16u * 1024u * 1024u;
    int cxFullScreen = 1024;
    int cyFullScreen = 738;
    int cyMenu = 20;
    std::string currentDir;  // empty: the process's own
    std::string configDir;   // empty: the user's
    testing_platform::DialogScript dialogScript;
    bool dialogsFail = false;
    std::vector<testing_platform::MessageBoxRecord> messageBoxes;
    std::function<void(const testing_platform::MessageBoxRecord&)> messageBoxHook;
    std::vector<testing_platform::InvalidateRecord> invalidations;
    std::vector<testing_platform::HelpRecord> helpCalls;
    long writeFaultAfter = -1;  // bytes that may still be written before writes come up short
    testing_platform::ReadFault readFault;
};
Fakes fakes;

// A folder of this process's own for the fake current and configuration directories,
// removed when the process ends. The path is never destroyed, so the exit handler may read it.
const std::filesystem::path& ScratchRoot() {
    static const std::filesystem::path* root = [] {
        std::error_code ignored;
        std::filesystem::path base = std::filesystem::temp_directory_path(ignored);
        if (base.empty()) base = "/tmp";
        std::string pattern = (base / "tollvane-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const char* made = mkdtemp(name.data());
        auto* dir = new std::filesystem::path(made ? made : (base / "tollvane-test").string());
        static const pid_t owner = getpid();  // forked children leave it to their parent
        std::atexit([] {
            if (getpid() != owner) return;
            std::error_code e;
            std::filesystem::remove_all(ScratchRoot(), e);
        });
        return dir;
    }();
    return *root;
}

std::string FreshScratch(const char* leaf) {
    std::error_code ignored;
    std::filesystem::path dir = ScratchRoot() / leaf;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    return dir.string();
}

Window* BackedWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->IsTopLevel() || w->IsDialog()) return nullptr;
    return w;
}

// The backend's entries: what a window system would do, faked. What is not here (showing
// windows and controls, the cursor, the help viewer) a headless backend has nothing to do for.
const backend::Table headlessTable = {
    .Start = nullptr,
    .Started = nullptr,
    .WaitForEvents = nullptr,  // no person at the keyboard: nothing ever comes
    .ProcessPendingEvents = nullptr,
    .Clock = [](bool counted) {
        if (counted) ++fakes.clockReads;
        return fakes.clock;
    },
    .Sleep = [](DWORD milliseconds) { fakes.clock += milliseconds; },
    .Calendar = [] { return fakes.calendar; },
    .FreeMemory = [] { return fakes.freeMemory; },
    .CurrentDirectory = [] { return fakes.currentDir; },
    .ConfigDirectory = [] { return fakes.configDir; },
    // The available height holds a captioned window's title bar above the full-screen
    // client height.
    .ScreenMetrics = [] {
        return backend::ScreenInfo{fakes.cxFullScreen, fakes.cyFullScreen + CAPTIONED_FRAME.top,
                                   fakes.cyMenu};
    },
    .FrameMargins = [](bool, DWORD style) {
        return (style & (WS_CAPTION | WS_THICKFRAME)) ? CAPTIONED_FRAME : backend::Margins{0, 0, 0, 0};
    },
    .DialogBaseUnits = [](const std::string&, int, int* cx, int* cy) {
        *cx = BASE_X;
        *cy = BASE_Y;
    },
    .CreateNativeWindow = nullptr,
    .DestroyNativeWindow = nullptr,
    .ShowNativeWindow = nullptr,
    .PlaceNativeWindow = nullptr,
    .TitleChanged = nullptr,
    .MenuItemChanged = nullptr,
    .Invalidated = [](HWND hwnd, const RECT& rect, bool whole, bool erase) {
        fakes.invalidations.push_back(testing_platform::InvalidateRecord{hwnd, rect, whole, erase});
    },
    .ShowChanges = nullptr,
    .PresentNow = nullptr,
    .DialogsAvailable = [] { return !fakes.dialogsFail; },
    // The script plays the person; what it leaves open the core closes from the title bar.
    .DialogOpened = [](HWND dialog, const std::string& templateName) {
        if (!fakes.dialogScript) return;
        testing_platform::DialogScript script = fakes.dialogScript;
        script(dialog, templateName);
    },
    .CreateChild = nullptr,
    .DestroyChild = nullptr,
    .ChildChanged = nullptr,
    .FocusChild = nullptr,
    .RunMessageBox = [](HWND owner, const std::string& text, const std::string& caption, UINT type) {
        testing_platform::MessageBoxRecord record{owner, text, caption, type};
        fakes.messageBoxes.push_back(record);
        if (fakes.messageBoxHook) {
            auto hook = fakes.messageBoxHook;
            hook(record);
        }
        return IDOK;
    },
    .ShowCursorShape = nullptr,
    .HelpRequested = [](HWND hwnd, const std::string& file, UINT command) {
        fakes.helpCalls.push_back(testing_platform::HelpRecord{hwnd, file, command});
    },
    .ShowHelp = nullptr,
    .CloseHelp = nullptr,
    .WriteAllowance = [](UINT count) {
        if (fakes.writeFaultAfter < 0) return count;
        UINT allowed = static_cast<UINT>(std::min<long>(count, fakes.writeFaultAfter));
        fakes.writeFaultAfter -= allowed;
        return allowed;
    },
    .ReadResult = [](void* buffer, UINT count, UINT got) {
        return fakes.readFault ? fakes.readFault(buffer, count, got) : got;
    },
};

}  // namespace

namespace testing_platform {

void Reset() {
    backend::Register(&headlessTable);
    DestroyAllWindows();
    ClearQueue();
    ClearWindowClasses();
    SetFocus(nullptr);
    ResetInput();
    ResetCursor();

    Fakes fresh;
    fresh.currentDir = FreshScratch("cwd");
    fresh.configDir = FreshScratch("config");
    fakes = std::move(fresh);
}

void SetClock(DWORD now) {
    fakes.clock = now;
}

void AdvanceClock(DWORD milliseconds) {
    fakes.clock += milliseconds;
}

DWORD ClockReads() {
    return fakes.clockReads;
}

void SetCalendar(std::time_t seconds) {
    fakes.calendar = seconds;
}

void SetFreeMemory(DWORD bytes) {
    fakes.freeMemory = bytes;
}

void SetScreenMetrics(int cxFullScreen, int cyFullScreen, int cyMenu) {
    fakes.cxFullScreen = cxFullScreen;
    fakes.cyFullScreen = cyFullScreen;
    fakes.cyMenu = cyMenu;
}

void SetCurrentDirectory(const std::string& dir) {
    fakes.currentDir = dir;
}

void SetConfigDirectory(const std::string& dir) {
    fakes.configDir = dir;
}

void SetDialogScript(DialogScript script) {
    fakes.dialogScript = std::move(script);
}

void SetDialogsFail(bool fail) {
    fakes.dialogsFail = fail;
}

bool IsDialogOpen(HWND dialog) {
    Window* w = FindWindowRecord(dialog);
    return w && w->IsDialog() && !w->dlg.ended;
}

void ClickButton(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return;
    core::InputButton(control);
}

void PressEnter(HWND dialog) {
    core::InputDialogKey(dialog, true);
}

void PressEscape(HWND dialog) {
    core::InputDialogKey(dialog, false);
}

namespace {

// What a key goes to: the focused control when it is one of this dialog's, else the dialog.
HWND KeyTarget(HWND dialog) {
    HWND focus = GetFocus();
    Window* c = FindWindowRecord(focus);
    return c && c->parent == dialog ? focus : dialog;
}

}  // namespace

void PressTab(HWND dialog, bool forward) {
    core::InputDialogMove(KeyTarget(dialog), forward ? core::DialogMove::NextTab : core::DialogMove::PreviousTab);
}

void PressArrow(HWND dialog, bool forward) {
    HWND target = KeyTarget(dialog);
    Window* c = FindWindowRecord(target);
    if (!c || c->ctl.kind != backend::ChildKind::RadioButton) return;  // the others keep their arrows
    core::InputDialogMove(target, forward ? core::DialogMove::NextInGroup : core::DialogMove::PreviousInGroup);
}

void CloseFromTitleBar(HWND dialog) {
    core::InputClose(dialog);
}

void TypeText(HWND dialog, int id, const std::string& text) {
    HWND edit = GetDlgItem(dialog, id);
    Window* w = FindWindowRecord(edit);
    if (!w || w->builtin != Builtin::Edit) return;
    core::InputFocus(edit);
    int caret = 0;
    std::string typed = TypedText(*w, text, &caret);
    core::InputEditText(edit, typed);
    core::InputEditSelection(edit, caret, caret);
    if (Window* after = FindWindowRecord(edit)) ChildStateChanged(*after);  // shown as typed
}

const std::vector<MessageBoxRecord>& MessageBoxes() {
    return fakes.messageBoxes;
}

void SetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook) {
    fakes.messageBoxHook = std::move(hook);
}

const std::vector<InvalidateRecord>& Invalidations() {
    return fakes.invalidations;
}

void ClearInvalidations() {
    fakes.invalidations.clear();
}

const std::vector<HelpRecord>& HelpCalls() {
    return fakes.helpCalls;
}

std::string CurrentCursorName() {
    return CursorName();
}

void MouseDown(HWND hwnd, int x, int y) {
    core::InputMouse(hwnd, core::MouseAction::Press, x, y, true);
}

void MouseUp(HWND hwnd, int x, int y) {
    core::InputMouse(hwnd, core::MouseAction::Release, x, y, false);
}

void MouseMove(HWND hwnd, int x, int y, bool buttonDown) {
    core::InputMouse(hwnd, core::MouseAction::Move, x, y, buttonDown);
}

void ResizeClient(HWND hwnd, int width, int height) {
    core::InputResize(hwnd, width, height);
}

void CloseWindow(HWND hwnd) {
    core::InputClose(hwnd);
}

bool ChooseMenuItem(HWND hwnd, UINT id) {
    return core::InputMenu(hwnd, id);
}

bool PumpMessages(int maxMessages, int* exitCode) {
    MSG m;
    for (int dispatched = 0; dispatched < maxMessages; ++dispatched) {
        if (!TakeNextMessage(&m)) break;
        if (m.message == WM_QUIT) {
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
    for (int y = 0; y < ht; ++y) {
        for (int x = 0; x < wd; ++x) out.push_back(w->backing.pixel(x, y) & 0x00FFFFFFu);
    }
    return out;
}

DWORD BitmapPixelAt(HBITMAP bitmap, int x, int y) {
    Bitmap* b = FindBitmap(bitmap);
    if (!b || x < 0 || y < 0 || x >= b->image.width() || y >= b->image.height()) return 0;
    return b->image.pixel(x, y) & 0x00FFFFFFu;
}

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
    fakes.writeFaultAfter = bytes < 0 ? -1 : bytes;
}

void SetReadFault(ReadFault fault) {
    fakes.readFault = std::move(fault);
}

}  // namespace testing_platform

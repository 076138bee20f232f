// A small program on the windowing layer alone, for looking at the real windows: a menu, a
// painted table with a mark wherever it is clicked, dialogs from templates, a message box and
// the help viewer. Not a test: run it under a virtual X server and look.
#include "platform/backend.h"
#include "platform/qt/qt_backend.h"
#include "platform/platform.h"
#include "platform/resource.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Puts the layer's window, menu, dialog and drawing calls to work in one program to be tried by
// hand. main starts the Qt backend and enters WinMain, which registers the resource tables, then
// the window class that names its menu and icon from them, and runs the message loop. MainProc
// sends menu choices to Command, which opens the dialogs through RunDialog; these leave their
// answers in the shared variables and report in the status line. Presses are kept in marks, from
// which PaintTable redraws them.
constexpr UINT IDM_OPTIONS = 200, IDM_NAME = 201, IDM_ABOUTBOX = 202, IDM_MESSAGE = 203,
               IDM_GRAYED = 204, IDM_TOGGLE = 205, IDM_HELPFILE = 206, IDM_QUIT = 207,
               IDM_BUSY = 208;

// A flat list that holds a nested menu: MF_POPUP opens a popup, and the items after it belong to
// it up to the one with MF_END. On a popup itself MF_END marks the last one in the bar, as with
// "&Information". One & underlines the next letter, while && shows a single &.
const MenuItemTemplate demoMenuItems[] = {
    {MF_POPUP, 0, "&Demo"},
    {0, IDM_OPTIONS, "&Options..."},
    {0, IDM_NAME, "&File name..."},
    {0, IDM_MESSAGE, "&Message box"},
    {0, IDM_BUSY, "&Busy for three seconds"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_GRAYED, IDM_GRAYED, "&Grayed item"},
    {0, IDM_TOGGLE, "&Toggle the grayed item"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, IDM_QUIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Information"},
    {0, IDM_HELPFILE, "&Help"},
    {MF_END, IDM_ABOUTBOX, "&About Fish && Chips"},
};
const MenuTemplate demoMenus[] = {{"DemoMenu", demoMenuItems, std::size(demoMenuItems)}};

constexpr DWORD GROUP = WS_GROUP, TAB = WS_TABSTOP;
// The radio buttons must stay at 100, 101 and 102, since OptionsProc finds them as 100 plus rule.
// The first one carries GROUP and the other two do not, so the three switch as one set.
const DialogItemTemplate optionItems[] = {
    {"BUTTON", "Rules:", -1, 4, 4, 120, 54, BS_GROUPBOX | GROUP},
    {"BUTTON", "Harbour", 100, 6, 20, 90, 10, BS_AUTORADIOBUTTON | GROUP | TAB},
    {"BUTTON", "Tollvane", 101, 6, 32, 90, 10, BS_AUTORADIOBUTTON | TAB},
    {"BUTTON", "Lane && Row", 102, 6, 44, 90, 10, BS_AUTORADIOBUTTON | TAB},
    {"BUTTON", "Foundation cards movable", 106, 6, 66, 100, 12, BS_AUTOCHECKBOX | TAB},
    {"BUTTON", "&New", 103, 4, 90, 36, 14, BS_PUSHBUTTON | TAB},
    {"BUTTON", "&Restart", 104, 44, 90, 36, 14, BS_PUSHBUTTON | TAB},
    {"BUTTON", "&Cancel", 105, 84, 90, 36, 14, BS_PUSHBUTTON | TAB},
};
const DialogItemTemplate nameItems[] = {
    {"STATIC", "File Name", -1, 4, 6, 34, 10, SS_LEFT},
    {"EDIT", "", 100, 42, 4, 54, 12, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | TAB},
    {"BUTTON", "&OK", 101, 4, 42, 40, 14, BS_PUSHBUTTON | TAB},
    {"BUTTON", "&Cancel", 102, 48, 42, 40, 14, BS_PUSHBUTTON | TAB},
};
// With SS_ICON the text is not shown but names the icon resource to draw.
const DialogItemTemplate aboutItems[] = {
    {"STATIC", "demoicon", -1, 4, 4, 32, 32, SS_ICON},
    {"STATIC", "Layer demo 1.0 && more", -1, 28, 8, 132, 10, SS_LEFT | GROUP},
    {"STATIC", "A centred line of text", -1, 4, 32, 146, 10, SS_CENTER | GROUP},
    {"STATIC", "and a second one", -1, 4, 46, 146, 10, SS_CENTER | GROUP},
    {"BUTTON", "&OK", 100, 118, 60, 32, 14, BS_DEFPUSHBUTTON | TAB},
};
constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Positions and sizes are in dialog units, which scale with the font given here, so another font
// or size moves and resizes the controls too. The empty title of "NAME" is filled in by NameProc.
const DialogTemplate demoDialogs[] = {
    {"OPTIONS", "Game Variations", DIALOG_STYLE, 0, 0, 140, 110, "Helv", 8, optionItems, std::size(optionItems)},
    {"NAME", "", DIALOG_STYLE, 108, 90, 154, 60, "Helv", 8, nameItems, std::size(nameItems)},
    {"ABOUT", "About the demo", DIALOG_STYLE, 108, 90, 164, 78, "Helv", 8, aboutItems, std::size(aboutItems)},
};

// A 32 x 32 card with a red diamond.
const unsigned char demoIcon[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0x73, 0x7a, 0x7a,
    0xf4, 0x00, 0x00, 0x00, 0x67, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd7, 0x41, 0x0a, 0x00,
    0x20, 0x08, 0x04, 0x40, 0xff, 0xff, 0x32, 0x7f, 0x55, 0x5d, 0xba, 0x44, 0xa6, 0x81, 0x56, 0xd8,
    0x0a, 0xdd, 0x84, 0x1d, 0x88, 0xb2, 0x88, 0x50, 0x72, 0x15, 0xe7, 0xb5, 0x0f, 0xf0, 0x2a, 0x00,
    0x00, 0x08, 0x03, 0x70, 0xeb, 0x61, 0x43, 0x5f, 0x08, 0xa0, 0x87, 0x5b, 0x10, 0xf9, 0x00, 0x63,
    0xb8, 0x86, 0x70, 0x05, 0x48, 0xe1, 0x2b, 0x44, 0x1e, 0x80, 0x16, 0x2e, 0x21, 0x5c, 0x00, 0xd6,
    0xf0, 0x19, 0x22, 0x07, 0xe0, 0xfa, 0x16, 0xe0, 0x14, 0x3c, 0x73, 0x11, 0x61, 0x16, 0x3c, 0x33,
    0x8e, 0xf1, 0x22, 0x02, 0xe0, 0x08, 0xe0, 0xf6, 0xd7, 0xec, 0x8f, 0xaa, 0xaf, 0x0f, 0xb6, 0x53,
    0x10, 0x7a, 0x95, 0xf1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82
};
// Both the window class and the about dialog look the icon up by this name, so the three must
// agree.
const BinaryResource demoFiles[] = {{ResourceKind::ICON, "demoicon", demoIcon, sizeof demoIcon}};

const ResourceTable demoResources = {demoFiles, std::size(demoFiles), demoMenus, std::size(demoMenus),
                                     demoDialogs, std::size(demoDialogs)};

// Set before the main window is made, because the WM_CREATE handler already passes it on.
HINSTANCE instance;
// Still null while WM_CREATE runs, since CreateWindow has not returned yet; the handlers use their
// own hwnd.
HWND mainWindow;
HWND statusLine;
// Client coordinates of the presses, oldest first. Nothing empties the list, so marks last until
// the program ends.
std::vector<POINT> marks;
// 0, 1 or 2, the offset from button 100 in the options dialog.
int rule = 1;
bool movable = false;
char fileName[81] = "";

// The format may use none, one or both numbers. It must be a text of the program's own that fits
// 120 bytes once filled in.
void Status(const char* format, int a = 0, int b = 0) {
    char text[120];
    wsprintf(text, format, a, b);
    SetWindowText(statusLine, text);
}

// Rectangle also draws an outline with the current pen, inside the given bounds. The old brush
// goes back before the new one is deleted, because an object must not be deleted while a device
// context holds it.
void FillRect(HDC dc, COLORREF color, int left, int top, int right, int bottom) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// One card drawn into a bitmap, then copied to the table in a fan.
void PaintTable(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint also clears the update region; without it the window would be asked to paint
    // again and again.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // One pixel larger on each side, so the outline falls outside the window and the green reaches
    // its edges.
    FillRect(dc, RGB(0, 127, 0), -1, -1, client.right + 1, client.bottom + 1);
    HDC memory = CreateCompatibleDC(dc);
    // Made to match the window's context, not the memory one: a fresh memory context holds a
    // one-colour bitmap, and a match for that would lose the colours.
    HBITMAP card = CreateCompatibleBitmap(dc, 60, 84);
    HGDIOBJ oldBitmap = SelectObject(memory, card);
    FillRect(memory, RGB(255, 255, 255), 0, 0, 60, 84);
    FillRect(memory, RGB(200, 0, 0), 22, 30, 38, 54);
    // Six copies, from x 20 and y 20 to x 370 and y 80. Steps of 70 leave 10 pixels between cards
    // 60 wide.
    for (int i = 0; i < 6; ++i)
        BitBlt(dc, 20 + i * 70, 20 + i * 12, 60, 84, memory, 0, 0, SRCCOPY);
    // The same card at twice the width and less than its height, to show scaling.
    StretchBlt(dc, 20, 180, 120, 60, memory, 0, 0, 60, 84, SRCCOPY);
    // The card must leave the memory context before it can be deleted.
    SelectObject(memory, oldBitmap);
    DeleteObject(card);
    DeleteDC(memory);
    for (const POINT& p : marks) {
        // A yellow square of 11 pixels around the press with a dot of 3 in the middle. MainProc
        // invalidates the same 11 pixels, so change both together.
        FillRect(dc, RGB(255, 255, 0), p.x - 5, p.y - 5, p.x + 6, p.y + 6);
        FillRect(dc, RGB(0, 0, 0), p.x - 1, p.y - 1, p.x + 2, p.y + 2);
    }
    EndPaint(hwnd, &ps);
}

BOOL OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessage(dialog, 100 + rule, BM_SETCHECK, 1, 0);
        SendDlgItemMessage(dialog, 106, BM_SETCHECK, movable ? 1 : 0, 0);
        SetFocus(GetDlgItem(dialog, 100 + rule));
        // FALSE keeps the focus just set; TRUE would let the dialog move it to its first control.
        return FALSE;
    case WM_COMMAND:
        switch (wParam) {
        case 103:
        case 104:
            // Only the first two buttons are asked; if neither is checked the rule is 2. With
            // button 101 checked, the first question fails and the second gives 1.
            rule = SendDlgItemMessage(dialog, 100, BM_GETCHECK, 0, 0) ? 0
                   : SendDlgItemMessage(dialog, 101, BM_GETCHECK, 0, 0) ? 1 : 2;
            movable = SendDlgItemMessage(dialog, 106, BM_GETCHECK, 0, 0) != 0;
            Status(wParam == 103 ? "New: rule %d, movable %d " : "Restart: rule %d, movable %d ", rule, movable);
            // RunDialog drops the result, so what lasts is the change to rule and movable. Cancel
            // and closing leave both as they were.
            EndDialog(dialog, 1);
            return TRUE;
        case 105:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            // Clicks on the radio buttons and the check box end up here. Their automatic styles
            // switch them, so the number is just shown.
            Status("Options got command %d ", static_cast<int>(wParam));
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL NameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowText(dialog, "Save Game to File");
        SendDlgItemMessage(dialog, 100, EM_LIMITTEXT, 80, 0);
        SetDlgItemText(dialog, 100, "tollsave.000");
        // Selects from 0 to 255, beyond the 80 characters allowed, so the whole name is marked and
        // typing replaces it.
        SendDlgItemMessage(dialog, 100, EM_SETSEL, 0, MAKELONG(0, 255));
        SetFocus(GetDlgItem(dialog, 100));
        return FALSE;
    case WM_COMMAND:
        if (wParam == 101) {
            GetDlgItemText(dialog, 100, fileName, 80);
            // Set directly and not through Status, where a percent sign in the name would be taken
            // as part of a format.
            SetWindowText(statusLine, fileName);
            EndDialog(dialog, 1);
        } else if (wParam == 102) {
            EndDialog(dialog, 0);
        } else {
            Status("Name dialog got command %d ", static_cast<int>(wParam));
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return FALSE;
    }
    return FALSE;
}

BOOL AboutProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetFocus(GetDlgItem(dialog, 100));
        return FALSE;
    }
    // Any command closes the dialog, as OK is its only button.
    if (message == WM_COMMAND || message == WM_CLOSE) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

// DialogBox returns only once the dialog has ended, so the procedure instance can be freed right
// after it and not before.
void RunDialog(const char* name, DLGPROC proc) {
    DLGPROC callable = MakeProcInstance(proc, instance);
    DialogBox(instance, name, mainWindow, callable);
    FreeProcInstance(callable);
}

// The help file is written where the viewer is told to look.
void ShowHelpFile(HWND hwnd) {
    const char* path = "/tmp/layer_demo.hlp";
    if (FILE* file = std::fopen(path, "w")) {
        std::fputs("<html><body><h1>Layer demo help</h1><p>This is the index.</p>"
                   "<p>Click the table to leave a mark.</p></body></html>\n", file);
        std::fclose(file);
    }
    // Asked for even if the file could not be written. WM_DESTROY names the same path to close the
    // viewer, so keep the two alike.
    WinHelp(hwnd, path, HELP_INDEX, 0);
}

// Like the logo at start: drawn straight to the window, then three seconds without messages,
// in short sleeps (each shows what was drawn before it).
void BeBusy(HWND hwnd) {
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Drawn outside WM_PAINT, so nothing remembers it; the InvalidateRect at the end has the table
    // painted over it.
    HDC dc = GetDC(hwnd);
    FillRect(dc, RGB(0, 0, 160), 100, 100, 400, 200);
    FillRect(dc, RGB(255, 255, 255), 120, 120, 380, 180);
    ReleaseDC(hwnd, dc);
    DWORD start = GetCurrentTime();
    // The unsigned difference stays right when the millisecond counter wraps: from 4294966296 to
    // 2000 it still gives 3000.
    while (GetCurrentTime() - start < 3000)
        Sleep(10);
    SetCursor(old);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Command(HWND hwnd, WPARAM id) {
    switch (id) {
    case IDM_OPTIONS: RunDialog("OPTIONS", OptionsProc); break;
    case IDM_NAME: RunDialog("NAME", NameProc); break;
    case IDM_ABOUTBOX: RunDialog("ABOUT", AboutProc); break;
    case IDM_MESSAGE: MessageBox(hwnd, "File Saved Sucessfully.", "tollsave.000", MB_OK); break;
    case IDM_BUSY: BeBusy(hwnd); break;
    // The item starts grayed, so this is reached only after the toggle has enabled it.
    case IDM_GRAYED: Status("The grayed item was chosen "); break;
    case IDM_TOGGLE: {
        HMENU menu = GetMenu(hwnd);
        UINT state = GetMenuState(menu, IDM_GRAYED, MF_BYCOMMAND);
        // Reads the present state and sets the opposite, so choosing the toggle twice brings the
        // item back to where it was.
        EnableMenuItem(menu, IDM_GRAYED, MF_BYCOMMAND | ((state & MF_GRAYED) ? MF_ENABLED : MF_GRAYED));
        break;
    }
    case IDM_HELPFILE: ShowHelpFile(hwnd); break;
    // Takes the same way out as WM_CLOSE: destroying the window brings WM_DESTROY, which ends the
    // loop.
    case IDM_QUIT: DestroyWindow(hwnd); break;
    }
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        RECT client;
        GetClientRect(hwnd, &client);
        int h = GetSystemMetrics(SM_CYMENU);
        // Placed along the bottom edge, as high as a menu bar. It is made without WS_VISIBLE, so
        // it needs the ShowWindow below.
        statusLine = CreateWindow("STATIC", "", WS_CHILD | WS_BORDER | SS_RIGHT, 0, client.bottom - h,
                                  client.right, h, hwnd, nullptr, instance, nullptr);
        ShowWindow(statusLine, SW_SHOW);
        Status("Score: %d ", 0);
        return 0;
    }
    case WM_SIZE: {
        int h = GetSystemMetrics(SM_CYMENU);
        // The low word is the new width and the high word the new height: at a height of 370 and a
        // line of 20, the line moves to 350. FALSE skips its own repaint, as the whole window is
        // invalidated next.
        MoveWindow(statusLine, 0, HIWORD(lParam) - h, LOWORD(lParam), h, FALSE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_PAINT: PaintTable(hwnd); return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair comes as a double click instead of a press, so without this
    // case it would leave no mark.
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        marks.push_back(p);
        RECT r{p.x - 5, p.y - 5, p.x + 6, p.y + 6};
        // Only the square of the new mark is repainted. PaintTable finds it because the point was
        // stored first.
        InvalidateRect(hwnd, &r, FALSE);
        Status(message == WM_LBUTTONDOWN ? "Press at %d, %d " : "Double click at %d, %d ", p.x, p.y);
        return 0;
    }
    case WM_COMMAND: Command(hwnd, wParam); return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_DESTROY:
        // Closes the help viewer, which would otherwise have no program behind it.
        WinHelp(hwnd, "/tmp/layer_demo.hlp", HELP_QUIT, 0);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE thisInstance, HINSTANCE, const char*, int showCommand) {
    RegisterResources(&demoResources);
    instance = thisInstance;
    WNDCLASS wc{};
    // Without this style the second press would come as a plain WM_LBUTTONDOWN.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "demoicon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "DemoMenu";
    wc.lpszClassName = "DemoClass";
    if (!RegisterClass(&wc))
        return 0;
    // WM_CREATE is handled inside this call, so the status line exists by the time it returns.
    mainWindow = CreateWindow("DemoClass", "Tollvane", WS_OVERLAPPEDWINDOW, 40, 30, 560, 400, nullptr,
                              nullptr, instance, nullptr);
    if (!mainWindow)
        return 0;
    ShowWindow(mainWindow, showCommand);
    MSG msg;
    // GetMessage gives 0 once PostQuitMessage has been called, and the exit code then arrives in
    // wParam.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The layer's own start: Qt on the real display, then the program as the game would run.
int main(int argc, char** argv) {
    // Used only for its address, which serves as the instance handle; static, so it outlives every
    // window.
    static HINSTANCE__ demoInstance;
    // Registered before Start, so the backend is known when the layer comes up.
    RegisterQtBackend();
    backend::Start(&argc, argv);
    return WinMain(&demoInstance, nullptr, "", SW_SHOWNORMAL);
}

// The layer tests' shared pieces: generated bitmaps, a menu, dialogs and a recording window.
#include "tests/platform/layer_fixture.h"

#include <cstdint>
#include <cstring>

namespace {

// Builds bitmaps, a menu and dialogs in memory and records what the test windows receive.
// LayerTest::SetUp resets the layer, registers the resource table and empties the shared message
// list and hook, so windows and hooks belong after that call. Each message to a window from
// MakeWindow arrives in RecordingProc, which offers it to the hook, adds it to the list, and
// passes it to DefWindowProc unless the hook took it. Tests read the list back through
// SeenMessages or SeenOf.
std::vector<Seen> seen;
ProcHook procHook;

// Writes in place, low byte first, so `out` must already reach past `at + 1`.
void Put16(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    out[at] = v & 0xFF;
    out[at + 1] = (v >> 8) & 0xFF;
}

void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
}

// A .bmp file, bottom-up, 4 or 24 bits per pixel; `pixel` gives a palette index (4 bits)
// or 0x00RRGGBB (24 bits) for each (x, y) counted from the top.
std::vector<unsigned char> MakeBmp(int width, int height, int bits,
                                   std::function<std::uint32_t(int, int)> pixel) {
    const std::uint32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                       0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Rows are padded to a multiple of four bytes. Five pixels at 4 bits are 20 bits, which gives
    // 4 bytes with 3 in use; 216 pixels at 24 bits give exactly 648 bytes and no padding.
    std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32) * 4;
    std::size_t paletteBytes = bits == 4 ? 64 : 0;
    // File header, info header, then the palette: pixels start at 118 with a palette and at 54
    // without one.
    std::size_t offset = 14 + 40 + paletteBytes;
    // The zero fill is relied on below: header fields that are not set, the row padding and the
    // fourth byte of each palette entry stay 0, and the 4-bit pixels are OR-ed into it.
    std::vector<unsigned char> out(offset + stride * static_cast<std::size_t>(height), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, static_cast<std::uint32_t>(offset));
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as bottom-up, which has to agree with the flip in the row
    // loop.
    Put32(out, 22, static_cast<std::uint32_t>(height));
    Put16(out, 26, 1);
    Put16(out, 28, static_cast<std::uint32_t>(bits));
    for (int i = 0; bits == 4 && i < 16; ++i) {
        out[54 + 4 * i] = palette[i] & 0xFF;
        out[54 + 4 * i + 1] = (palette[i] >> 8) & 0xFF;
        out[54 + 4 * i + 2] = (palette[i] >> 16) & 0xFF;
    }
    for (int y = 0; y < height; ++y) {
        // The top row, y = 0, goes into the last row of the file.
        unsigned char* row = out.data() + offset + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = pixel(x, y);
            if (bits == 4) {
                // The even column takes the high nibble. With a width of 5, x = 4 fills the high
                // half of the third byte and its low half stays 0.
                row[x / 2] |= (x % 2 == 0) ? static_cast<unsigned char>(v << 4) : static_cast<unsigned char>(v & 0xF);
            } else {
                // Pixels are stored blue, green, red, so 0x00RRGGBB goes out from its low end.
                row[x * 3] = v & 0xFF;
                row[x * 3 + 1] = (v >> 8) & 0xFF;
                row[x * 3 + 2] = (v >> 16) & 0xFF;
            }
        }
    }
    return out;
}

// The tree is flattened: a popup's items follow it up to the one with MF_END. That flag on E&xit
// closes &File, and on &Help it marks the last popup of the bar.
const MenuItemTemplate menuItems[] = {
    {MF_POPUP, 0, "&File"},
    {MF_ENABLED, CMD_OPEN, "&Open"},
    {MF_GRAYED, CMD_CLOSE, "&Close"},
    {MF_SEPARATOR, 0, ""},
    {MF_END, CMD_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_END, CMD_ABOUT, "&About"},
};
const MenuTemplate menus[] = {{"LayerMenu", menuItems, std::size(menuItems)}};

constexpr DWORD DIALOG = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD RADIO = BS_AUTORADIOBUTTON;
constexpr DWORD PUSH = BS_PUSHBUTTON | WS_TABSTOP;

// Two radio groups, a check box and two push buttons, none of them the default.
const DialogItemTemplate choiceItems[] = {
    {"BUTTON", "Rules:", -1, 4, 4, 120, 54, BS_GROUPBOX | WS_GROUP},
    {"BUTTON", "First", 100, 6, 20, 90, 10, RADIO | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Second", 101, 6, 32, 90, 10, RADIO | WS_TABSTOP},
    {"BUTTON", "Third", 102, 6, 44, 90, 10, RADIO | WS_TABSTOP},
    {"BUTTON", "Big", 110, 6, 58, 40, 10, RADIO | WS_GROUP},
    {"BUTTON", "Small", 111, 50, 58, 40, 10, RADIO},
    {"BUTTON", "Movable", 106, 6, 70, 100, 12, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "&Go", 103, 4, 90, 36, 14, PUSH},
    {"BUTTON", "&Stop", 104, 44, 90, 36, 14, PUSH},
};
// A default push button next to an ordinary one.
const DialogItemTemplate defaultItems[] = {
    {"STATIC", "Hello", -1, 4, 4, 80, 10, SS_CENTER},
    {"STATIC", "layericon", -1, 90, 4, 16, 16, SS_ICON},
    {"BUTTON", "&Other", 121, 4, 30, 36, 14, PUSH},
    {"BUTTON", "&OK", 120, 44, 30, 36, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const DialogItemTemplate editItems[] = {
    {"STATIC", "Name", -1, 4, 6, 34, 10, SS_LEFT},
    {"EDIT", "", 100, 42, 4, 54, 12, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "&OK", 101, 4, 42, 40, 14, PUSH},
    {"BUTTON", "&Cancel", 102, 48, 42, 40, 14, PUSH},
};
const DialogTemplate dialogs[] = {
    {"ChoiceDlg", "Choose", DIALOG, 10, 10, 140, 110, "Helv", 8, choiceItems, std::size(choiceItems)},
    {"DefaultDlg", "Default", DIALOG, 0, 0, 100, 50, "Helv", 8, defaultItems, std::size(defaultItems)},
    {"EditDlg", "", DIALOG, 108, 90, 154, 60, "Helv", 8, editItems, std::size(editItems)},
};

// A tiny PNG is not needed by the core: an icon resource is only named and handed on.
const unsigned char iconBytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Records a message after the hook but before DefWindowProc. Messages that the default handling
// sends are therefore listed after their cause, as WM_DESTROY is after WM_CLOSE, while those a
// hook sends come before it. A hook that returns true without setting the result answers 0.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (procHook && procHook(hwnd, message, wParam, lParam, &result)) {
        seen.push_back(Seen{hwnd, message, wParam, lParam});
        return result;
    }
    seen.push_back(Seen{hwnd, message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

const ResourceTable& LayerResources() {
    // 5 x 3, four bits: odd width, so the last nibble of each row and the row padding count.
    static const std::vector<unsigned char> stripes =
        MakeBmp(5, 3, 4, [](int x, int y) { return static_cast<std::uint32_t>((x + 5 * y) % 16); });
    // 216 x 260, 24 bits: red is the column, green and blue the row.
    static const std::vector<unsigned char> picture = MakeBmp(216, 260, 24, [](int x, int y) {
        // A column below 216 fits in one byte, but a row up to 259 does not, so its high part goes
        // to blue: (10, 259) gives 0x0A0301.
        return static_cast<std::uint32_t>((x << 16) | ((y & 0xFF) << 8) | (y >> 8));
    });
    // The entries point into the vectors above, which are static so that the bytes outlive this
    // call. The 60 bytes of "broken" cover the 54 header bytes and only two pixels.
    static const BinaryResource files[] = {
        {ResourceKind::BITMAP, "Stripes", stripes.data(), stripes.size()},
        {ResourceKind::BITMAP, "picture", picture.data(), picture.size()},
        {ResourceKind::BITMAP, "broken", picture.data(), 60},  // cut short
        {ResourceKind::ICON, "layericon", iconBytes, sizeof iconBytes},
    };
    static const ResourceTable table{files, std::size(files), menus, std::size(menus), dialogs,
                                     std::size(dialogs)};
    return table;
}

// Hands out the list itself so that tests can clear it. A reference to an element is good only
// until the next message is recorded.
std::vector<Seen>& SeenMessages() {
    return seen;
}

std::vector<UINT> SeenOf(HWND hwnd) {
    std::vector<UINT> out;
    for (const Seen& s : seen) {
        if (s.hwnd == hwnd) out.push_back(s.message);
    }
    return out;
}

void SetProcHook(ProcHook hook) {
    procHook = std::move(hook);
}

HWND MakeWindow(int clientWidth, int clientHeight, UINT classStyle, bool withMenu, bool show) {
    // A class name can be registered only once, so each call takes a new number and one test can
    // make several windows.
    static int serial = 0;
    std::string name = "LayerClass" + std::to_string(++serial);
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = withMenu ? "LayerMenu" : nullptr;
    wc.lpszClassName = name.c_str();
    if (!RegisterClass(&wc)) return nullptr;
    // CreateWindow takes the outer size. A 200 x 100 client area with a 20-pixel menu asks for 208
    // x 148. The menu height is read on each call, so a changed metric is followed.
    int menu = withMenu ? GetSystemMetrics(SM_CYMENU) : 0;
    HWND hwnd = CreateWindow(name.c_str(), "Layer", WS_OVERLAPPEDWINDOW, 10, 20,
                             clientWidth + FRAME_X, clientHeight + FRAME_Y + menu, nullptr, nullptr,
                             nullptr, nullptr);
    if (hwnd && show) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

void LayerTest::SetUp() {
    testing_platform::Reset();
    RegisterResources(&LayerResources());
    // Emptied after the reset, so that nothing recorded during it shows up in the test.
    seen.clear();
    procHook = nullptr;
}

void LayerTest::TearDown() {
    // A hook may capture the fixture object, so it is dropped while that object still exists and
    // before the reset.
    procHook = nullptr;
    testing_platform::Reset();
}

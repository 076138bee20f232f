// The table's painting, the start-up logo, and the reaction to a change of window size.
#include "table/paint.h"

#include "rules/position.h"
#include "table/card_images.h"
#include "table/geometry.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr COLORREF EMPTY_WHITE = RGB(255, 255, 255);

// The green cloth. The rectangle reaches one pixel past the right and bottom edges, so
// the pen's black line shows on the left and top edges only.
void FillTable(HDC dc, const RECT& client, HBRUSH green) {
    SelectObject(dc, green);
    Rectangle(dc, client.left, client.top, Coord(client.right + 1),
              Coord(client.bottom + 1));
}

// An empty pile: a white place with a black outline, exactly one card's area.
void DrawEmptyPlace(HDC dc, POINT at) {
    Rectangle(dc, at.x, at.y, Coord(at.x + cardMetrics.cardWidth),
              Coord(at.y + cardMetrics.cardHeight));
}

}  // namespace

LRESULT PaintTable(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH green = CreateSolidBrush(TABLE_GREEN);
    HBRUSH white = CreateSolidBrush(EMPTY_WHITE);

    FillTable(dc, client, green);
    SelectObject(dc, white);

    for (Pile f = FIRST_FOUNDATION; f < PILE_COUNT; ++f) {
        const Card top = position.foundationTops[f - FIRST_FOUNDATION];
        const POINT at = PileOrigin(f, 0);
        if (top == NO_CARD) {
            DrawEmptyPlace(dc, at);
        } else {
            DrawCard(dc, top, at.x, at.y);
        }
    }
    for (Pile c = 0; c < COLUMN_COUNT; ++c) {
        const Card* column = position.columns[c];
        if (column[0] == NO_CARD) {
            DrawEmptyPlace(dc, PileOrigin(c, 0));
            continue;
        }
        // Each card over the one before it: only the left quarter of a covered card shows.
        for (int i = 0; i < DECK_SIZE && column[i] != NO_CARD; ++i) {
            const POINT at = PileOrigin(c, i);
            DrawCard(dc, column[i], at.x, at.y);
        }
    }

    EndPaint(window, &ps);
    DeleteObject(green);
    DeleteObject(white);
    return 0;
}

void ShowLogo(HWND window, HINSTANCE instance) {
    RECT client;
    GetClientRect(window, &client);
    const std::int16_t cw = Coord(client.right - client.left);
    const std::int16_t ch = Coord(client.bottom - client.top);

    HBRUSH green = CreateSolidBrush(TABLE_GREEN);
    HBITMAP logo = LoadBitmap(instance, "logo");
    BITMAP info = {};
    if (logo != nullptr) GetObject(logo, sizeof info, &info);
    const std::int16_t bw = Coord(info.bmWidth);
    const std::int16_t bh = Coord(info.bmHeight);

    HDC dc = GetDC(window);
    FillTable(dc, client, green);

    HDC memory = nullptr;
    if (logo != nullptr) {
        // Each axis is limited by itself: squeezed to three quarters of the client area,
        // never enlarged, and centred.
        const std::int16_t dw = std::min<std::int16_t>(Coord(3 * cw / 4), bw);
        const std::int16_t dh = std::min<std::int16_t>(Coord(3 * ch / 4), bh);
        memory = CreateCompatibleDC(dc);
        SelectObject(memory, logo);
        StretchBlt(dc, (cw - dw) / 2, (ch - dh) / 2, dw, dh, memory, 0, 0, bw, bh, SRCCOPY);
    }

    ReleaseDC(window, dc);
    if (memory != nullptr) DeleteDC(memory);
    if (logo != nullptr) DeleteObject(logo);
    DeleteObject(green);
}

void ResizeTable(HWND window, HINSTANCE instance, int width, int height) {
    if (UpdateSizeClass(width, height)) {
        // Loading a set takes a moment; the hourglass says so.
        HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        FreeCardImages();
        if (!LoadCardImages(instance, sizeClass)) {
            FreeCardImages();
            MessageBox(window, "Not enough system memory.", "FATAL ERROR", MB_OK);
            PostQuitMessage(0);
            return;  // the program is ending: no repaint, and the hourglass stays
        }
        SetCursor(previous);
    }
    InvalidateRect(window, nullptr, TRUE);
}

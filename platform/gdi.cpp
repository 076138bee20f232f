// Drawing objects: device contexts (window, paint and memory), bitmaps, brushes and the
// stock objects, with selection, deletion and the size of a bitmap.
#include "platform/core.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps device contexts, bitmaps and brushes in one table that owns them, with the handles as map
// keys; the Find functions turn a handle into a borrowed pointer, or null when it is unknown.
// Selecting stores the object's handle in the context and, for a bitmap that isn't stock, the
// context's handle in the bitmap. DeleteObject consults these links and refuses an object still in
// use. Drawing reaches its pixels through DcTarget or DrawTarget, which pick the selected bitmap
// or a window's backing image.
constexpr int STOCK_BRUSH_COUNT = 5;  // white, light grey, grey, dark grey, black
constexpr long long MAX_BITMAP_PIXELS = 64LL * 1024 * 1024;

struct GdiTable {
    std::unordered_map<std::uintptr_t, std::unique_ptr<DeviceContext>> dcs;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Bitmap>> bitmaps;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Brush>> brushes;
    HBITMAP stockBitmap = nullptr;  // what a new memory context holds: one black pixel
    HBRUSH stockBrushes[STOCK_BRUSH_COUNT] = {};
};

template <class H>
std::uintptr_t Key(H handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// Built on first use. The initialiser fills a local table and must not call Gdi() or anything that
// does, such as NewBitmap, because the static isn't ready until it returns. The order of the greys
// is the index order that GetStockObject serves.
GdiTable& Gdi() {
    static GdiTable table = [] {
        GdiTable t;
        const int greys[STOCK_BRUSH_COUNT] = {255, 192, 128, 64, 0};
        for (int i = 0; i < STOCK_BRUSH_COUNT; ++i) {
            HBRUSH h = NewHandle<HBRUSH>();
            auto b = std::make_unique<Brush>();
            b->color = RGB(greys[i], greys[i], greys[i]);
            b->stock = true;
            t.brushes[Key(h)] = std::move(b);
            t.stockBrushes[i] = h;
        }
        HBITMAP bm = NewHandle<HBITMAP>();
        auto b = std::make_unique<Bitmap>();
        b->image = Pixels(1, 1);
        b->image.fill(0xFF000000u);
        b->stock = true;
        t.bitmaps[Key(bm)] = std::move(b);
        t.stockBitmap = bm;
        return t;
    }();
    return table;
}

// Scans the contexts because one brush may be selected into several at once, so a single back link
// like a bitmap's would not do.
bool BrushInUse(HGDIOBJ brush) {
    for (const auto& [key, dc] : Gdi().dcs) {
        if (dc->brush == brush) return true;
    }
    return false;
}

}  // namespace

Pixel ToPixel(COLORREF c) {
    return 0xFF000000u | (static_cast<Pixel>(GetRValue(c)) << 16) |
           (static_cast<Pixel>(GetGValue(c)) << 8) | static_cast<Pixel>(GetBValue(c));
}

void FillRect(Pixels& image, const RECT& r, COLORREF color) {
    // Clipping keeps the writes inside the image. Right and bottom are exclusive: left -2, top 1,
    // right 3, bottom 4 on a 10 by 2 image fills columns 0 to 2 of row 1.
    RECT cut = RectIntersect(r, RECT{0, 0, image.width(), image.height()});
    if (RectEmpty(cut)) return;
    Pixel pixel = ToPixel(color);
    unsigned char* bits = image.bits();
    const std::size_t stride = image.bytesPerLine();
    for (int y = cut.top; y < cut.bottom; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(bits + y * stride);
        std::fill(row + cut.left, row + cut.right, pixel);
    }
}

Bitmap* FindBitmap(HGDIOBJ handle) {
    auto& bitmaps = Gdi().bitmaps;
    auto it = bitmaps.find(Key(handle));
    return it == bitmaps.end() ? nullptr : it->second.get();
}

Brush* FindBrush(HGDIOBJ handle) {
    auto& brushes = Gdi().brushes;
    auto it = brushes.find(Key(handle));
    return it == brushes.end() ? nullptr : it->second.get();
}

DeviceContext* FindDc(HDC hdc) {
    auto& dcs = Gdi().dcs;
    auto it = dcs.find(Key(hdc));
    return it == dcs.end() ? nullptr : it->second.get();
}

HBITMAP NewBitmap(Pixels image) {
    HBITMAP h = NewHandle<HBITMAP>();
    auto b = std::make_unique<Bitmap>();
    b->image = std::move(image);
    Gdi().bitmaps[Key(h)] = std::move(b);
    return h;
}

HBRUSH StockWhiteBrush() {
    return Gdi().stockBrushes[WHITE_BRUSH];
}

// Null means there is nothing to draw on: the bitmap is gone, or the window is missing, not
// top-level or a dialog. A non-null `*window` tells the caller that the pixels are a window's
// backing image.
Pixels* DcTarget(DeviceContext& dc, Window** window) {
    if (window) *window = nullptr;
    if (dc.kind == DcKind::Memory) {
        Bitmap* b = FindBitmap(dc.bitmap);
        return b ? &b->image : nullptr;
    }
    Window* w = FindWindowRecord(dc.window);
    if (!w || !w->IsTopLevel() || w->IsDialog()) return nullptr;
    if (window) *window = w;
    return &w->backing;
}

// Converts a palette image in place, so a selected bitmap stays full-colour afterwards and
// GetObject reports its new depth.
Pixels* DrawTarget(DeviceContext& dc, Window** window) {
    Pixels* image = DcTarget(dc, window);
    if (image && image->isPalette()) {
        *image = image->toFullColour();
    }
    return image;
}

HDC NewWindowDc(HWND hwnd, DcKind kind) {
    HDC h = NewHandle<HDC>();
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = kind;
    dc->window = hwnd;
    dc->brush = StockWhiteBrush();
    Gdi().dcs[Key(h)] = std::move(dc);
    return h;
}

// Clears no bitmap link, since SelectObject refuses bitmaps for window contexts; memory contexts
// go through DeleteDC instead.
void FreeWindowDc(HDC hdc) {
    Gdi().dcs.erase(Key(hdc));
}

// The contexts stay in the table with their window link cut, so their handles still resolve, count
// as live and have to be freed.
void ReleaseDcsOf(HWND hwnd) {
    for (auto& [key, dc] : Gdi().dcs) {
        if (dc->window == hwnd) dc->window = nullptr;
    }
}

int LiveDcCount() {
    return static_cast<int>(Gdi().dcs.size());
}

int LiveBitmapCount() {
    int n = 0;
    for (const auto& [key, b] : Gdi().bitmaps) n += b->stock ? 0 : 1;
    return n;
}

int LiveBrushCount() {
    int n = 0;
    for (const auto& [key, b] : Gdi().brushes) n += b->stock ? 0 : 1;
    return n;
}

HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !FindDc(hdc)) return nullptr;
    HDC h = NewHandle<HDC>();
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Memory;
    dc->bitmap = Gdi().stockBitmap;
    dc->brush = StockWhiteBrush();
    Gdi().dcs[Key(h)] = std::move(dc);
    return h;
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || dc->kind != DcKind::Memory) return FALSE;
    // Without this the bitmap would keep a link to a dead context, and SelectObject would refuse
    // to put it into another one.
    if (Bitmap* b = FindBitmap(dc->bitmap); b && b->selectedInto == hdc) b->selectedInto = nullptr;
    Gdi().dcs.erase(Key(hdc));
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (!FindDc(hdc) || width < 0 || height < 0) return nullptr;
    // A zero in either direction makes the whole bitmap one pixel: 0 by 50 becomes 1 by 1.
    if (width == 0 || height == 0) width = height = 1;
    // Multiplying as long long avoids int overflow; 8192 by 8192 is 67108864 pixels, exactly the
    // limit, and passes.
    if (static_cast<long long>(width) * height > MAX_BITMAP_PIXELS) return nullptr;
    Pixels image(width, height);
    if (image.isNull()) return nullptr;
    image.fill(0xFF000000u);
    return NewBitmap(std::move(image));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !object) return nullptr;
    if (Bitmap* b = FindBitmap(object)) {
        // A bitmap goes only into a memory context, and into one at a time.
        if (dc->kind != DcKind::Memory) return nullptr;
        if (!b->stock && b->selectedInto && b->selectedInto != hdc) return nullptr;
        HBITMAP previous = dc->bitmap;
        // The old link goes before the new one is set. In the other order, reselecting the bitmap
        // already held would clear its own fresh link.
        if (Bitmap* old = FindBitmap(previous); old && old->selectedInto == hdc) {
            old->selectedInto = nullptr;
        }
        if (!b->stock) b->selectedInto = hdc;
        dc->bitmap = static_cast<HBITMAP>(object);
        return previous;
    }
    if (FindBrush(object)) {
        HBRUSH previous = dc->brush;
        dc->brush = static_cast<HBRUSH>(object);
        return previous;
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (Bitmap* b = FindBitmap(object)) {
        // Deleting a stock object reports success but leaves it in place, since new contexts rely
        // on it.
        if (b->stock) return TRUE;
        if (b->selectedInto && FindDc(b->selectedInto)) return FALSE;  // still in a context
        Gdi().bitmaps.erase(Key(object));
        return TRUE;
    }
    if (Brush* b = FindBrush(object)) {
        if (b->stock) return TRUE;
        if (BrushInUse(object)) return FALSE;
        Gdi().brushes.erase(Key(object));
        return TRUE;
    }
    return FALSE;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    HBRUSH h = NewHandle<HBRUSH>();
    auto b = std::make_unique<Brush>();
    b->color = color & 0x00FFFFFFu;
    Gdi().brushes[Key(h)] = std::move(b);
    return h;
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= STOCK_BRUSH_COUNT) return nullptr;
    return Gdi().stockBrushes[index];
}

// Answers for bitmaps only; other handles give 0. A null buffer asks for the size needed, and a
// short one gets just the leading bytes, with the number copied returned.
int GetObject(HGDIOBJ object, int size, void* buffer) {
    Bitmap* b = FindBitmap(object);
    if (!b) return 0;
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b->image.width();
    bm.bmHeight = b->image.height();
    bm.bmWidthBytes = b->image.bytesPerLine();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<BYTE>(b->image.depth());
    bm.bmBits = nullptr;
    if (!buffer) return static_cast<int>(sizeof bm);
    int n = std::min(size, static_cast<int>(sizeof bm));
    if (n <= 0) return 0;
    std::memcpy(buffer, &bm, static_cast<std::size_t>(n));
    return n;
}

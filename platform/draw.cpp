// Software drawing into backing images and bitmaps, pixel for pixel: Rectangle with the
// default pen, BitBlt and StretchBlt in copy mode, all clipped to the context's region.
#include "platform/core.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr COLORREF PEN_COLOUR = RGB(0, 0, 0);  // the default pen: black, one pixel

// Calls `paint` with every part of `area` that the context may draw: inside its target and,
// for a paint context, inside the region being painted. A window's drawn parts are noted
// so that the backend shows them.
template <class Paint>
void ForEachPiece(DeviceContext& dc, Pixels& image, Window* window, const RECT& area, Paint paint) {
    RECT inside = RectIntersect(area, RECT{0, 0, image.width(), image.height()});
    if (RectEmpty(inside)) return;
    auto draw = [&](const RECT& piece) {
        paint(piece);
        if (window) MarkDirty(*window, piece);
    };
    if (!dc.clipped) {
        draw(inside);
        return;
    }
    for (const RECT& clip : dc.clip.rects) {
        RECT piece = RectIntersect(inside, clip);
        if (!RectEmpty(piece)) draw(piece);
    }
}

// The source index under the centre of destination pixel i when `source` pixels are
// spread over `dest`: the same row or column is dropped or repeated every time.
int StretchIndex(int i, int source, int dest) {
    return static_cast<int>((2LL * i + 1) * source / (2LL * dest));
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    Window* window = nullptr;
    Pixels* image = DrawTarget(*dc, &window);
    if (!image) return TRUE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right == left || bottom == top) return TRUE;
    Brush* brush = FindBrush(dc->brush);
    COLORREF fill = brush ? brush->color : RGB(255, 255, 255);

    // The outline lies on the first and last column and row inside the rectangle; the right
    // and bottom coordinates themselves stay untouched.
    const RECT parts[] = {
        {left + 1, top + 1, right - 1, bottom - 1},  // inside
        {left, top, right, top + 1},                 // top edge
        {left, bottom - 1, right, bottom},           // bottom edge
        {left, top, left + 1, bottom},               // left edge
        {right - 1, top, right, bottom},             // right edge
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        COLORREF colour = i == 0 ? fill : PEN_COLOUR;
        ForEachPiece(*dc, *image, window, parts[i],
                     [&](const RECT& piece) { FillRect(*image, piece, colour); });
    }
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    DeviceContext* to = FindDc(dest);
    DeviceContext* from = FindDc(src);
    if (!to || !from || rop != SRCCOPY) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    Window* window = nullptr;
    Pixels* target = DrawTarget(*to, &window);
    Pixels* source = DcTarget(*from, nullptr);
    if (!target || !source) return TRUE;

    // Only the part that lies inside the source is copied.
    RECT wanted{srcX, srcY, srcX + width, srcY + height};
    RECT have = RectIntersect(wanted, RECT{0, 0, source->width(), source->height()});
    if (RectEmpty(have)) return TRUE;
    int dx = x - srcX;
    int dy = y - srcY;
    RECT area{have.left + dx, have.top + dy, have.right + dx, have.bottom + dy};

    // Copying within one image must read the pixels as they were before.
    Pixels copy;
    const Pixels* pixels = source;
    if (source == target) {
        copy = *source;
        pixels = &copy;
    }
    if (pixels->isPalette()) {
        const std::vector<Pixel>& table = pixels->colorTable();
        const Pixel* lookup = table.data();
        unsigned char* targetBits = target->bits();
        const std::size_t targetStride = target->bytesPerLine();
        ForEachPiece(*to, *target, window, area, [&](const RECT& piece) {
            const int count = piece.right - piece.left;
            for (int row = piece.top; row < piece.bottom; ++row) {
                const unsigned char* __restrict in = pixels->constScanLine(row - dy) + (piece.left - dx);
                Pixel* __restrict out = reinterpret_cast<Pixel*>(targetBits + row * targetStride) + piece.left;
                for (int i = 0; i < count; ++i) out[i] = lookup[in[i]];
            }
        });
        return TRUE;
    }
    unsigned char* targetBits = target->bits();
    const std::size_t targetStride = target->bytesPerLine();
    ForEachPiece(*to, *target, window, area, [&](const RECT& piece) {
        std::size_t bytes = static_cast<std::size_t>(piece.right - piece.left) * 4;
        for (int row = piece.top; row < piece.bottom; ++row) {
            const Pixel* in = reinterpret_cast<const Pixel*>(pixels->constScanLine(row - dy));
            Pixel* out = reinterpret_cast<Pixel*>(targetBits + row * targetStride);
            std::memcpy(out + piece.left, in + (piece.left - dx), bytes);
        }
    });
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    if (width == srcWidth && height == srcHeight) {
        return BitBlt(dest, x, y, width, height, src, srcX, srcY, rop);
    }
    DeviceContext* to = FindDc(dest);
    DeviceContext* from = FindDc(src);
    if (!to || !from || rop != SRCCOPY) return FALSE;
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;  // no mirroring
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    Window* window = nullptr;
    Pixels* target = DrawTarget(*to, &window);
    Pixels* source = DcTarget(*from, nullptr);
    if (!target || !source) return TRUE;

    std::vector<int> columns(static_cast<std::size_t>(width));
    std::vector<int> rows(static_cast<std::size_t>(height));
    for (int i = 0; i < width; ++i) columns[i] = srcX + StretchIndex(i, srcWidth, width);
    for (int i = 0; i < height; ++i) rows[i] = srcY + StretchIndex(i, srcHeight, height);

    Pixels copy;
    const Pixels* pixels = source;
    if (source == target) {
        copy = *source;
        pixels = &copy;
    }
    int sourceWidth = pixels->width();
    int sourceHeight = pixels->height();
    // A palette picture is looked up pixel by pixel; a full-colour one is read as it is.
    const bool indexed = pixels->isPalette();
    const std::vector<Pixel>& table = pixels->colorTable();
    ForEachPiece(*to, *target, window, RECT{x, y, x + width, y + height}, [&](const RECT& piece) {
        for (int row = piece.top; row < piece.bottom; ++row) {
            int from = rows[row - y];
            if (from < 0 || from >= sourceHeight) continue;
            const unsigned char* line = pixels->constScanLine(from);
            const Pixel* in = reinterpret_cast<const Pixel*>(line);
            Pixel* out = reinterpret_cast<Pixel*>(target->scanLine(row));
            for (int col = piece.left; col < piece.right; ++col) {
                int at = columns[col - x];
                if (at >= 0 && at < sourceWidth) out[col] = indexed ? table[line[at]] : in[at];
            }
        }
    });
    return TRUE;
}

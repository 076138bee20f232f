// Drawing, pixel for pixel: Rectangle with the default pen, BitBlt and StretchBlt with their
// clipping, bitmaps decoded from the resources, and the rules for selecting and deleting.
#include "tests/platform/layer_fixture.h"

#include <string>

using namespace testing_platform;

namespace {

// Draws into memory bitmaps and test windows, then reads single pixels back and compares them with
// pictures or colours worked out by hand. Most drawing tests start from a white surface, so a
// pixel that is still white shows where nothing was drawn. MemoryWith hands back a context with
// its bitmap still selected, and the layer refuses to delete a selected object. Cleanup therefore
// has an order: put the old brush back or delete the context first, and delete the brush or bitmap
// after that.
class DrawingTest : public LayerTest {
protected:
    // A memory context holding a fresh bitmap painted white.
    HDC MemoryWith(int width, int height, HBITMAP* bitmap) {
        // The caller owns both the context and the bitmap, and has to delete the context first.
        HDC dc = CreateCompatibleDC(nullptr);
        *bitmap = CreateCompatibleBitmap(dc, width, height);
        SelectObject(dc, *bitmap);
        // The right and bottom edges are exclusive, so for a width of 10 the black outline falls
        // on columns -1 and 10, and columns 0 to 9 are all brush.
        Rectangle(dc, -1, -1, width + 1, height + 1);  // stock white brush, outline outside
        return dc;
    }

    // '.' white, '#' black, 'r' red.
    std::vector<std::string> Picture(HBITMAP bitmap, int width, int height) {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                DWORD p = BitmapPixelAt(bitmap, x, y);
                // Any other colour becomes '?', which no expected picture contains, so a wrong
                // shade fails the comparison instead of passing for a near one. Pixels read as
                // 0xRRGGBB.
                row += p == 0xFFFFFF ? '.' : p == 0 ? '#' : p == 0xFF0000 ? 'r' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

struct RectangleCase {
    const char* name;
    // Left, top, right, bottom. {2, 1, 7, 6} outlines columns 2 to 6 and rows 1 to 5, and the
    // brush fills columns 3 to 5 and rows 2 to 4.
    RECT r;
    std::vector<std::string> picture;
};

TEST_F(DrawingTest, RectangleFillsInsideAndOutlinesWithoutTheRightAndBottomEdges) {
    const RectangleCase cases[] = {
        {"ordinary", {2, 1, 7, 6},
         {"..........", "..#####...", "..#rrr#...", "..#rrr#...", "..#rrr#...", "..#####...",
          "..........", ".........."}},
        {"corners given backwards", {7, 6, 2, 1},
         {"..........", "..#####...", "..#rrr#...", "..#rrr#...", "..#rrr#...", "..#####...",
          "..........", ".........."}},
        {"one pixel wide", {2, 1, 3, 6},
         {"..........", "..#.......", "..#.......", "..#.......", "..#.......", "..#.......",
          "..........", ".........."}},
        {"past the top left corner", {-2, -2, 3, 3},
         {"rr#.......", "rr#.......", "###.......", "..........", "..........", "..........",
          "..........", ".........."}},
        {"empty", {4, 4, 4, 7},
         {"..........", "..........", "..........", "..........", "..........", "..........",
          "..........", ".........."}},
    };
    for (const RectangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP bitmap;
        HDC dc = MemoryWith(10, 8, &bitmap);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        // The call reports success for the empty rectangle as well, although it draws nothing.
        EXPECT_TRUE(Rectangle(dc, c.r.left, c.r.top, c.r.right, c.r.bottom));
        EXPECT_EQ(Picture(bitmap, 10, 8), c.picture);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(red);
        DeleteObject(bitmap);
    }
}

TEST_F(DrawingTest, FourBitBitmapsDecodeExactlyAndAreFoundWithoutRegardToCase) {
    HBITMAP stripes = LoadBitmap(nullptr, "STRIPES");
    ASSERT_NE(stripes, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObject(stripes, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    // Index (x + 5y) % 16 of the classic sixteen colours.
    const DWORD colours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The last pixel, (4, 2), has index 14. Index 15, white, does not occur in this
            // picture, so in the blit tests a white target pixel is one that the copy did not
            // reach.
            EXPECT_EQ(BitmapPixelAt(stripes, x, y), colours[(x + 5 * y) % 16]) << x << "," << y;
        }
    }
    EXPECT_EQ(LoadBitmap(nullptr, "nothing"), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, "broken"), nullptr);  // cut short: refused, not overread
    EXPECT_EQ(LoadBitmap(nullptr, nullptr), nullptr);
    EXPECT_TRUE(DeleteObject(stripes));
    // The first delete ended the handle, so a second one must fail rather than free it again.
    EXPECT_FALSE(DeleteObject(stripes));
}

TEST_F(DrawingTest, BitBltCopiesOnlyWhatLiesInsideTheSource) {
    HBITMAP stripes = LoadBitmap(nullptr, "stripes");
    HDC source = CreateCompatibleDC(nullptr);
    SelectObject(source, stripes);
    HBITMAP target;
    HDC dest = MemoryWith(10, 8, &target);

    // Covers columns 4 to 8 and rows 2 to 4, so source pixel (4, 2) lands on (8, 4), and columns 3
    // and 9 lie just outside.
    EXPECT_TRUE(BitBlt(dest, 4, 2, 5, 3, source, 0, 0, SRCCOPY));
    EXPECT_EQ(BitmapPixelAt(target, 4, 2), BitmapPixelAt(stripes, 0, 0));
    EXPECT_EQ(BitmapPixelAt(target, 8, 4), BitmapPixelAt(stripes, 4, 2));
    EXPECT_EQ(BitmapPixelAt(target, 9, 4), 0xFFFFFFu);
    EXPECT_EQ(BitmapPixelAt(target, 3, 2), 0xFFFFFFu);

    // Asked for 10 x 10 from (3, 1): only the 2 x 2 that exists arrives, at its place.
    HBITMAP second;
    HDC other = MemoryWith(10, 8, &second);
    // The source is 5 x 3, so from (3, 1) only columns 3 and 4 and rows 1 and 2 exist.
    EXPECT_TRUE(BitBlt(other, 0, 0, 10, 10, source, 3, 1, SRCCOPY));
    EXPECT_EQ(BitmapPixelAt(second, 0, 0), BitmapPixelAt(stripes, 3, 1));
    EXPECT_EQ(BitmapPixelAt(second, 1, 1), BitmapPixelAt(stripes, 4, 2));
    EXPECT_EQ(BitmapPixelAt(second, 2, 0), 0xFFFFFFu);
    EXPECT_EQ(BitmapPixelAt(second, 0, 2), 0xFFFFFFu);

    EXPECT_FALSE(BitBlt(dest, 0, 0, 5, 3, source, 0, 0, 0x00EE0086u));  // copy mode only
    DeleteDC(source);
    DeleteDC(dest);
    DeleteDC(other);
    DeleteObject(stripes);
    DeleteObject(target);
    DeleteObject(second);
}

// Loaded pictures keep their palette to save memory; drawing into one must still write whole
// pixels (and not scribble past its one-byte rows), and it must still blit its true colours.
TEST_F(DrawingTest, DrawingIntoALoadedPictureGivesFullColour) {
    HBITMAP stripes = LoadBitmap(nullptr, "stripes");
    // Read before anything is drawn, at a pixel outside the 3 x 3 rectangle below, whose only
    // inner pixel is (1, 1).
    const DWORD corner = BitmapPixelAt(stripes, 4, 2);
    HDC picture = CreateCompatibleDC(nullptr);
    SelectObject(picture, stripes);
    HBRUSH red = CreateSolidBrush(RGB(200, 10, 20));
    HGDIOBJ old = SelectObject(picture, red);
    EXPECT_TRUE(Rectangle(picture, 0, 0, 3, 3));
    EXPECT_EQ(BitmapPixelAt(stripes, 0, 0), 0x000000u);  // the pen
    EXPECT_EQ(BitmapPixelAt(stripes, 1, 1), 0xC80A14u);  // the brush, not a palette colour
    EXPECT_EQ(BitmapPixelAt(stripes, 4, 2), corner);     // the rest as it was

    HBITMAP target;
    HDC dest = MemoryWith(5, 3, &target);
    EXPECT_TRUE(BitBlt(dest, 0, 0, 5, 3, picture, 0, 0, SRCCOPY));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(BitmapPixelAt(target, x, y), BitmapPixelAt(stripes, x, y)) << x << "," << y;
    // The brush is deleted before its context here, so it has to be out of the context by then.
    SelectObject(picture, old);
    DeleteObject(red);
    DeleteDC(picture);
    DeleteDC(dest);
    DeleteObject(stripes);
    DeleteObject(target);
}

TEST_F(DrawingTest, BitBltIntoAPaintIsClippedToTheInvalidRegion) {
    HWND w = MakeWindow(40, 30);
    // Lets the new window's first messages pass before the hook is set, so that the later paint
    // has only the strip to cover.
    PumpMessages();
    HBITMAP block;
    HDC source = MemoryWith(40, 30, &block);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(source, red);
    Rectangle(source, -1, -1, 41, 31);  // all red
    SetProcHook([&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // Asks for the whole window on purpose: only the clipping of the paint context can keep
        // the red inside the strip.
        BitBlt(dc, 0, 0, 40, 30, source, 0, 0, SRCCOPY);
        EndPaint(hwnd, &ps);
        *result = 0;
        return true;
    });
    // The right edge is exclusive, so the strip is columns 5 and 6. The checks below look at both
    // and at their neighbours, 4 and 7.
    RECT strip{5, 0, 7, 30};
    InvalidateRect(w, &strip, FALSE);
    PumpMessages();
    EXPECT_EQ(PixelAt(w, 5, 10), 0xFF0000u);
    EXPECT_EQ(PixelAt(w, 6, 29), 0xFF0000u);
    EXPECT_EQ(PixelAt(w, 4, 10), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(w, 7, 10), 0xFFFFFFu);
    SelectObject(source, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteDC(source);
    DeleteObject(block);
}

TEST_F(DrawingTest, StretchBltSqueezesThePictureTheSameWayEveryTime) {
    HWND w = MakeWindow(400, 300);
    PumpMessages();
    HBITMAP picture = LoadBitmap(nullptr, "Picture");
    ASSERT_NE(picture, nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    SelectObject(source, picture);
    HDC dc = GetDC(w);
    EXPECT_TRUE(StretchBlt(dc, 92, 37, 216, 225, source, 0, 0, 216, 260, SRCCOPY));
    ReleaseDC(w, dc);

    // Columns are untouched; each row of the result comes from one source row, in order,
    // with 35 rows left out at even spacing.
    std::vector<int> used;
    for (int y = 0; y < 225; ++y) {
        DWORD first = PixelAt(w, 92, 37 + y);
        // The picture carries its own coordinates: red is the column, green the low byte of the
        // row and blue its high byte. Row 259 has green 3 and blue 1, which gives 3 + 256.
        int row = static_cast<int>(((first >> 8) & 0xFF) | ((first & 0xFF) << 8));
        used.push_back(row);
        // Steps of 43 visit columns 0, 43, 86, 129, 172 and 215, so the first and the last column
        // are both checked.
        for (int x = 0; x < 216; x += 43) {
            DWORD p = PixelAt(w, 92 + x, 37 + y);
            EXPECT_EQ(static_cast<int>(p >> 16), x);
            EXPECT_EQ(p & 0xFFFF, first & 0xFFFF);
        }
    }
    std::vector<int> dropped;
    // Walks the source rows with i on the next result row. A repeated or out-of-order row would
    // never be matched, so i would stick there and the remaining rows would all count as dropped.
    // The test on i stops the reading at the end of the list.
    for (int row = 0, i = 0; row < 260; ++row) {
        if (i < 225 && used[i] == row) {
            ++i;
        } else {
            dropped.push_back(row);
        }
    }
    // These are the rows missed when each result row samples the source at its middle, (y + 0.5) *
    // 260 / 225 rounded down. Result row 2 gives 2 and row 3 gives 4, so source row 3 is left out.
    // Another way of rounding would drop other rows.
    const std::vector<int> expected = {3,   11,  18,  25,  33,  40,  48,  55,  63,  70,  77,  85,
                                       92,  100, 107, 115, 122, 129, 137, 144, 152, 159, 167, 174,
                                       181, 189, 196, 204, 211, 219, 226, 233, 241, 248, 256};
    EXPECT_EQ(dropped, expected);
    EXPECT_EQ(used.front(), 0);
    EXPECT_EQ(used.back(), 259);
    // Nothing outside the target rectangle was touched.
    EXPECT_EQ(PixelAt(w, 91, 100), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(w, 308, 100), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(w, 150, 36), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(w, 150, 262), 0xFFFFFFu);
    DeleteDC(source);
    DeleteObject(picture);
}

TEST_F(DrawingTest, StretchBltDoublesEveryPixelWhenEnlarging) {
    HBITMAP stripes = LoadBitmap(nullptr, "stripes");
    HDC source = CreateCompatibleDC(nullptr);
    SelectObject(source, stripes);
    HBITMAP target;
    HDC dest = MemoryWith(10, 6, &target);
    EXPECT_TRUE(StretchBlt(dest, 0, 0, 10, 6, source, 0, 0, 5, 3, SRCCOPY));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Integer halves map each 2 x 2 block to one source pixel: (8, 4) to (9, 5) all come
            // from (4, 2).
            EXPECT_EQ(BitmapPixelAt(target, x, y), BitmapPixelAt(stripes, x / 2, y / 2));
        }
    }
    EXPECT_FALSE(StretchBlt(dest, 0, 0, -10, 6, source, 0, 0, 5, 3, SRCCOPY));  // no mirroring
    DeleteDC(source);
    DeleteDC(dest);
    DeleteObject(stripes);
    DeleteObject(target);
}

TEST_F(DrawingTest, SelectedObjectsCannotBeDeletedAndBitmapsGoIntoOneContext) {
    LiveCounts before = Live();
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(Live().bitmaps, before.bitmaps + 1);
    EXPECT_EQ(Live().brushes, before.brushes + 1);

    // The context's original bitmap is kept because selecting it again is how the test frees its
    // own bitmap from the context.
    HGDIOBJ stock = SelectObject(first, bitmap);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);  // already in `first`
    EXPECT_FALSE(DeleteObject(bitmap));
    HGDIOBJ oldBrush = SelectObject(first, brush);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush));

    HWND w = MakeWindow(20, 20);
    HDC windowDc = GetDC(w);
    // A window context takes no bitmap. The new one is left without a handle to delete it by,
    // which is why the bitmap count at the end is one above the start.
    EXPECT_EQ(SelectObject(windowDc, CreateCompatibleBitmap(windowDc, 2, 2)), nullptr);
    ReleaseDC(w, windowDc);

    EXPECT_EQ(SelectObject(first, stock), bitmap);
    SelectObject(first, oldBrush);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    // Reports success but deletes nothing, so the next line can still fetch the brush.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects stay
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_EQ(Live().bitmaps, before.bitmaps + 1);  // the one given to the window context
    EXPECT_EQ(Live().deviceContexts, before.deviceContexts);
}

TEST_F(DrawingTest, BadHandlesFailWithoutHarm) {
    // Made-up values that the layer never gave out: each call has to find them unknown instead of
    // using them as pointers.
    HDC bogusDc = reinterpret_cast<HDC>(0x40);
    HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(0x50);
    EXPECT_FALSE(Rectangle(bogusDc, 0, 0, 1, 1));
    EXPECT_FALSE(BitBlt(bogusDc, 0, 0, 1, 1, bogusDc, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectObject(bogusDc, bogus), nullptr);
    EXPECT_FALSE(DeleteObject(bogus));
    EXPECT_FALSE(DeleteDC(bogusDc));
    EXPECT_EQ(GetObject(bogus, 0, nullptr), 0);
    EXPECT_EQ(CreateCompatibleDC(bogusDc), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(bogusDc, 2, 2), nullptr);
    // A good context, so that the negative width is the only reason for the refusal.
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 2), nullptr);
    // An unknown bitmap reads as 0, the same as a black pixel, so a zero alone does not prove that
    // black was drawn.
    EXPECT_EQ(BitmapPixelAt(reinterpret_cast<HBITMAP>(0x60), 0, 0), 0u);
    DeleteDC(dc);
}

}  // namespace

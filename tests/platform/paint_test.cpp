// Painting: the invalid region clips BeginPaint's drawing and is validated by it, the erase
// fills with the class brush, GetDC draws anywhere, UpdateWindow paints at once.
#include "tests/platform/layer_fixture.h"

using namespace testing_platform;

namespace {

constexpr COLORREF GREEN = RGB(0, 127, 0);
constexpr DWORD GREEN_PIXEL = 0x007F00;
constexpr DWORD WHITE_PIXEL = 0xFFFFFF;

// A window whose WM_PAINT fills the whole client area green, as the table does.
class PaintTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        SetProcHook([this](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            lastPaint = ps.rcPaint;
            HBRUSH green = CreateSolidBrush(GREEN);
            HGDIOBJ old = SelectObject(dc, green);
            RECT client;
            GetClientRect(hwnd, &client);
            Rectangle(dc, -1, -1, client.right + 1, client.bottom + 1);
            SelectObject(dc, old);
            EndPaint(hwnd, &ps);
            DeleteObject(green);
            *result = 0;
            return true;
        });
        window = MakeWindow(120, 90);
        PumpMessages();
    }

    HWND window = nullptr;
    RECT lastPaint{};
};

TEST_F(PaintTest, ThePaintAfterTwoStripsChangesOnlyThosePixels) {
    // Make everything white again outside any paint, then invalidate two strips.
    HDC dc = GetDC(window);
    Rectangle(dc, -1, -1, 121, 91);  // the stock white brush, outline outside the client area
    ReleaseDC(window, dc);
    RECT a{10, 5, 14, 60};
    RECT b{30, 70, 100, 73};
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, FALSE);
    PumpMessages();
    int width = 0, height = 0;
    std::vector<DWORD> pixels = ClientPixels(window, &width, &height);
    ASSERT_EQ(width, 120);
    ASSERT_EQ(height, 90);
    auto in = [](const RECT& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    int changed = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            DWORD want = in(a, x, y) || in(b, x, y) ? GREEN_PIXEL : WHITE_PIXEL;
            if (pixels[y * width + x] != want) ++changed;
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(lastPaint.left, 10);  // the bounding box of what was painted
    EXPECT_EQ(lastPaint.top, 5);
    EXPECT_EQ(lastPaint.right, 100);
    EXPECT_EQ(lastPaint.bottom, 73);
}

TEST_F(PaintTest, EraseFillsWithTheClassBrushBeforeThePaintDraws) {
    SetProcHook([](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);  // draws nothing: what shows is the erase alone
        EndPaint(hwnd, &ps);
        *result = 0;
        return true;
    });
    RECT r{20, 20, 30, 25};
    InvalidateRect(window, &r, TRUE);
    PumpMessages();
    EXPECT_EQ(PixelAt(window, 20, 20), WHITE_PIXEL);
    EXPECT_EQ(PixelAt(window, 29, 24), WHITE_PIXEL);
    EXPECT_EQ(PixelAt(window, 30, 24), GREEN_PIXEL);
    EXPECT_EQ(PixelAt(window, 19, 20), GREEN_PIXEL);
    // Without the erase flag the old pixels stay.
    InvalidateRect(window, &r, FALSE);
    HDC dc = GetDC(window);
    HBRUSH green = CreateSolidBrush(GREEN);
    SelectObject(dc, green);
    Rectangle(dc, 15, 15, 40, 40);
    ReleaseDC(window, dc);
    DeleteObject(green);
    PumpMessages();
    EXPECT_EQ(PixelAt(window, 25, 22), GREEN_PIXEL);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndOnlyWhenSomethingIsInvalid) {
    SeenMessages().clear();
    UpdateWindow(window);
    EXPECT_TRUE(SeenOf(window).empty());
    RECT r{0, 0, 5, 5};
    InvalidateRect(window, &r, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(SeenOf(window), (std::vector<UINT>{WM_PAINT}));
    PumpMessages();
    EXPECT_EQ(SeenOf(window).size(), 1u);  // validated by the paint
}

TEST_F(PaintTest, GetDcIsNotClippedToTheInvalidRegion) {
    RECT small{0, 0, 2, 2};
    InvalidateRect(window, &small, FALSE);
    HDC dc = GetDC(window);
    Rectangle(dc, 50, 50, 60, 60);  // white inside, black outline
    ReleaseDC(window, dc);
    EXPECT_EQ(PixelAt(window, 55, 55), WHITE_PIXEL);
    EXPECT_EQ(PixelAt(window, 50, 50), 0u);
}

TEST_F(PaintTest, BackwardsAndOutsideRectanglesInvalidateNothingButAreRecorded) {
    ClearInvalidations();
    RECT backwards{50, 10, 40, 20};  // right of its right edge: an empty strip
    RECT outside{200, 200, 300, 300};
    InvalidateRect(window, &backwards, TRUE);
    InvalidateRect(window, &outside, TRUE);
    InvalidateRect(window, nullptr, FALSE);
    ASSERT_EQ(Invalidations().size(), 3u);
    EXPECT_EQ(Invalidations()[0].rect.left, 50);
    EXPECT_FALSE(Invalidations()[0].whole);
    EXPECT_TRUE(Invalidations()[0].erase);
    EXPECT_TRUE(Invalidations()[2].whole);
    EXPECT_EQ(Invalidations()[2].rect.right, 120);
    EXPECT_EQ(Invalidations()[2].rect.bottom, 90);

    // Only the whole-window one made a paint.
    ClearInvalidations();
    PumpMessages();
    SeenMessages().clear();
    InvalidateRect(window, &backwards, TRUE);
    InvalidateRect(window, &outside, TRUE);
    PumpMessages();
    EXPECT_TRUE(SeenOf(window).empty());
}

TEST_F(PaintTest, GrowingTheWindowKeepsItsPixelsAndPaintsTheNewPart) {
    HDC dc = GetDC(window);
    Rectangle(dc, 0, 0, 120, 90);
    ReleaseDC(window, dc);
    SeenMessages().clear();
    ResizeClient(window, 150, 100);
    EXPECT_EQ(SeenOf(window), (std::vector<UINT>{WM_SIZE}));
    EXPECT_EQ(SeenMessages().back().lParam, MAKELPARAM(150, 100));
    EXPECT_EQ(PixelAt(window, 60, 45), WHITE_PIXEL);  // kept
    PumpMessages();
    EXPECT_EQ(lastPaint.left, 0);
    EXPECT_EQ(lastPaint.right, 150);
    EXPECT_EQ(lastPaint.top, 0);
    EXPECT_EQ(lastPaint.bottom, 100);
    EXPECT_EQ(PixelAt(window, 60, 45), WHITE_PIXEL);  // outside the new strips: untouched
    EXPECT_EQ(PixelAt(window, 140, 45), GREEN_PIXEL);
    EXPECT_EQ(PixelAt(window, 60, 95), GREEN_PIXEL);
    // The same size again is not a change.
    SeenMessages().clear();
    ResizeClient(window, 150, 100);
    EXPECT_TRUE(SeenOf(window).empty());
}

TEST_F(PaintTest, AWindowSqueezedToNothingComesBackWhole) {
    // Minimizing can take the client area to no width or no height at all.
    ResizeClient(window, 0, 50);
    ResizeClient(window, 60, 0);
    PumpMessages();
    ResizeClient(window, 120, 90);
    PumpMessages();
    EXPECT_EQ(PixelAt(window, 0, 0), GREEN_PIXEL);
    EXPECT_EQ(PixelAt(window, 119, 89), GREEN_PIXEL);
}

TEST_F(PaintTest, ContextsAreCountedUntilReleased) {
    int before = Live().deviceContexts;
    HDC a = GetDC(window);
    PAINTSTRUCT ps;
    HDC b = BeginPaint(window, &ps);
    HDC c = CreateCompatibleDC(a);
    EXPECT_EQ(Live().deviceContexts, before + 3);
    EXPECT_EQ(ReleaseDC(window, c), 0);  // a memory context is deleted, not released
    EXPECT_FALSE(DeleteDC(a));            // and a window's is released, not deleted
    EXPECT_EQ(ReleaseDC(window, a), 1);
    EXPECT_TRUE(EndPaint(window, &ps));
    EXPECT_TRUE(DeleteDC(c));
    EXPECT_EQ(Live().deviceContexts, before);
    (void)b;
    EXPECT_EQ(ReleaseDC(window, a), 0);  // twice: unknown now
}

}  // namespace

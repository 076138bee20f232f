// Mouse input as the window system delivers it: only over the client area, coordinates and
// button state packed as the game reads them, and the double-click rule.
#include "tests/platform/layer_fixture.h"

using namespace testing_platform;

namespace {

// Turns mouse events at chosen points into window messages and checks their order, packing and
// timing. The fixture logs the messages in one shared list; SetUp empties it after the window is
// made, and Mouse pumps, picks out this window's mouse messages and empties it again, so a test
// sees just what came since. Double-click times come from a clock the tests move on themselves, so
// nothing really waits.
class InputTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window = MakeWindow(200, 100);
        PumpMessages();
        SeenMessages().clear();
    }
    std::vector<Seen> Mouse() {
        PumpMessages();
        std::vector<Seen> out;
        for (const Seen& s : SeenMessages()) {
            // The four messages have consecutive numbers: move, press, release, double click.
            if (s.hwnd == window && s.message >= WM_MOUSEMOVE && s.message <= WM_LBUTTONDBLCLK)
                out.push_back(s);
        }
        SeenMessages().clear();
        return out;
    }
    HWND window = nullptr;
};

TEST_F(InputTest, PressMoveAndReleaseCarryClientCoordinatesAndTheButton) {
    MouseDown(window, 12, 34);
    MouseMove(window, 13, 35, true);
    MouseMove(window, 14, 36, false);
    // The last pixel of a 200 by 100 client area, still inside.
    MouseUp(window, 199, 99);
    std::vector<Seen> got = Mouse();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].wParam, MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 34);
    EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[1].wParam, MK_LBUTTON);
    // Moves carry the button state given to them; a release reports the button as already up.
    EXPECT_EQ(got[2].wParam, 0u);
    EXPECT_EQ(got[3].message, WM_LBUTTONUP);
    EXPECT_EQ(got[3].wParam, 0u);
    EXPECT_EQ(got[3].lParam, MAKELPARAM(199, 99));
}

TEST_F(InputTest, NothingOutsideTheClientAreaIsDelivered) {
    // Columns run from 0 to 199 and rows from 0 to 99, so 200 and 100 are the first values
    // outside.
    const POINT outside[] = {{-1, 10}, {10, -1}, {200, 10}, {10, 100}, {-30, -30}, {5000, 5}};
    for (POINT p : outside) {
        MouseDown(window, p.x, p.y);
        MouseMove(window, p.x, p.y, true);
        MouseUp(window, p.x, p.y);
    }
    EXPECT_TRUE(Mouse().empty());
    MouseMove(window, 0, 0, false);
    MouseMove(window, 199, 99, false);
    EXPECT_EQ(Mouse().size(), 2u);
}

TEST_F(InputTest, ASecondPressSoonAndCloseIsADoubleClick) {
    struct Case {
        const char* name;
        DWORD wait;
        int dx, dy;
        UINT second;
    };
    // Both limits are tried on each side: 500 ms still pairs and 501 does not, 2 pixels still pair
    // and 3 do not.
    const Case cases[] = {
        {"at once, same place", 0, 0, 0, WM_LBUTTONDBLCLK},
        {"500 ms later", 500, 0, 0, WM_LBUTTONDBLCLK},
        {"501 ms later", 501, 0, 0, WM_LBUTTONDOWN},
        {"two pixels right and up", 100, 2, -2, WM_LBUTTONDBLCLK},
        {"three pixels right", 100, 3, 0, WM_LBUTTONDOWN},
        {"three pixels down", 100, 0, 3, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvanceClock(10000);  // well apart from the case before
        MouseDown(window, 50, 50);
        MouseUp(window, 50, 50);
        AdvanceClock(c.wait);
        MouseDown(window, 50 + c.dx, 50 + c.dy);
        MouseUp(window, 50 + c.dx, 50 + c.dy);
        std::vector<Seen> got = Mouse();
        // Press, release, second press, release: index 2 is the one that may become a double
        // click.
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
        EXPECT_EQ(got[2].message, c.second);
        EXPECT_EQ(got[2].wParam, MK_LBUTTON);
    }
}

TEST_F(InputTest, ADoubleClickNeedsTheClassStyleAndAThirdPressStartsAfresh) {
    MouseDown(window, 5, 5);
    MouseDown(window, 5, 5);
    MouseDown(window, 5, 5);
    std::vector<Seen> got = Mouse();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].message, WM_LBUTTONDBLCLK);
    // The second press used up the pair, so the third counts as a first one.
    EXPECT_EQ(got[2].message, WM_LBUTTONDOWN);

    // The 0 leaves out the double-click class style, so two quick presses stay two plain ones.
    HWND plain = MakeWindow(50, 50, 0);
    MouseDown(plain, 5, 5);
    MouseDown(plain, 5, 5);
    PumpMessages();
    std::vector<UINT> presses;
    for (UINT m : SeenOf(plain)) {
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) presses.push_back(m);
    }
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));

    // A press outside the client area in between breaks the pair.
    AdvanceClock(10000);
    MouseDown(window, 5, 5);
    MouseDown(window, 5, -5);
    MouseDown(window, 5, 5);
    got = Mouse();
    // The outside press is not delivered, yet it counts: the clock stands still here, so the other
    // two would otherwise pair up.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
}

TEST_F(InputTest, TheClockReadsOfTheGameAreNotSpentOnInput) {
    DWORD reads = ClockReads();
    MouseDown(window, 5, 5);
    PumpMessages();
    // Timing a press must not add to the count of clock reads.
    EXPECT_EQ(ClockReads(), reads);
}

TEST_F(InputTest, ResizingSendsTheNewClientSizeAtOnce) {
    ResizeClient(window, 320, 240);
    // Nothing is pumped after the resize, so the message must have been sent directly, not queued.
    std::vector<UINT> seen = SeenOf(window);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(SeenMessages().front().lParam, MAKELPARAM(320, 240));
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, 320 + FRAME_X);
    EXPECT_EQ(frame.bottom - frame.top, 240 + FRAME_Y);
    int width = 0, height = 0;
    ClientPixels(window, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

}  // namespace

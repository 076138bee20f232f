// The queue: posted messages in order, sent ones at once, WM_PAINT last, the quit request
// after the posted messages, and the messages that creating, showing and sizing send.
#include "tests/platform/layer_fixture.h"

using namespace testing_platform;

namespace {

// Checks the order in which messages reach a window and what creating, showing, moving and
// destroying it sends. Most tests make a window, let PumpMessages drain what creation left behind,
// clear the record, and then compare the recorded messages with an exact list. Where other
// messages may be mixed in, Only narrows the record to the kinds under test. Two tests call
// GetMessage directly, because they look at the MSG it fills in.
class MessagesTest : public LayerTest {};

// Keeps the order and the repeats of `all`, so the result can be checked for sequence as well as
// for count.
std::vector<UINT> Only(const std::vector<UINT>& all, std::initializer_list<UINT> wanted) {
    std::vector<UINT> out;
    for (UINT m : all) {
        for (UINT w : wanted) {
            if (m == w) out.push_back(m);
        }
    }
    return out;
}

TEST_F(MessagesTest, PostedMessagesComeOutInOrderAndSentOnesRunAtOnce) {
    HWND w = MakeWindow(100, 80);
    PumpMessages();
    SeenMessages().clear();
    PostMessage(w, WM_USER + 1, 1, 0);
    PostMessage(w, WM_USER + 2, 2, 0);
    // The 0 is the window procedure's own result, which DefWindowProc gives for a message it does
    // not know.
    EXPECT_EQ(SendMessage(w, WM_USER + 3, 3, 0), 0);
    ASSERT_EQ(SeenOf(w), (std::vector<UINT>{WM_USER + 3}));  // sent: already handled
    PostMessage(w, WM_USER + 4, 4, 0);
    PumpMessages();
    EXPECT_EQ(SeenOf(w), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2, WM_USER + 4}));
}

TEST_F(MessagesTest, PaintComesOnlyWhenTheQueueIsEmpty) {
    HWND w = MakeWindow(100, 80);
    PumpMessages();
    SeenMessages().clear();
    // Invalidated before the two posts and still painted after them: the paint is not queued at
    // this point but made once the queue has run dry.
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    PumpMessages();
    EXPECT_EQ(SeenOf(w), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT}));
    // Painted and validated: nothing more to do.
    SeenMessages().clear();
    PumpMessages();
    EXPECT_TRUE(SeenOf(w).empty());
}

TEST_F(MessagesTest, HiddenWindowsAreNotPainted) {
    HWND w = MakeWindow(100, 80, CS_DBLCLKS, false, false);
    InvalidateRect(w, nullptr, TRUE);
    PumpMessages();
    EXPECT_EQ(Only(SeenOf(w), {WM_PAINT}).size(), 0u);
    ShowWindow(w, SW_SHOW);
    PumpMessages();
    // The area invalidated while hidden and the showing itself end in a single paint.
    EXPECT_EQ(Only(SeenOf(w), {WM_PAINT}).size(), 1u);
}

TEST_F(MessagesTest, QuitComesAfterThePostedMessagesAndEndsTheLoop) {
    HWND w = MakeWindow(100, 80);
    PumpMessages();
    SeenMessages().clear();
    PostMessage(w, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    PostMessage(w, WM_USER + 2, 0, 0);  // still before the quit: the flag is seen last
    // Taken by hand and never dispatched, since the test needs the return value and the fields of
    // each message.
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1u);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 2u);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(MessagesTest, PumpReportsTheQuitAndItsCode) {
    MakeWindow(100, 80);
    PostQuitMessage(3);
    // Starts at a value other than the quit code, so that the 3 must have come from the pump.
    int code = -1;
    EXPECT_FALSE(PumpMessages(100, &code));
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(PumpMessages());  // the request is used up
}

TEST_F(MessagesTest, CreateSendsCreateAndTheFirstShowSendsTheClientSize) {
    // Made hidden, so that what creation sends can be told apart from what the first show sends.
    HWND w = MakeWindow(300, 200, CS_DBLCLKS, true, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Only(SeenOf(w), {WM_CREATE, WM_SIZE}), (std::vector<UINT>{WM_CREATE}));
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));  // was hidden
    ASSERT_EQ(Only(SeenOf(w), {WM_CREATE, WM_SIZE}), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    // A reference into the record, so it must be read before anything else is recorded; the second
    // ShowWindow comes after its last use.
    const Seen& size = SeenMessages().back();
    EXPECT_EQ(size.message, WM_SIZE);
    // WM_SIZE packs the client size, without frame or menu, into lParam: width in the low word,
    // height in the high word.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(size.lParam)), 300);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(size.lParam)), 200);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    // Showing again sends nothing more.
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));
    EXPECT_EQ(Only(SeenOf(w), {WM_SIZE}).size(), 1u);
}

TEST_F(MessagesTest, MoveWindowSendsSizeOnlyWhenTheClientSizeChanges) {
    HWND w = MakeWindow(300, 200);
    RECT frame;
    GetWindowRect(w, &frame);
    SeenMessages().clear();
    // The same outer size at a new place leaves the client area at 300 x 200, so no WM_SIZE is
    // due.
    MoveWindow(w, 50, 60, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    EXPECT_TRUE(Only(SeenOf(w), {WM_SIZE}).empty());
    GetWindowRect(w, &frame);
    EXPECT_EQ(frame.left, 50);
    EXPECT_EQ(frame.top, 60);
    // Outer size 408 x 278; without a menu, taking off the frame leaves a client area of 400 x
    // 250.
    MoveWindow(w, 50, 60, 400 + FRAME_X, 250 + FRAME_Y, TRUE);
    ASSERT_EQ(Only(SeenOf(w), {WM_SIZE}).size(), 1u);
    EXPECT_EQ(SeenMessages().back().lParam, MAKELPARAM(400, 250));
}

TEST_F(MessagesTest, CreateCanBeRefused) {
    // Answering WM_CREATE with -1 refuses the window, so CreateWindow returns null. Other messages
    // still get the default handling.
    SetProcHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CREATE) return false;
        *result = -1;
        return true;
    });
    EXPECT_EQ(MakeWindow(100, 80), nullptr);
    EXPECT_EQ(Live().windows, 0);
}

TEST_F(MessagesTest, DestroyingSendsDestroyTakesTheChildrenAndDropsPostedMessages) {
    HWND w = MakeWindow(100, 80);
    // A STATIC window runs the layer's own procedure and not the recording one, so its messages do
    // not appear in the record.
    HWND line = CreateWindow("STATIC", "", WS_CHILD | WS_BORDER | SS_RIGHT, 0, 60, 100, 20, w,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Live().windows, 2);
    // Still in the queue when the window is destroyed. The later PumpMessages would deliver it if
    // it had been kept, and the unchanged list shows that it was not.
    PostMessage(w, WM_USER + 9, 0, 0);
    SeenMessages().clear();
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_EQ(SeenOf(w), (std::vector<UINT>{WM_DESTROY}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(line));
    EXPECT_EQ(Live().windows, 0);
    PumpMessages();
    EXPECT_EQ(SeenOf(w), (std::vector<UINT>{WM_DESTROY}));
    EXPECT_FALSE(DestroyWindow(w));
}

TEST_F(MessagesTest, ClosingFromTheTitleBarEndsInDestroyByDefault) {
    HWND w = MakeWindow(100, 80);
    // This call delivers WM_CLOSE at once, with no pump needed, and DefWindowProc answers it by
    // destroying the window.
    CloseWindow(w);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Only(SeenOf(w), {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(MessagesTest, UnknownHandlesGetTheClassicFailures) {
    HWND bogus = reinterpret_cast<HWND>(0x1234);
    RECT r{1, 2, 3, 4};
    char text[8] = "x";
    EXPECT_FALSE(PostMessage(bogus, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(bogus, WM_USER, 0, 0), 0);
    EXPECT_FALSE(IsWindow(bogus));
    EXPECT_FALSE(ShowWindow(bogus, SW_SHOW));
    EXPECT_FALSE(MoveWindow(bogus, 0, 0, 1, 1, TRUE));
    EXPECT_FALSE(GetClientRect(bogus, &r));
    EXPECT_FALSE(GetWindowRect(bogus, &r));
    EXPECT_EQ(GetWindowText(bogus, text, sizeof text), 0);
    EXPECT_FALSE(InvalidateRect(bogus, nullptr, TRUE));
    EXPECT_EQ(GetDC(bogus), nullptr);
    // The null PAINTSTRUCT means the handle has to be turned down before anything is written
    // through the pointer.
    EXPECT_EQ(BeginPaint(bogus, nullptr), nullptr);
    EXPECT_EQ(GetMenu(bogus), nullptr);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr),
              nullptr);
    // There is no result to compare; the call only has to return.
    SetWindowText(bogus, "ignored");
    MSG m{bogus, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessage(&m), 0);
}

TEST_F(MessagesTest, ClassesRegisterOnceAndTextsRoundTrip) {
    HWND w = MakeWindow(100, 80);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Twice";
    EXPECT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    wc.lpszClassName = "static";  // the layer's own classes are taken, whatever the case
    EXPECT_EQ(RegisterClass(&wc), 0);

    SetWindowText(w, "Tollvane");
    // Room for four characters and the terminator; the returned length leaves the terminator out.
    char text[5];
    EXPECT_EQ(GetWindowText(w, text, sizeof text), 4);
    EXPECT_STREQ(text, "Toll");  // cut to the buffer, always terminated
}

TEST_F(MessagesTest, ChildVisibilityFollowsItsParent) {
    HWND w = MakeWindow(100, 80);
    HWND line = CreateWindow("STATIC", "", WS_CHILD | WS_BORDER | SS_RIGHT, 0, 60, 100, 20, w,
                             nullptr, nullptr, nullptr);
    // Made without WS_VISIBLE, so it starts hidden although its parent is shown.
    EXPECT_FALSE(IsWindowVisible(line));
    EXPECT_FALSE(ShowWindow(line, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(line));
    ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(line));
    ShowWindow(w, SW_SHOW);
    // TRUE because the child kept its own visible state while the parent was hidden;
    // IsWindowVisible needs both to be shown.
    EXPECT_TRUE(ShowWindow(line, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(line));

    // A child's window rectangle is on the screen, below its parent's frame and menu.
    MoveWindow(line, 0, 60, 100, 20, FALSE);
    RECT frame, child;
    GetWindowRect(w, &frame);
    GetWindowRect(line, &child);
    // Half of FRAME_X lies on the left. At the top come 4 pixels of border and 20 of title bar,
    // then the child's own y of 60; this parent has no menu.
    EXPECT_EQ(child.left, frame.left + 4);
    EXPECT_EQ(child.top, frame.top + 24 + 60);
    EXPECT_EQ(child.right - child.left, 100);
}

TEST_F(MessagesTest, MetricsAreTheFakesUnderTest) {
    // These first three are the values in force after the reset in SetUp.
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 738);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);
    SetScreenMetrics(640, 460, 18);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 460);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 18);
    // The menu bar takes its height from the client area.
    HWND w = MakeWindow(200, 100, CS_DBLCLKS, true);
    RECT frame, client;
    GetWindowRect(w, &frame);
    GetClientRect(w, &client);
    // 100 + 28 + 18 = 146: MakeWindow added the new menu height to the outer size, and the layer
    // takes the same 18 off again to leave 100 for the client.
    EXPECT_EQ(frame.bottom - frame.top, 100 + FRAME_Y + 18);
    EXPECT_EQ(client.bottom, 100);
}

TEST_F(MessagesTest, GetMessageDoesNotWaitForEverUnderTest) {
    MakeWindow(100, 80);
    // Drains the queue and the first paint, so that the next GetMessage has nothing left to
    // return.
    PumpMessages();
    MSG m;
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));  // no person: it ends like a quit
    EXPECT_EQ(m.message, WM_QUIT);
}

}  // namespace

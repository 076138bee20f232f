// Modal dialogs from templates: what their procedures receive, Enter and Escape, automatic
// buttons, edit limits, modality over the owner, and message boxes.
#include "tests/platform/layer_fixture.h"

#include <functional>
#include <string>

using namespace testing_platform;

namespace {

struct DialogLog {
    std::vector<std::pair<UINT, WPARAM>> messages;
    LPARAM initParam = -1;
    bool ignoreClose = false;
    bool endInInit = false;
};
DialogLog dialogLog;

// Ends with 104 on "Stop" and with 0 on its close box, like the game's dialogs.
BOOL RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    dialogLog.messages.emplace_back(message, wParam);
    if (message == WM_INITDIALOG) {
        dialogLog.initParam = lParam;
        if (dialogLog.endInInit) EndDialog(dialog, 55);
    }
    if (message == WM_COMMAND && wParam == 104) EndDialog(dialog, 104);
    if (message == WM_CLOSE && !dialogLog.ignoreClose) EndDialog(dialog, 0);
    return FALSE;
}

std::vector<WPARAM> Commands() {
    std::vector<WPARAM> ids;
    for (const auto& [message, wParam] : dialogLog.messages) {
        if (message == WM_COMMAND) ids.push_back(wParam);
    }
    return ids;
}

bool Checked(HWND dialog, int id) {
    return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) != 0;
}

class DialogsTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        dialogLog = DialogLog{};
        owner = MakeWindow(400, 300);
        PumpMessages();
        SeenMessages().clear();
    }
    int Run(const char* name, DialogScript script, LPARAM param = 0) {
        SetDialogScript(std::move(script));
        return DialogBoxParam(nullptr, name, owner, RecordingDialog, param);
    }
    HWND owner = nullptr;
};

TEST_F(DialogsTest, EscapeReachesTheProcedureAsCancelAndClosesNothing) {
    bool openAfterEscape = false;
    int result = Run("ChoiceDlg", [&](HWND d, const std::string& name) {
        EXPECT_EQ(name, "ChoiceDlg");
        PressEscape(d);
        openAfterEscape = IsDialogOpen(d);
        ClickButton(d, 104);
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, 104);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{IDCANCEL, 104}));
}

TEST_F(DialogsTest, EnterSendsTheFocusedPushButtonElseTheDefaultElseOk) {
    struct Case {
        const char* dialog;
        int focus;  // 0: leave the focus where the dialog put it
        WPARAM sent;
    };
    const Case cases[] = {
        {"ChoiceDlg", 0, IDOK},     // no push button has the focus, none is the default
        {"ChoiceDlg", 100, IDOK},   // a radio button has it
        {"ChoiceDlg", 103, 103},    // a push button has it
        {"DefaultDlg", 0, 120},     // the default push button
        {"DefaultDlg", 121, 121},   // another push button with the focus wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " focus " + std::to_string(c.focus));
        dialogLog = DialogLog{};
        bool open = false;
        Run(c.dialog, [&](HWND d, const std::string&) {
            if (c.focus) SetFocus(GetDlgItem(d, c.focus));
            PressEnter(d);
            open = IsDialogOpen(d);
        });
        EXPECT_EQ(Commands(), (std::vector<WPARAM>{c.sent}));
        EXPECT_TRUE(open);
    }
}

TEST_F(DialogsTest, AutomaticRadioButtonsClearTheirGroupOnly) {
    Run("ChoiceDlg", [&](HWND d, const std::string&) {
        SendDlgItemMessage(d, 100, BM_SETCHECK, 1, 0);
        ClickButton(d, 110);  // the second group
        ClickButton(d, 101);
        EXPECT_FALSE(Checked(d, 100));
        EXPECT_TRUE(Checked(d, 101));
        EXPECT_FALSE(Checked(d, 102));
        EXPECT_TRUE(Checked(d, 110));  // untouched: another group
        ClickButton(d, 111);
        EXPECT_FALSE(Checked(d, 110));
        EXPECT_TRUE(Checked(d, 101));
        // BM_SETCHECK is the program's own doing: it clears nothing else.
        SendDlgItemMessage(d, 102, BM_SETCHECK, 1, 0);
        EXPECT_TRUE(Checked(d, 101));
        // The check box flips on each click.
        ClickButton(d, 106);
        EXPECT_TRUE(Checked(d, 106));
        ClickButton(d, 106);
        EXPECT_FALSE(Checked(d, 106));
        // Push buttons and the group box have no check.
        SendDlgItemMessage(d, 103, BM_SETCHECK, 1, 0);
        EXPECT_FALSE(Checked(d, 103));
    });
    // Every click told the procedure its control's id.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{110, 101, 111, 106, 106}));
}

// The arrow keys on a radio button choose the next one of its group, wrapping inside the
// group, and tell the procedure as a click does; Tab treats a group as one stop, landing on
// its checked button.
TEST_F(DialogsTest, ArrowsChooseWithinARadioGroupAndTabLandsOnItsCheckedButton) {
    Run("ChoiceDlg", [&](HWND d, const std::string&) {
        SendDlgItemMessage(d, 101, BM_SETCHECK, 1, 0);
        SetFocus(GetDlgItem(d, 101));
        const struct Step {
            const char* what;
            std::function<void()> press;
            int focus;
            int checked;  // the checked button of the first group
        } steps[] = {
            {"down", [&] { PressArrow(d); }, 102, 102},
            {"down wraps within the group", [&] { PressArrow(d); }, 100, 100},
            {"up wraps back", [&] { PressArrow(d, false); }, 102, 102},
            {"tab leaves the group, past the next one without a stop", [&] { PressTab(d); }, 106, 102},
            {"an arrow on a check box moves nothing", [&] { PressArrow(d); }, 106, 102},
            {"shift+tab comes back to the checked button", [&] { PressTab(d, false); }, 102, 102},
            {"from the last stop", [&] { SetFocus(GetDlgItem(d, 104)); }, 104, 102},
            {"tab wraps into the group at its checked button", [&] { PressTab(d); }, 102, 102},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.press();
            EXPECT_EQ(GetFocus(), GetDlgItem(d, s.focus));
            for (int id : {100, 101, 102}) EXPECT_EQ(Checked(d, id), id == s.checked) << id;
        }
        // The second group keeps to itself.
        SetFocus(GetDlgItem(d, 110));
        PressArrow(d);
        EXPECT_TRUE(Checked(d, 111));
        EXPECT_TRUE(Checked(d, 102));
        ClickButton(d, 104);
    });
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{102, 100, 102, 111, 104}));
}

TEST_F(DialogsTest, EditFieldKeepsToItsLimitAndTypingReplacesTheSelection) {
    Run("EditDlg", [&](HWND d, const std::string&) {
        SendDlgItemMessage(d, 100, EM_LIMITTEXT, 80, 0);
        TypeText(d, 100, std::string(85, 'a'));
        char buffer[80];
        EXPECT_EQ(GetDlgItemText(d, 100, buffer, sizeof buffer), 79);  // the buffer's share
        char whole[200];
        EXPECT_EQ(GetDlgItemText(d, 100, whole, sizeof whole), 80);  // the limit held

        SetDlgItemText(d, 100, "tollsave.000");
        SendDlgItemMessage(d, 100, EM_SETSEL, 0, MAKELONG(0, 255));
        TypeText(d, 100, "mine");
        GetDlgItemText(d, 100, whole, sizeof whole);
        EXPECT_STREQ(whole, "mine");
        TypeText(d, 100, ".sav");  // the caret follows what was typed
        GetDlgItemText(d, 100, whole, sizeof whole);
        EXPECT_STREQ(whole, "mine.sav");

        // The limit is for typing; the program may set a longer text.
        SendDlgItemMessage(d, 100, EM_LIMITTEXT, 4, 0);
        SetDlgItemText(d, 100, "longer than four");
        TypeText(d, 100, "x");
        GetDlgItemText(d, 100, whole, sizeof whole);
        EXPECT_STREQ(whole, "longer than four");
        ClickButton(d, 102);
    });
}

// The limit and a short buffer count bytes, but never keep part of a character: what is cut
// stays good UTF-8.
TEST_F(DialogsTest, LimitsCutBeforeACharacterThatDoesNotFitWhole) {
    struct Case {
        const char* what;
        std::string typed;
        std::size_t kept;      // bytes the field keeps under a limit of 80
        std::size_t buffered;  // bytes an 80-byte buffer gets (79 and the NUL at most)
    };
    const Case cases[] = {
        {"two-byte at the buffer's end", std::string(78, 'a') + "\xC3\xA9", 80, 78},
        {"two-byte past the limit", std::string(79, 'a') + "\xC3\xA9", 79, 79},
        {"three-byte across the limit", std::string(78, 'a') + "\xE2\x82\xAC", 78, 78},
        {"four-byte in the buffer", std::string(75, 'a') + "\xF0\x9F\x82\xA1" + "bb", 80, 79},
        {"four-byte across the buffer's end", std::string(76, 'a') + "\xF0\x9F\x82\xA1", 80, 76},
        {"stray continuation bytes cut as bytes", std::string(78, '\x80') + "\x80\x80", 80, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run("EditDlg", [&](HWND d, const std::string&) {
            SendDlgItemMessage(d, 100, EM_LIMITTEXT, 80, 0);
            SetDlgItemText(d, 100, "");
            TypeText(d, 100, c.typed);
            char whole[200];
            EXPECT_EQ(GetDlgItemText(d, 100, whole, sizeof whole), static_cast<int>(c.kept));
            EXPECT_EQ(std::string(whole), c.typed.substr(0, c.kept));
            char buffer[80];
            EXPECT_EQ(GetDlgItemText(d, 100, buffer, sizeof buffer), static_cast<int>(c.buffered));
            EXPECT_EQ(std::string(buffer), c.typed.substr(0, c.buffered));
            ClickButton(d, 102);
        });
    }
}

TEST_F(DialogsTest, InitDialogGetsTheParameterAndTheDialogIsSizedInDialogUnits) {
    RECT dialogRect{}, client{}, control{};
    Run("ChoiceDlg", [&](HWND d, const std::string&) {
        GetWindowRect(d, &dialogRect);
        GetClientRect(d, &client);
        GetWindowRect(GetDlgItem(d, 100), &control);
        // Placed as CentreDialog does: whole dialog, frame included.
        MoveWindow(d, 5, 6, dialogRect.right - dialogRect.left, dialogRect.bottom - dialogRect.top,
                   TRUE);
        RECT moved;
        GetWindowRect(d, &moved);
        EXPECT_EQ(moved.left, 5);
        EXPECT_EQ(moved.top, 6);
    }, 42);
    EXPECT_EQ(dialogLog.initParam, 42);
    ASSERT_FALSE(dialogLog.messages.empty());
    EXPECT_EQ(dialogLog.messages.front().first, WM_INITDIALOG);
    // Under tests one dialog unit is two pixels each way.
    EXPECT_EQ(client.right, 280);
    EXPECT_EQ(client.bottom, 220);
    EXPECT_EQ(dialogRect.right - dialogRect.left, 280 + FRAME_X);
    EXPECT_EQ(dialogRect.bottom - dialogRect.top, 220 + FRAME_Y);
    EXPECT_EQ(control.left - dialogRect.left, 4 + 12);
    EXPECT_EQ(control.top - dialogRect.top, 24 + 40);
    EXPECT_EQ(control.right - control.left, 180);
}

TEST_F(DialogsTest, AnUnscriptedDialogIsClosedFromItsTitleBar) {
    SetDialogScript(nullptr);
    EXPECT_EQ(DialogBox(nullptr, "ChoiceDlg", owner, RecordingDialog), 0);
    // WM_CLOSE came, then WM_DESTROY as the dialog went.
    ASSERT_GE(dialogLog.messages.size(), 2u);
    EXPECT_EQ(dialogLog.messages[dialogLog.messages.size() - 2].first, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(dialogLog.messages.back().first, static_cast<UINT>(WM_DESTROY));
    // A procedure that ignores its close box still lets the test go on.
    dialogLog = DialogLog{};
    dialogLog.ignoreClose = true;
    EXPECT_EQ(DialogBox(nullptr, "ChoiceDlg", owner, RecordingDialog), IDCANCEL);
    EXPECT_EQ(Live().windows, 1);  // the dialog and its controls are gone
}

TEST_F(DialogsTest, DialogsThatCannotBeMadeReturnMinusOneAndRunNothing) {
    SetDialogsFail(true);
    EXPECT_EQ(DialogBox(nullptr, "ChoiceDlg", owner, RecordingDialog), -1);
    SetDialogsFail(false);
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDlg", owner, RecordingDialog), -1);
    EXPECT_EQ(DialogBox(nullptr, "ChoiceDlg", reinterpret_cast<HWND>(0x90), RecordingDialog), -1);
    EXPECT_TRUE(dialogLog.messages.empty());
}

TEST_F(DialogsTest, EndDialogDuringInitDialogShowsNothingAndRunsNoScript) {
    dialogLog.endInInit = true;
    bool ran = false;
    EXPECT_EQ(Run("choicedlg", [&](HWND, const std::string&) { ran = true; }), 55);
    EXPECT_FALSE(ran);
}

TEST_F(DialogsTest, TheOwnerTakesNoInputWhileTheDialogIsUp) {
    HMENU menu = GetMenu(owner);
    (void)menu;
    bool chose = true;
    Run("ChoiceDlg", [&](HWND d, const std::string&) {
        MouseDown(owner, 10, 10);
        MouseUp(owner, 10, 10);
        CloseWindow(owner);
        chose = ChooseMenuItem(owner, CMD_OPEN);
        ClickButton(d, 104);
    });
    EXPECT_FALSE(chose);
    EXPECT_TRUE(IsWindow(owner));
    PumpMessages();
    EXPECT_TRUE(SeenOf(owner).empty());
    MouseDown(owner, 10, 10);  // and afterwards it does again
    PumpMessages();
    EXPECT_EQ(SeenOf(owner), (std::vector<UINT>{WM_LBUTTONDOWN}));
}

TEST_F(DialogsTest, ControlsOfUnknownDialogsFailQuietly) {
    HWND bogus = reinterpret_cast<HWND>(0x80);
    char buffer[4] = "abc";
    EXPECT_EQ(GetDlgItem(bogus, 100), nullptr);
    EXPECT_FALSE(SetDlgItemText(bogus, 100, "x"));
    EXPECT_EQ(GetDlgItemText(bogus, 100, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(SendDlgItemMessage(bogus, 100, BM_GETCHECK, 0, 0), 0);
    EXPECT_FALSE(EndDialog(owner, 1));  // not a dialog
    EXPECT_FALSE(IsDialogOpen(owner));
    ClickButton(bogus, 100);
    PressEnter(bogus);
    TypeText(bogus, 100, "x");
}

TEST_F(DialogsTest, ProcedureInstancesAreCountedUntilFreed) {
    int before = Live().procInstances;
    DLGPROC a = MakeProcInstance(RecordingDialog, nullptr);
    DLGPROC b = MakeProcInstance(RecordingDialog, nullptr);
    EXPECT_EQ(a, RecordingDialog);
    EXPECT_EQ(Live().procInstances, before + 2);
    FreeProcInstance(a);
    FreeProcInstance(b);
    FreeProcInstance(b);  // once too often: no harm
    EXPECT_EQ(Live().procInstances, before);
}

TEST_F(DialogsTest, MessageBoxesAreRecordedAndModalOverTheirOwner) {
    std::vector<UINT> seenDuring;
    SetMessageBoxHook([&](const MessageBoxRecord& box) {
        EXPECT_EQ(box.text, "File Saved Sucessfully.");
        MouseDown(owner, 5, 5);  // refused while the box is up
        PumpMessages();
        seenDuring = SeenOf(owner);
    });
    EXPECT_EQ(MessageBox(owner, "File Saved Sucessfully.", "tollsave.000", MB_OK), IDOK);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].owner, owner);
    EXPECT_EQ(MessageBoxes()[0].caption, "tollsave.000");
    EXPECT_EQ(MessageBoxes()[0].type, MB_OK);
    EXPECT_TRUE(seenDuring.empty());
}

}  // namespace

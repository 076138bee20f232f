// The Variations dialog with what reaches the settings file, the About box, and where
// CentreDialog puts a dialog.
#include "tests/shell/shell_fixture.h"

#include "resources/resource_ids.h"
#include "rules/deal.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "shell/centre_dialog.h"
#include "shell/commands.h"
#include "shell/game_windows.h"

#include <cstring>
#include <filesystem>
#include <functional>

using namespace testing_platform;

namespace {

bool Checked(HWND dialog, int id) {
    return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) != 0;
}

}  // namespace

// What the player does in the dialog, and what the game, the Variation and the file show
// afterwards.
TEST_F(ShellTest, VariationsDialogTakesItsChoiceOnlyWithNewOrRestart) {
    enum Leave { NEW, RESTART, CANCEL, CLOSE, ESCAPE_THEN_CANCEL, ENTER_THEN_CLOSE };
    struct Case {
        const char* what;
        Variation before;
        int shownRule;        // the radio button checked on opening
        bool shownMovable;    // the check box on opening
        int ruleClick;        // radio button to click, 0 for none
        bool toggleMovable;
        Leave leave;
        Variation after;
        const char* fileValue;  // null: the file is not written
    };
    const Case cases[] = {
        {"New, untouched", 1, 101, false, 0, false, NEW, 1, "1"},
        {"New, Lane && Row movable", 1, 101, false, 102, true, NEW, 6, "6"},
        {"Restart, Harbour", 2, 102, false, 100, false, RESTART, 0, "0"},
        {"stored 7 shows as Lane && Row", 7, 102, true, 0, false, RESTART, 6, "6"},
        {"stored 3 shows as Lane && Row", 3, 102, false, 0, false, NEW, 2, "2"},
        {"Cancel drops the change", 1, 101, false, 100, true, CANCEL, 1, nullptr},
        {"Close drops the change", 5, 101, true, 102, true, CLOSE, 5, nullptr},
        {"Escape leaves it open", 0, 100, false, 102, false, ESCAPE_THEN_CANCEL, 0, nullptr},
        {"Enter leaves it open", 1, 101, false, 100, false, ENTER_THEN_CLOSE, 1, nullptr},
    };
    for (const Case& c : cases) {
        FreshStart();
        std::filesystem::remove(configDirectory + "/deckery.ini");
        StartProgram();
        DealKnownGame();  // Lane && Row, unscored; variation is set below
        variation = c.before;
        const Card firstCard = dealOrder[0];
        bool ran = false;
        SetDialogScript([&](HWND dialog, const std::string& name) {
            ran = true;
            EXPECT_EQ(name, "OPTIONDLG");
            for (const int id : {100, 101, 102}) {
                EXPECT_EQ(Checked(dialog, id), id == c.shownRule) << c.what << ": button " << id;
            }
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.shownRule)) << c.what;
            EXPECT_EQ(Checked(dialog, 106), c.shownMovable) << c.what;
            if (c.ruleClick) ClickButton(dialog, c.ruleClick);
            if (c.toggleMovable) ClickButton(dialog, 106);
            switch (c.leave) {
            case NEW: ClickButton(dialog, 103); break;
            case RESTART: ClickButton(dialog, 104); break;
            case CANCEL: ClickButton(dialog, 105); break;
            case CLOSE: CloseFromTitleBar(dialog); break;
            case ESCAPE_THEN_CANCEL:
                PressEscape(dialog);
                EXPECT_TRUE(IsDialogOpen(dialog)) << c.what;
                ClickButton(dialog, 105);
                break;
            case ENTER_THEN_CLOSE:
                PressEnter(dialog);
                EXPECT_TRUE(IsDialogOpen(dialog)) << c.what;
                CloseFromTitleBar(dialog);
                break;
            }
            EXPECT_FALSE(IsDialogOpen(dialog)) << c.what;
        });
        const bool taken = c.leave == NEW || c.leave == RESTART;
        EXPECT_EQ(RunDialog("OPTIONDLG", OPTIONDLG, 0), taken ? 1 : 0) << c.what;
        EXPECT_TRUE(ran) << c.what;
        EXPECT_EQ(variation, c.after) << c.what;
        EXPECT_EQ(Live().procInstances, 0);
        // The game comes after the dialog has gone: New scores, Restart deals the same deck.
        EXPECT_EQ(scoreState.scoring, 0) << c.what << ": nothing is dealt inside the dialog";
        PumpMessages();
        if (c.leave == NEW) {
            EXPECT_EQ(scoreState.scoring, 1) << c.what;
        }
        if (c.leave == RESTART) {
            EXPECT_EQ(scoreState.scoring, 0) << c.what;
            EXPECT_EQ(dealOrder[0], firstCard) << c.what;
        }
        if (!taken) {
            EXPECT_EQ(scoreState.scoring, 0) << c.what;
            EXPECT_EQ(CardsInColumns(), 52) << c.what << ": the known game is still there";
        }
        if (c.fileValue) {
            EXPECT_NE(SettingsFile().find("[tollva_f]"), std::string::npos) << c.what;
            EXPECT_NE(SettingsFile().find(std::string("Variation=") + c.fileValue + "\n"),
                      std::string::npos)
                << c.what << ":\n" << SettingsFile();
        } else {
            EXPECT_FALSE(SettingsFileExists()) << c.what;
        }
    }
}

// The arrow keys choose the rule as clicks do, staying among the three rule buttons; Tab
// leaves them for the check box and Shift+Tab comes back to the rule chosen.
TEST_F(ShellTest, ArrowKeysChooseTheRuleInTheVariationsDialog) {
    StartProgram();
    variation = 1;
    std::vector<int> chosen;
    SetDialogScript([&](HWND dialog, const std::string&) {
        auto checkedRule = [&] {
            for (const int id : {100, 101, 102})
                if (Checked(dialog, id)) return id;
            return 0;
        };
        PressArrow(dialog);
        chosen.push_back(checkedRule());
        PressArrow(dialog);
        chosen.push_back(checkedRule());
        PressArrow(dialog, false);
        chosen.push_back(checkedRule());
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102));
        PressTab(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 106));
        PressTab(dialog, false);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102));
        ClickButton(dialog, 103);
    });
    EXPECT_EQ(RunDialog("OPTIONDLG", OPTIONDLG, 0), 1);
    EXPECT_EQ(chosen, (std::vector<int>{102, 100, 102}));
    EXPECT_EQ(variation, 2);
    EXPECT_NE(SettingsFile().find("Variation=2\n"), std::string::npos) << SettingsFile();
}

// Restart from the dialog after another rule: the same deck under the new rule, unscored.
TEST_F(ShellTest, VariationsRestartDealsTheSameDeckUnderTheNewRule) {
    StartProgram();
    SendMessage(mainWindow, WM_COMMAND, IDM_NEW, 0);
    Card deck[52];
    std::memcpy(deck, dealOrder, sizeof deck);
    SetCalendar(65536 * 27000 + 600);  // a shuffle now would deal another deck
    SetDialogScript([](HWND dialog, const std::string&) {
        ClickButton(dialog, 102);
        ClickButton(dialog, 104);
    });
    ChooseMenuItem(mainWindow, IDM_VARIATIONS);
    PumpMessages();
    EXPECT_EQ(std::memcmp(deck, dealOrder, sizeof deck), 0);
    for (int k = 0; k < 52; ++k) EXPECT_EQ(position.columns[k % 8][k / 8], deck[k]);
    EXPECT_EQ(scoreState.scoring, 0);
    EXPECT_FALSE(StatusVisible());
}

// The dialog writes its own key and leaves the rest of the file as it was.
TEST_F(ShellTest, VariationsKeepsTheRestOfTheSettingsFile) {
    WriteSettingsFile("[colours]\ntable=green\n\n[tollva_f]\nVariation=1\nSound=off\n");
    StartProgram();
    SetDialogScript([](HWND dialog, const std::string&) {
        ClickButton(dialog, 100);
        ClickButton(dialog, 103);
    });
    ChooseMenuItem(mainWindow, IDM_VARIATIONS);
    PumpMessages();
    const std::string file = SettingsFile();
    EXPECT_NE(file.find("table=green"), std::string::npos) << file;
    EXPECT_NE(file.find("Sound=off"), std::string::npos) << file;
    EXPECT_NE(file.find("Variation=0"), std::string::npos) << file;
    EXPECT_EQ(file.find("Variation=1"), std::string::npos) << file;
    EXPECT_EQ(GetPrivateProfileInt("tollva_f", "Variation", 9, "deckery.ini"), 0u);
}

// The About box ends with 1 however it is left, with the focus on OK while it is open.
TEST_F(ShellTest, AboutBoxEndsWithOneEveryWay) {
    StartProgram();
    const std::function<void(HWND)> ways[] = {
        [](HWND d) { ClickButton(d, 100); },
        [](HWND d) { PressEnter(d); },
        [](HWND d) { PressEscape(d); },
        [](HWND d) { CloseFromTitleBar(d); },
    };
    for (const auto& leave : ways) {
        bool closed = false;
        SetDialogScript([&](HWND dialog, const std::string& name) {
            EXPECT_EQ(name, "ABOUTDLG");
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 100));
            leave(dialog);
            closed = !IsDialogOpen(dialog);
        });
        EXPECT_EQ(RunDialog("ABOUTDLG", ABOUTDLG, 0), 1);
        EXPECT_TRUE(closed);
    }
}

// The box's procedure tells the dialog manager it handled a command only for its own OK.
TEST_F(ShellTest, AboutBoxClaimsOnlyItsOkCommand) {
    StartProgram();
    struct Case {
        WPARAM command;
        BOOL handled;
    };
    const Case cases[] = {{IDC_ABOUT_OK, TRUE}, {IDOK, FALSE}, {IDCANCEL, FALSE}, {0, FALSE}, {101, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        BOOL handled = -1;
        SetDialogScript([&](HWND dialog, const std::string&) {
            handled = ABOUTDLG(dialog, WM_COMMAND, c.command, 0);
            EXPECT_FALSE(IsDialogOpen(dialog)) << "every command still closes the box";
        });
        EXPECT_EQ(RunDialog("ABOUTDLG", ABOUTDLG, 0), 1);
        EXPECT_EQ(handled, c.handled);
    }
}

// A dialog that cannot be shown gives -1 and leaves nothing behind.
TEST_F(ShellTest, RunDialogGivesMinusOneWhenNoDialogCanBeShown) {
    StartProgram();
    SetDialogsFail(true);
    const Variation before = variation;
    EXPECT_EQ(RunDialog("OPTIONDLG", OPTIONDLG, 0), -1);
    EXPECT_EQ(variation, before);
    EXPECT_EQ(Live().procInstances, 0);
    EXPECT_FALSE(SettingsFileExists());
}

// CentreDialog: centred over the main window, then pushed inside the screen; left and
// top first, so a dialog bigger than the screen ends on the right or bottom limit.
TEST_F(ShellTest, CentreDialogKeepsDialogsOnTheScreen) {
    StartProgram();
    struct Case {
        const char* what;
        RECT main;            // x, y, width, height of the main window
        POINT screen;         // full-screen limits
        bool expectX0, expectY0;  // the clamp to the left or top edge
    };
    const Case cases[] = {
        {"wholly on the screen", {100, 80, 600, 400}, {1024, 738}, false, false},
        {"half off to the left", {-450, 100, 600, 400}, {1024, 738}, true, false},
        {"half off to the top", {100, -300, 600, 400}, {1024, 738}, false, true},
        {"half off to the right and bottom", {800, 600, 600, 400}, {1024, 738}, false, false},
        {"narrower than the dialog, on the left edge", {0, 0, 40, 30}, {1024, 738}, true, true},
        {"screen smaller than the dialog", {0, 0, 600, 400}, {50, 40}, false, false},
    };
    for (const Case& c : cases) {
        RECT placed{};
        RECT mainRect{};
        SetScreenMetrics(c.screen.x, c.screen.y, 20);
        SetDialogScript([&](HWND dialog, const std::string&) {
            MoveWindow(mainWindow, c.main.left, c.main.top, c.main.right, c.main.bottom, TRUE);
            GetWindowRect(mainWindow, &mainRect);
            CentreDialog(dialog);
            GetWindowRect(dialog, &placed);
        });
        RunDialog("ABOUTDLG", ABOUTDLG, 0);
        const int w = placed.right - placed.left;
        const int h = placed.bottom - placed.top;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        int x = (mainRect.left + mainRect.right - w) / 2;
        int y = (mainRect.top + mainRect.bottom - h) / 2;
        if (c.expectX0) {
            EXPECT_LT(x, 0) << c.what << ": the centred place lies off the left edge";
            x = 0;
        }
        if (c.expectY0) {
            EXPECT_LT(y, 0) << c.what << ": the centred place lies off the top edge";
            y = 0;
        }
        if (x + w > c.screen.x) x = c.screen.x - w;
        if (y + h > c.screen.y) y = c.screen.y - h;
        EXPECT_EQ(placed.left, x) << c.what;
        EXPECT_EQ(placed.top, y) << c.what;
        if (c.screen.x >= w) {
            EXPECT_GE(placed.left, 0) << c.what;
            EXPECT_LE(placed.right, c.screen.x) << c.what;
        } else {
            EXPECT_EQ(placed.right, c.screen.x) << c.what << ": right edge on the limit";
            EXPECT_LT(placed.left, 0) << c.what;
        }
        if (c.screen.y >= h) {
            EXPECT_GE(placed.top, 0) << c.what;
            EXPECT_LE(placed.bottom, c.screen.y) << c.what;
        } else {
            EXPECT_EQ(placed.bottom, c.screen.y) << c.what << ": bottom edge on the limit";
        }
    }
}

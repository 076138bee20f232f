// The shell shows what the rules hold: "&Undo" and "re&Do" follow the history's two flags
// and the status line follows the score's text and visibility, after every command and
// every release; Undo and Redo repaint the table only when they restore a position.
#include "tests/shell/shell_fixture.h"

#include "resources/resource_ids.h"
#include "rules/history.h"
#include "rules/score.h"
#include "shell/show_state.h"

#include <functional>
#include <string>
#include <vector>

using namespace testing_platform;

namespace {

int WholeRepaints(HWND window) {
    int count = 0;
    for (const InvalidateRecord& record : Invalidations()) {
        if (record.hwnd == window && record.whole && record.erase) ++count;
    }
    return count;
}

}  // namespace

// A step that changed the history or the score without the menu or the line following
// (a command or a release that forgot to show the state) fails here at that step.
TEST_F(ShellTest, MenuAndStatusLineShowTheHistoryAndTheScoreAfterEveryStep) {
    StartProgram();
    DealKnownGame();
    SendMessage(mainWindow, WM_COMMAND, IDM_NEW, 0);  // a scored game: the line shows
    PumpMessages();
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"a click on column 0", [this] { ClickColumn(0); }},
        {"a click on column 7", [this] { ClickColumn(7); }},
        {"a click on column 3", [this] { ClickColumn(3); }},
        {"undo", [this] { ChooseMenuItem(mainWindow, IDM_UNDO); }},
        {"redo", [this] { ChooseMenuItem(mainWindow, IDM_REDO); }},
        {"undo", [this] { ChooseMenuItem(mainWindow, IDM_UNDO); }},
        {"undo", [this] { ChooseMenuItem(mainWindow, IDM_UNDO); }},
        {"new", [this] { ChooseMenuItem(mainWindow, IDM_NEW); }},
        {"a click on column 5", [this] { ClickColumn(5); }},
        {"restart", [this] { ChooseMenuItem(mainWindow, IDM_RESTART); }},
        {"a click on column 1", [this] { ClickColumn(1); }},
        {"new", [this] { ChooseMenuItem(mainWindow, IDM_NEW); }},
    };
    for (const Step& step : steps) {
        step.act();
        PumpMessages();
        EXPECT_EQ(IsGrayed(IDM_UNDO), !moveHistory.undoAvailable) << step.what;
        EXPECT_EQ(IsGrayed(IDM_REDO), !moveHistory.redoAvailable) << step.what;
        EXPECT_EQ(StatusText(), statusDisplay.text) << step.what;
        EXPECT_EQ(StatusVisible(), statusDisplay.visible) << step.what;
    }
    EXPECT_EQ(StatusText().rfind("Score: ", 0), 0u);
    EXPECT_TRUE(StatusVisible());
}

TEST_F(ShellTest, ShowingTheStateSetsBothItemsAndTheLineEitherWay) {
    StartProgram();
    struct Case {
        bool undo, redo;
        const char* text;
        bool visible;
    };
    const Case cases[] = {
        {true, false, "Score: 3 ", true},
        {true, true, "Score: 3 ", false},
        {false, true, "YOU WIN !   Score: 4 ", true},
        {false, false, "Score: 4 ", false},
    };
    for (const Case& c : cases) {
        moveHistory.undoAvailable = c.undo;
        moveHistory.redoAvailable = c.redo;
        statusDisplay.visible = c.visible;
        wsprintf(statusDisplay.text, "%s", c.text);
        ShowGameState(mainWindow);
        EXPECT_EQ(IsGrayed(IDM_UNDO), !c.undo) << c.text;
        EXPECT_EQ(IsGrayed(IDM_REDO), !c.redo) << c.text;
        EXPECT_EQ(StatusText(), c.text);
        EXPECT_EQ(StatusVisible(), c.visible) << c.text;
    }
}

TEST_F(ShellTest, UndoAndRedoRepaintTheTableOnlyWhenTheyRestoreAPosition) {
    StartProgram();
    DealKnownGame();
    ClearInvalidations();
    // Posted commands arrive even while their items are gray; these find nothing to do.
    SendMessage(mainWindow, WM_COMMAND, IDM_UNDO, 0);
    SendMessage(mainWindow, WM_COMMAND, IDM_REDO, 0);
    EXPECT_EQ(WholeRepaints(mainWindow), 0);

    ClickColumn(0);
    ClearInvalidations();
    SendMessage(mainWindow, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(WholeRepaints(mainWindow), 1);
    SendMessage(mainWindow, WM_COMMAND, IDM_REDO, 0);
    EXPECT_EQ(WholeRepaints(mainWindow), 2);
    SendMessage(mainWindow, WM_COMMAND, IDM_REDO, 0);  // nothing left to redo
    EXPECT_EQ(WholeRepaints(mainWindow), 2);
}

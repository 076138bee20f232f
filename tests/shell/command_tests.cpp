// The menu and its commands: item states through play, New and Restart, a card in the
// hand when the position is replaced, and command numbers the game does not know.
#include "tests/shell/shell_fixture.h"

#include "resources/resource_ids.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "shell/game_windows.h"
#include "shell/main_window.h"
#include "table/drag.h"
#include "table/geometry.h"

#include <cstring>
#include <fstream>

using namespace testing_platform;

namespace {

const UINT ALL_COMMANDS[] = {IDM_EXIT, IDM_NEW,  IDM_RESTART, IDM_ABOUT,      IDM_HELP,
                             IDM_UNDO, IDM_SAVE, IDM_LOAD,    IDM_VARIATIONS, IDM_REDO};

bool SamePosition(const Position& a, const Position& b) {
    return std::memcmp(&a, &b, sizeof(Position)) == 0;
}

// Presses on a column's last card and keeps the button down: the card is in the hand.
void PickUp(HWND window, int column) {
    const POINT at = PileOrigin(static_cast<Pile>(column), ColumnLength(column) - 1);
    MouseDown(window, at.x + 5, at.y + 5);
    PumpMessages();
}

}  // namespace

TEST_F(ShellTest, MenuStartsAsTheTemplateSays) {
    CreateProgram();
    for (const UINT id : ALL_COMMANDS) {
        const bool grayedAtFirst = id == IDM_RESTART || id == IDM_UNDO || id == IDM_REDO;
        EXPECT_EQ(IsGrayed(id), grayedAtFirst) << "item " << id;
    }
    EXPECT_EQ(GetMenuState(GetMenu(mainWindow), 110, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// Restart is enabled by the first deal and stays so; Undo and Redo follow the history
// and are gray again after every New and Restart.
TEST_F(ShellTest, MenuStatesFollowNewRestartMovesUndoAndRedo) {
    StartProgram();
    EXPECT_FALSE(IsGrayed(IDM_RESTART));
    EXPECT_TRUE(IsGrayed(IDM_UNDO));
    EXPECT_TRUE(IsGrayed(IDM_REDO));
    DealKnownGame();

    struct Step {
        const char* what;
        int column;  // >= 0: click that column's last card; else choose `command`
        UINT command;
        bool undoGrayed, redoGrayed;
        int lengthOfColumn1;
    };
    const Step steps[] = {
        {"deal", -1, 0, true, true, 7},
        {"ten of clubs onto the jack", 0, 0, false, true, 8},
        {"nine of clubs onto the ten", 7, 0, false, true, 9},
        {"undo", -1, IDM_UNDO, false, false, 8},
        {"redo", -1, IDM_REDO, false, true, 9},
        {"undo", -1, IDM_UNDO, false, false, 8},
        {"undo to the deal", -1, IDM_UNDO, true, false, 7},
        {"a move after undo", 0, 0, false, true, 8},
        {"restart", -1, IDM_RESTART, true, true, 7},
        {"move", 0, 0, false, true, 8},
        {"undo", -1, IDM_UNDO, true, false, 7},
        {"new", -1, IDM_NEW, true, true, -1},
    };
    for (const Step& step : steps) {
        if (step.column >= 0) {
            ClickColumn(step.column);
        } else if (step.command != 0) {
            EXPECT_TRUE(ChooseMenuItem(mainWindow, step.command)) << step.what;
            PumpMessages();
        }
        EXPECT_EQ(IsGrayed(IDM_UNDO), step.undoGrayed) << step.what;
        EXPECT_EQ(IsGrayed(IDM_REDO), step.redoGrayed) << step.what;
        EXPECT_FALSE(IsGrayed(IDM_RESTART)) << step.what;
        if (step.lengthOfColumn1 >= 0) {
            EXPECT_EQ(ColumnLength(1), step.lengthOfColumn1) << step.what;
        }
    }
    EXPECT_EQ(moveHistory.count, 1);
}

// The score runs on from game to game: New shows it again, Restart hides it and scores
// nothing, and Restart deals the very same deck again under the rule in force now.
TEST_F(ShellTest, NewScoresAndRestartDealsTheSameDeckUnscored) {
    StartProgram();
    scoreState.score = 40;
    // New shuffles by the second it comes in, a second that deals another deck than the
    // first game's.
    Card deck[52];
    std::memcpy(deck, dealOrder, sizeof deck);
    ShuffleDeckWithSeed(600);
    Card fresh[52];
    std::memcpy(fresh, dealOrder, sizeof fresh);
    ASSERT_NE(std::memcmp(deck, fresh, sizeof deck), 0);
    SetCalendar(65536 * 27000 + 600);
    SendMessage(mainWindow, WM_COMMAND, IDM_NEW, 0);
    EXPECT_TRUE(StatusVisible());
    EXPECT_EQ(StatusText(), "Score: 40 ");
    EXPECT_EQ(scoreState.scoring, 1);
    EXPECT_EQ(std::memcmp(dealOrder, fresh, sizeof fresh), 0);

    // Restart, a second later, would deal another deck if it shuffled.
    SetCalendar(65536 * 27000 + 601);
    std::memcpy(deck, dealOrder, sizeof deck);
    const Position dealt = position;
    SendMessage(mainWindow, WM_COMMAND, IDM_RESTART, 0);
    EXPECT_FALSE(StatusVisible());
    EXPECT_EQ(scoreState.scoring, 0);
    EXPECT_EQ(scoreState.score, 40);
    EXPECT_TRUE(SamePosition(position, dealt));
    SendMessage(mainWindow, WM_COMMAND, IDM_RESTART, 0);
    EXPECT_TRUE(SamePosition(position, dealt)) << "a second Restart deals it once more";
    EXPECT_EQ(scoreState.scoring, 0);

    // Another rule, the same deck: under Lane && Row all 52 lie in the columns in deck order.
    variation = 2;
    SendMessage(mainWindow, WM_COMMAND, IDM_RESTART, 0);
    EXPECT_EQ(std::memcmp(deck, dealOrder, sizeof deck), 0);
    for (int k = 0; k < 52; ++k) EXPECT_EQ(position.columns[k % 8][k / 8], deck[k]);

    SendMessage(mainWindow, WM_COMMAND, IDM_NEW, 0);
    EXPECT_TRUE(StatusVisible());
    EXPECT_EQ(StatusText(), "Score: 40 ");
}

// A card in the hand when a command replaces the position (the menu reached from the
// keyboard mid-drag) must end up in exactly one place: never lost, never twice.
TEST_F(ShellTest, CardInTheHandIsNeverLostOrDoubled) {
    for (const UINT command : {IDM_UNDO, IDM_REDO, IDM_LOAD, IDM_NEW, IDM_RESTART}) {
        FreshStart();
        StartProgram();
        DealKnownGame();
        ClickColumn(0);  // ten of clubs onto the jack
        if (command == IDM_REDO) {
            ChooseMenuItem(mainWindow, IDM_UNDO);
            PumpMessages();
        }
        PickUp(mainWindow, 1);
        ASSERT_NE(dragState.heldCard, NO_CARD) << "command " << command;
        const int bitmapsHeld = Live().bitmaps;
        SendMessage(mainWindow, WM_COMMAND, command, 0);
        PumpMessages();
        EXPECT_EQ(dragState.heldCard, NO_CARD) << "command " << command;
        EXPECT_EQ(dragState.dragImage, nullptr) << "command " << command;
        EXPECT_EQ(Live().bitmaps, bitmapsHeld - 1) << "the drag image is let go";
        int counts[52];
        EXPECT_EQ(CountCardsOnTable(counts), 52) << "command " << command;
        for (int card = 0; card < 52; ++card) EXPECT_EQ(counts[card], 1) << "card " << card;
        MouseUp(mainWindow, 10, 10);  // the late release finds an empty hand
        PumpMessages();
        EXPECT_EQ(CountCardsOnTable(counts), 52);
    }
}

// Only 100..109 are commands; any other number, also one with high bits set, does
// nothing and gives 0.
TEST_F(ShellTest, UnknownCommandNumbersDoNothing) {
    StartProgram();
    DealKnownGame();
    ClickColumn(0);
    int dialogsOpened = 0;
    SetDialogScript([&](HWND, const std::string&) { ++dialogsOpened; });
    const Position before = position;
    const std::int16_t countBefore = moveHistory.count;
    for (const WPARAM number : {0u, 1u, 2u, 99u, 110u, 1226u, 0x10000u | IDM_NEW, 0xFFFFu}) {
        ClearInvalidations();
        EXPECT_EQ(MAINPROC(mainWindow, WM_COMMAND, number, 0), 0) << number;
        EXPECT_TRUE(PumpMessages()) << number;
        EXPECT_TRUE(SamePosition(position, before)) << number;
        EXPECT_TRUE(Invalidations().empty()) << number;
    }
    EXPECT_EQ(moveHistory.count, countBefore);
    EXPECT_FALSE(IsGrayed(IDM_UNDO));
    EXPECT_TRUE(IsGrayed(IDM_REDO));
    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_TRUE(HelpCalls().empty());
    EXPECT_TRUE(IsWindow(mainWindow));
}

// The help file says the column rules as they are: no sentence about an empty column may
// read as if only some cards could go there, since any card may.
TEST_F(ShellTest, HelpFileSaysAnyCardMayGoToAnEmptyColumn) {
    std::ifstream in(TOLLVANE_HELP_FILE, std::ios::binary);
    ASSERT_TRUE(in) << TOLLVANE_HELP_FILE;
    std::string text;
    bool inTag = false;
    bool space = false;
    for (char ch; in.get(ch);) {
        if (ch == '<' || ch == '>') {
            inTag = ch == '<';
            continue;
        }
        if (inTag) continue;
        const bool blank = ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t';
        if (blank && !space) text += ' ';
        if (!blank) text += ch;
        space = blank;
    }
    EXPECT_NE(text.find("Any card may be put into an empty column."), std::string::npos);
    int mentions = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('.', start)) != std::string::npos; start = end + 1) {
        const std::string sentence = text.substr(start, end - start);
        if (sentence.find("empty column") == std::string::npos) continue;
        ++mentions;
        EXPECT_EQ(sentence.find("only"), std::string::npos) << sentence;
    }
    EXPECT_GE(mentions, 2);
}

// Help asks the viewer for the help file's index; About opens its box.
TEST_F(ShellTest, HelpAndAboutComeFromTheInformationMenu) {
    StartProgram();
    EXPECT_TRUE(ChooseMenuItem(mainWindow, IDM_HELP));
    PumpMessages();
    ASSERT_EQ(HelpCalls().size(), 1u);
    EXPECT_EQ(HelpCalls()[0].hwnd, mainWindow);
    EXPECT_EQ(HelpCalls()[0].file, "tollvane.hlp");
    EXPECT_EQ(HelpCalls()[0].command, HELP_INDEX);

    std::string opened;
    SetDialogScript([&](HWND, const std::string& name) { opened = name; });
    EXPECT_TRUE(ChooseMenuItem(mainWindow, IDM_ABOUT));
    PumpMessages();
    EXPECT_EQ(opened, "ABOUTDLG");
    EXPECT_EQ(Live().procInstances, 0) << "the dialog procedure is released again";
}

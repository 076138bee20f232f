// A saved game across a restart of the program: save from the menu of the real main
// window, close it, start again, load, play on from the saved position and undo to its deal.
#include "platform/platform.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "savegame/saved_game.h"
#include "shell/game_windows.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Table() {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&position);
    return Bytes(p, p + sizeof position);
}

// The seconds the two runs start in; each run's first New shuffles by its own. Under the
// rule of a first run, Tollvane, seed 1 deals a game where PlayMoves finds six moves, and a
// seventh after them; seed 2 deals another deck, which the load must replace.
constexpr std::time_t FIRST_RUN = 65536 * 27000 + 1;
constexpr std::time_t SECOND_RUN = 65536 * 27000 + 2;

bool Grayed(UINT id) {
    return (GetMenuState(GetMenu(gameWindows.mainWindow), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

class SavedGameAcrossRestart : public ::testing::Test {
protected:
    void SetUp() override {
        testing_platform::Reset();
        char pattern[] = "/tmp/savegame-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        testing_platform::SetCurrentDirectory(dir);
        testing_platform::SetConfigDirectory(dir);
        // The layer's reset forgets window classes too.
        ASSERT_TRUE(InitApplication(nullptr));
    }

    void TearDown() override {
        if (gameWindows.mainWindow != nullptr && IsWindow(gameWindows.mainWindow)) {
            DestroyWindow(gameWindows.mainWindow);
            testing_platform::PumpMessages();
        }
        testing_platform::SetDialogScript(nullptr);
        std::filesystem::remove_all(dir);
    }

    // Starts the program's main window and runs its start sequence up to the first deal.
    static void StartProgram() {
        ASSERT_TRUE(InitInstance(nullptr, SW_SHOW));
        testing_platform::PumpMessages();
        ASSERT_EQ(moveHistory.count, 1);
    }

    // Closes the main window as the player would; the program's loop would then end.
    static void CloseProgram() {
        testing_platform::CloseWindow(gameWindows.mainWindow);
        EXPECT_FALSE(testing_platform::PumpMessages());
        EXPECT_EQ(moveHistory.slots, nullptr);
    }

    // Moves as the drop handling makes them: the first column card another pile takes.
    static int PlayMoves(int wanted) {
        int made = 0;
        for (int tries = 0; made < wanted && tries < 4 * wanted; ++tries) {
            Pile from = static_cast<Pile>(tries % 8);
            Card card = TakeCard(from);
            if (card == NO_CARD) {
                continue;
            }
            Pile to = FindAutoTarget(card, from);
            PutCard(card, to != NO_PILE ? to : from);
            if (to != NO_PILE) {
                RecordMove();
                ++made;
            }
        }
        return made;
    }

    static void NameDialog(const std::string& name) {
        testing_platform::SetDialogScript([name](HWND dialog, const std::string&) {
            testing_platform::TypeText(dialog, 100, name);
            testing_platform::ClickButton(dialog, 101);
        });
    }

    std::string dir;
};

TEST_F(SavedGameAcrossRestart, LoadedGamePlaysOnAndUndoesToItsDeal) {
    testing_platform::SetCalendar(FIRST_RUN);
    StartProgram();
    ASSERT_EQ(variation, 1);
    Bytes dealt = Table();
    Bytes deck(dealOrder, dealOrder + 52);
    const int moves = PlayMoves(6);
    ASSERT_EQ(moves, 6) << "seed 1 under Tollvane";
    Bytes saved = Table();
    std::int16_t count = moveHistory.count;

    NameDialog("across.sav");
    ASSERT_TRUE(testing_platform::ChooseMenuItem(gameWindows.mainWindow, IDM_SAVE));
    testing_platform::PumpMessages();
    ASSERT_EQ(testing_platform::MessageBoxes().size(), 1u);
    EXPECT_EQ(testing_platform::MessageBoxes()[0].text, "File Saved Sucessfully.");
    CloseProgram();

    testing_platform::SetCalendar(SECOND_RUN);
    StartProgram();
    ASSERT_NE(Bytes(dealOrder, dealOrder + 52), deck) << "the second run deals its own deck";
    std::memset(fileName, 0, sizeof fileName);  // a fresh run knows no name yet
    NameDialog("across.sav");
    ASSERT_TRUE(testing_platform::ChooseMenuItem(gameWindows.mainWindow, IDM_LOAD));
    testing_platform::PumpMessages();
    EXPECT_EQ(testing_platform::MessageBoxes().size(), 1u);  // no message for a good load
    EXPECT_EQ(Table(), saved);
    EXPECT_EQ(moveHistory.count, count);
    EXPECT_EQ(scoreState.scoring, 0);  // scoring off
    EXPECT_FALSE(IsWindowVisible(gameWindows.statusLine));
    EXPECT_FALSE(Grayed(IDM_UNDO));
    EXPECT_TRUE(Grayed(IDM_REDO));

    // It plays on from there, and Undo walks back through every move of the file.
    const int more = PlayMoves(1);
    ASSERT_EQ(more, 1);
    for (int undo = 0; undo < moves + more; ++undo) {
        ASSERT_TRUE(testing_platform::ChooseMenuItem(gameWindows.mainWindow, IDM_UNDO));
        testing_platform::PumpMessages();
    }
    EXPECT_EQ(moveHistory.count, 1);
    EXPECT_EQ(Table(), dealt);
    EXPECT_TRUE(Grayed(IDM_UNDO));

    // Restart deals the loaded deck again, not the one this run dealt.
    ASSERT_EQ(PlayMoves(2), 2);
    ASSERT_TRUE(testing_platform::ChooseMenuItem(gameWindows.mainWindow, IDM_RESTART));
    testing_platform::PumpMessages();
    EXPECT_EQ(Table(), dealt);
    EXPECT_EQ(Bytes(dealOrder, dealOrder + 52), deck);
}

}  // namespace

// The Save and Load commands through the game's own menu dispatch: the name dialog, its
// default names, the messages, and a loaded game going on from its last record.
#include "tests/savegame/saved_game_fixture.h"

#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "rules/snapshot.h"
#include "shell/commands.h"
#include "shell/game_windows.h"
#include "shell/save_load.h"
#include "table/drag.h"

#include <functional>
#include <set>

namespace {

// These tests drive Save and Load through DoCommand on a plain window, with a script playing the
// user in the modal name dialog. The usual path is to play a game, run a command by name, then
// compare the game state, the files and the recorded message boxes. A load finishes in two steps:
// the command itself, then an Undo it posts, which runs only when the test pumps messages. Checks
// on a loaded position therefore come after PumpMessages, unless the halfway state is what is
// being tested.
constexpr int ID_NAME = 100;
constexpr int ID_OK = 101;
constexpr int ID_CANCEL = 102;

// Commands that arrive as messages, such as the Undo posted by a load, reach DoCommand here during
// PumpMessages. Without this branch a loaded game would stay in its halfway state.
LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        DoCommand(window, wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A window with the game's menu whose commands go through the game's dispatch; the start
// sequence is left out, the game is dealt by the fixture.
class SaveLoadTest : public SavedGameTest {
protected:
    void SetUp() override {
        SavedGameTest::SetUp();
        // The layer's reset forgets window classes too.
        WNDCLASS wc{};
        wc.lpfnWndProc = TestWindowProc;
        wc.lpszMenuName = "MainMenu";
        wc.lpszClassName = "SaveLoadTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        window = CreateWindow("SaveLoadTest", "Tollvane", WS_OVERLAPPEDWINDOW, 100, 80, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // The Undo and Redo checks read item states from this menu, so a window without one is no
        // use to any test.
        ASSERT_NE(GetMenu(window), nullptr);
        // The other handles stay null: the commands run here without a status line.
        gameWindows = {};
        gameWindows.mainWindow = window;
        // Code 0 is a real card, so an empty hand has to be stated with NO_CARD and not left at
        // zero.
        dragState.heldCard = NO_CARD;
        dragState.dragImage = nullptr;
    }

    // Undoes SetUp in reverse: the global handle is cleared before its window goes, and the base
    // fixture comes last. IsWindow covers a SetUp that stopped before the window was made.
    void TearDown() override {
        gameWindows.mainWindow = nullptr;
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
        SavedGameTest::TearDown();
    }

    bool Grayed(UINT id) const {
        return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    // Runs one command with the name dialog scripted by `script`.
    void Command(UINT id, std::function<void(HWND)> script) {
        // The script must be in place before DoCommand, because the dialog opens, runs and closes
        // inside that call.
        testing_platform::SetDialogScript(
            [script](HWND dialog, const std::string& name) {
                EXPECT_EQ(name, "NAMEDLG");
                script(dialog);
            });
        DoCommand(window, id, 0);
        // Scripts often capture a test's locals by reference, so none may stay installed for a
        // later dialog.
        testing_platform::SetDialogScript(nullptr);
    }

    // Save or Load under a typed name, confirmed with OK; the queue is left as it is.
    void Named(UINT id, const std::string& name) {
        Command(id, [name](HWND dialog) {
            // Clears the offered default first, so an empty name really confirms an empty field.
            SetDlgItemText(dialog, ID_NAME, "");
            testing_platform::TypeText(dialog, ID_NAME, name);
            testing_platform::ClickButton(dialog, ID_OK);
        });
    }

    static std::string Text(HWND dialog, int id) {
        // Longer than the 80 bytes the name field takes, so a full name is read back uncut.
        char text[128] = "";
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }

    static std::string Caption(HWND window) {
        char text[128] = "";
        GetWindowText(window, text, sizeof text);
        return text;
    }

    // Creates empty files, since only the names matter for the offers. The number is padded to
    // three digits: 4 gives tollsave.004. The longest name has 12 characters and fits the buffer
    // with its ending zero.
    void MakeDefaultNames(const std::set<int>& numbers) const {
        char name[16];
        for (int n : numbers) {
            wsprintf(name, "tollsave.%03d", n);
            PutFile(name, {});
        }
    }

    // Copies the raw bytes of the whole position, so later moves don't alter a copy taken earlier.
    static Bytes Table() {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&position);
        return Bytes(p, p + sizeof position);
    }

    std::vector<testing_platform::MessageBoxRecord> Boxes() const {
        return testing_platform::MessageBoxes();
    }

    HWND window = nullptr;
};

// Save offers the first free number and Load the one before it. With 0, 1 and 3 present the run
// stops at 002, so Save offers 002 and Load offers 001, although 003 exists. Without 000 there is
// no run and Load offers nothing; with all 1000 present no number is left for Save.
TEST_F(SaveLoadTest, DefaultNamesFollowTheUnbrokenRunFromZero) {
    std::set<int> all;
    for (int n = 0; n < 1000; ++n) {
        all.insert(n);
    }
    struct Case {
        const char* what;
        std::set<int> present;
        const char* saveOffers;
        const char* loadOffers;
    } cases[] = {
        {"none", {}, "tollsave.000", ""},
        {"000 to 004", {0, 1, 2, 3, 4}, "tollsave.005", "tollsave.004"},
        {"a gap at 002", {0, 1, 3}, "tollsave.002", "tollsave.001"},
        {"no 000", {1, 2}, "tollsave.000", ""},
        {"all 1000", all, "", "tollsave.999"},
    };
    PlayGame(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left from the previous case could lengthen the run of numbers, so each case starts
        // with an empty directory.
        for (const std::string& name : DirectoryNames()) {
            std::filesystem::remove(PathOf(name));
        }
        MakeDefaultNames(c.present);
        std::string offered;
        Command(IDM_SAVE, [&](HWND dialog) {
            offered = Text(dialog, ID_NAME);
            // Cancelling writes no file, so the Load below sees the same directory as this Save.
            testing_platform::ClickButton(dialog, ID_CANCEL);
        });
        EXPECT_EQ(offered, c.saveOffers);
        Command(IDM_LOAD, [&](HWND dialog) {
            offered = Text(dialog, ID_NAME);
            testing_platform::ClickButton(dialog, ID_CANCEL);
        });
        EXPECT_EQ(offered, c.loadOffers);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveLoadTest, DialogCaptionFocusAndSelectedOffer) {
    PlayGame(1);
    struct Case {
        UINT command;
        const char* caption;
    } cases[] = {{IDM_SAVE, "Save Game to File"}, {IDM_LOAD, "Load Game from File"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Command(c.command, [&](HWND dialog) {
            EXPECT_EQ(Caption(dialog), c.caption);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_NAME));
            // Centred over the main window, which lies well within the screen.
            RECT main, box;
            GetWindowRect(window, &main);
            GetWindowRect(dialog, &box);
            // Equal margins on both sides: a main window from 100 to 740 and a dialog 200 wide
            // give (840 - 200) / 2 = 320, which leaves 220 left and right.
            EXPECT_EQ(box.left, (main.left + main.right - (box.right - box.left)) / 2);
            EXPECT_EQ(box.top, (main.top + main.bottom - (box.bottom - box.top)) / 2);
            testing_platform::ClickButton(dialog, ID_CANCEL);
        });
    }
    // The offered name is selected whole, so typing replaces it.
    Command(IDM_SAVE, [](HWND dialog) {
        EXPECT_EQ(Text(dialog, ID_NAME), "tollsave.000");
        testing_platform::TypeText(dialog, ID_NAME, "mine.sav");
        EXPECT_EQ(Text(dialog, ID_NAME), "mine.sav");
        testing_platform::ClickButton(dialog, ID_OK);
    });
    EXPECT_STREQ(fileName, "mine.sav");
    EXPECT_TRUE(Exists("mine.sav"));
}

TEST_F(SaveLoadTest, EightyCharactersCanBeTypedAndSeventyNineAreKept) {
    PlayGame(1);
    const std::string eighty(80, 'n');
    Command(IDM_SAVE, [&](HWND dialog) {
        SetDlgItemText(dialog, ID_NAME, "");
        // Types 88 characters; the last eight must be refused by the field, not cut later.
        testing_platform::TypeText(dialog, ID_NAME, eighty + "overflow");
        EXPECT_EQ(Text(dialog, ID_NAME), eighty);
        testing_platform::ClickButton(dialog, ID_OK);
    });
    EXPECT_EQ(std::string(fileName), std::string(79, 'n'));
    EXPECT_TRUE(Exists(std::string(79, 'n')));
}

// 78 letters and an e acute make 80 bytes: the field holds them, but the name keeps only
// the letters, as half a character would make a name the file system shows as garbage.
TEST_F(SaveLoadTest, TheNameLimitNeverSplitsACharacter) {
    PlayGame(1);
    const std::string name = std::string(78, 'n') + "\xC3\xA9";
    Command(IDM_SAVE, [&](HWND dialog) {
        SetDlgItemText(dialog, ID_NAME, "");
        // The first accented letter ends at byte 80, so the second finds no room. Cutting the name
        // at 79 bytes would keep 0xC3 without its second byte, so the expected name is one byte
        // shorter still.
        testing_platform::TypeText(dialog, ID_NAME, name + "\xC3\xA9");
        EXPECT_EQ(Text(dialog, ID_NAME), name);
        testing_platform::ClickButton(dialog, ID_OK);
    });
    EXPECT_EQ(std::string(fileName), std::string(78, 'n'));
    EXPECT_TRUE(Exists(std::string(78, 'n')));
}

TEST_F(SaveLoadTest, CancelCloseEnterAndEscapeDoNothing) {
    PlayGame(3);
    // Gives fileName a known value, so a typed name that slipped through a cancelled dialog would
    // show.
    SetFileName("earlier.sav");
    GameState before = State();
    for (UINT command : {IDM_SAVE, IDM_LOAD}) {
        Command(command, [](HWND dialog) {
            testing_platform::TypeText(dialog, ID_NAME, "typed.sav");
            testing_platform::PressEnter(dialog);
            EXPECT_TRUE(testing_platform::IsDialogOpen(dialog));
            testing_platform::PressEscape(dialog);
            EXPECT_TRUE(testing_platform::IsDialogOpen(dialog));
            testing_platform::ClickButton(dialog, ID_CANCEL);
        });
        // An unscripted dialog is closed from its title bar.
        Command(command, [](HWND) {});
    }
    // Runs anything a command might have posted before the state is compared.
    testing_platform::PumpMessages();
    EXPECT_STREQ(fileName, "earlier.sav");
    EXPECT_TRUE(DirectoryNames().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(State(), before);
}

TEST_F(SaveLoadTest, SaveTellsTheOutcomeUnderTheFileName) {
    PlayGame(6);
    GameState before = State();
    Bytes table = Table();
    Named(IDM_SAVE, "good.sav");
    // An empty name still goes through to the write, fails there and is reported under an empty
    // caption.
    Named(IDM_SAVE, "");
    // A directory cannot be replaced by a saved game.
    std::filesystem::create_directory(PathOf("folder"));
    Named(IDM_SAVE, "folder");

    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "File Saved Sucessfully.");
    EXPECT_EQ(boxes[0].caption, "good.sav");
    EXPECT_EQ(boxes[1].text, "Error writing file! Game NOT saved.");
    EXPECT_EQ(boxes[1].caption, "");
    EXPECT_EQ(boxes[2].text, "Error writing file! Game NOT saved.");
    EXPECT_EQ(boxes[2].caption, "folder");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.owner, window);
        EXPECT_EQ(box.type, MB_OK);
    }
    // Six records give seven blocks of 64 bytes, 448 in all: one block more than the number of
    // records.
    EXPECT_EQ(FileBytes("good.sav").size(), 64u * 7);
    // Saving changes nothing in the game.
    testing_platform::PumpMessages();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Table(), table);
    EXPECT_FALSE(Grayed(IDM_UNDO));
}

TEST_F(SaveLoadTest, SaveThatFailsPartWayKeepsTheEarlierSave) {
    PlayGame(4);
    Named(IDM_SAVE, "keep.sav");
    Bytes earlier = FileBytes("keep.sav");
    PlayGame(30, 2, 9);
    // Thirty records need 64 * 31 = 1984 bytes, so the failure comes part way through the second
    // save. The file must still hold the four-record game.
    testing_platform::FailWritesAfter(1000);
    Named(IDM_SAVE, "keep.sav");
    testing_platform::FailWritesAfter(-1);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "Error writing file! Game NOT saved.");
    EXPECT_EQ(Boxes()[1].caption, "keep.sav");
    EXPECT_EQ(FileBytes("keep.sav"), earlier);
}

TEST_F(SaveLoadTest, LoadFailuresAreToldAndChangeNothing) {
    PlayGame(5);
    Named(IDM_SAVE, "game.sav");
    Bytes damaged = FileBytes("game.sav");
    // Flips a single bit in the second 64-byte block; the file keeps its length, so only its
    // content can give the damage away.
    damaged[100] ^= 1;
    PutFile("damaged.sav", damaged);
    DoCommand(window, IDM_UNDO, 0);  // Redo enabled: a failed load leaves it so
    testing_platform::PumpMessages();
    GameState before = State();
    Bytes table = Table();
    std::int16_t scoring = scoreState.scoring;

    // The first two loads fail at opening, the third opens a file but must reject what it reads.
    // With the message of the Save above that makes four boxes.
    Named(IDM_LOAD, "absent.sav");
    Named(IDM_LOAD, "");
    Named(IDM_LOAD, "damaged.sav");
    testing_platform::PumpMessages();

    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    for (int i : {1, 2}) {
        EXPECT_EQ(boxes[i].text, "Fail to open file.");
        EXPECT_EQ(boxes[i].caption, "ERROR");
    }
    EXPECT_EQ(boxes[3].text, "Data read error.");
    EXPECT_EQ(boxes[3].caption, "ERROR");
    EXPECT_EQ(boxes[3].owner, window);
    EXPECT_EQ(boxes[3].type, MB_OK);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Table(), table);
    EXPECT_EQ(scoreState.scoring, scoring);
    EXPECT_FALSE(Grayed(IDM_REDO));
}

// The loaded game shows its last record, and Undo walks back through the file's records
// to its deal.
TEST_F(SaveLoadTest, LoadedGameGoesOnFromItsLastRecordAndUndoesToItsDeal) {
    PlayGame(1);
    Bytes dealt = Table();
    PlayGame(9);
    Bytes last = Table();
    Named(IDM_SAVE, "game.sav");
    GameState saved = State();

    // Puts a different game with scoring on in the way, so each value checked below must come from
    // the load and not be left over.
    SetScoreMode(SCORE_ON);
    PlayGame(3, 2, 321);
    Named(IDM_LOAD, "game.sav");
    // Before the posted Undo has come: score off, count two past the last slot, Redo gray.
    EXPECT_EQ(scoreState.scoring, 0);  // scoring off
    // The file has nine records. The load sets the count one too high, and the posted Undo brings
    // it down to 9 while it shows the last record.
    EXPECT_EQ(moveHistory.count, 10);
    EXPECT_TRUE(Grayed(IDM_REDO));

    testing_platform::PumpMessages();
    EXPECT_EQ(moveHistory.count, 9);
    EXPECT_EQ(Table(), last);
    EXPECT_FALSE(Grayed(IDM_UNDO));
    // An Undo normally enables Redo, but the one that ends a load must not: no record follows the
    // last one.
    EXPECT_TRUE(Grayed(IDM_REDO));
    EXPECT_EQ(Bytes(dealOrder, dealOrder + 52), saved.deal);
    EXPECT_EQ(variation, saved.rules);
    EXPECT_TRUE(Boxes().size() == 1u);  // the Save's message alone

    // Nine records are the deal and eight moves, so eight steps lead back to the deal.
    for (int undo = 0; undo < 8; ++undo) {
        ASSERT_TRUE(testing_platform::ChooseMenuItem(window, IDM_UNDO));
        testing_platform::PumpMessages();
    }
    EXPECT_EQ(moveHistory.count, 1);
    EXPECT_EQ(Table(), dealt);
    EXPECT_TRUE(Grayed(IDM_UNDO));
}

TEST_F(SaveLoadTest, LoadOfAFreshDealLeavesUndoAndRedoGray) {
    PlayGame(1);
    Bytes dealt = Table();
    Named(IDM_SAVE, "fresh.sav");
    PlayGame(4, 2, 11);
    DoCommand(window, IDM_UNDO, 0);
    // Redo has to be enabled here, or finding it gray after the load would prove nothing.
    ASSERT_FALSE(Grayed(IDM_REDO));
    Named(IDM_LOAD, "fresh.sav");
    testing_platform::PumpMessages();
    EXPECT_EQ(moveHistory.count, 1);
    EXPECT_EQ(Table(), dealt);
    EXPECT_TRUE(Grayed(IDM_UNDO));
    EXPECT_TRUE(Grayed(IDM_REDO));
}

// Five records less one Undo leave a count of 4, and the load must return to that count and table,
// not to the move taken back.
TEST_F(SaveLoadTest, SavedAfterAnUndoLoadsThePositionThenShown) {
    PlayGame(5);
    DoCommand(window, IDM_UNDO, 0);
    Bytes shown = Table();
    Named(IDM_SAVE, "undone.sav");
    PlayGame(2, 0, 5);
    Named(IDM_LOAD, "undone.sav");
    testing_platform::PumpMessages();
    EXPECT_EQ(moveHistory.count, 4);
    EXPECT_EQ(Table(), shown);
}

// A dialog that cannot be shown must not let the command go on under the name an earlier
// command left in fileName.
TEST_F(SaveLoadTest, NothingIsWrittenOrReadWhenTheDialogCannotBeShown) {
    PlayGame(7);
    Named(IDM_SAVE, "earlier.sav");
    Bytes earlier = FileBytes("earlier.sav");
    // Replaces the saved game, so a stray Save would change the file and a stray Load would change
    // the state.
    PlayGame(3, 2, 8);
    GameState before = State();
    testing_platform::SetDialogsFail(true);
    DoCommand(window, IDM_SAVE, 0);
    DoCommand(window, IDM_LOAD, 0);
    testing_platform::SetDialogsFail(false);
    testing_platform::PumpMessages();
    EXPECT_EQ(FileBytes("earlier.sav"), earlier);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

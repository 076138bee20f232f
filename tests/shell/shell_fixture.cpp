// The shell tests' fixture: a fresh layer and fresh game state for every test.
#include "tests/shell/shell_fixture.h"

#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "shell/game_windows.h"
#include "shell/main_window.h"
#include "table/drag.h"
#include "table/geometry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each test gets its own temporary directory, a reset platform layer and game globals set back to
// known values. Tests then build up in steps: CreateProgram makes the window, StartProgram also
// runs the messages up to the first deal, and DealKnownGame needs that window to put a fixed deal
// on the table. The remaining helpers click, or read back what the program shows and stores.
HINSTANCE const TEST_INSTANCE = reinterpret_cast<HINSTANCE>(0x1000);

}  // namespace

void ShellTest::SetUp() {
    // mkdtemp writes the final name into this array, so it can't be a string constant.
    char pattern[] = "/tmp/tollvane-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDirectory = pattern;
    FreshStart();
}

// Keeps the directory, so a test can loop over cases and still find a settings file it wrote
// before.
void ShellTest::FreshStart() {
    testing_platform::Reset();
    RegisterResources(&programResources);
    testing_platform::SetConfigDirectory(configDirectory);
    testing_platform::SetCurrentDirectory(configDirectory);
    // Game state lives in the modules for the whole run; each test starts it afresh.
    gameWindows = GameWindows{nullptr, nullptr, nullptr};
    scoreState = ScoreState{0, 0};
    // Only forgets the pointer; nothing is freed on this line.
    moveHistory = MoveHistory{nullptr, 0};
    dragState = DragState{};
    dragState.heldCard = NO_CARD;
    variation = 1;
}

void ShellTest::TearDown() {
    testing_platform::Reset();
    // A test may have registered a table of its own that is a local variable and gone by now.
    RegisterResources(&programResources);
    gameWindows = GameWindows{nullptr, nullptr, nullptr};
    moveHistory = MoveHistory{nullptr, 0};
    std::error_code ignored;
    std::filesystem::remove_all(configDirectory, ignored);
}

HWND ShellTest::CreateProgram() {
    // The layer keeps the class once registered; a later test's registration may fail.
    InitApplication(TEST_INSTANCE);
    EXPECT_TRUE(InitInstance(TEST_INSTANCE, SW_SHOWNORMAL));
    mainWindow = gameWindows.mainWindow;
    return mainWindow;
}

HWND ShellTest::StartProgram() {
    CreateProgram();
    EXPECT_TRUE(testing_platform::PumpMessages());
    return mainWindow;
}

void ShellTest::DealKnownGame() {
    // Restart deals dealOrder again, so filling it first fixes the deal: card 10 lands in column
    // 2, second from the top.
    for (int i = 0; i < 52; ++i) dealOrder[i] = static_cast<Card>(i);
    variation = 2;
    SendMessage(mainWindow, WM_COMMAND, IDM_RESTART, 0);
    testing_platform::PumpMessages();
}

void ShellTest::ClickColumn(int column) {
    // An empty column gives -1, and the click then goes to where its first card would lie.
    const int last = ColumnLength(column) - 1;
    const POINT at = PileOrigin(static_cast<Pile>(column), last < 0 ? 0 : last);
    const int x = at.x + cardMetrics.cardWidth / 2;
    const int y = at.y + cardMetrics.cardHeight / 2;
    testing_platform::MouseDown(mainWindow, x, y);
    testing_platform::MouseUp(mainWindow, x, y);
    testing_platform::PumpMessages();
}

bool ShellTest::IsGrayed(UINT id) const {
    const UINT state = GetMenuState(GetMenu(mainWindow), id, MF_BYCOMMAND);
    // A missing item returns all bits set, which would otherwise pass for grayed.
    EXPECT_NE(state, static_cast<UINT>(-1)) << "no menu item " << id;
    return (state & MF_GRAYED) != 0;
}

std::string ShellTest::StatusText() const {
    char text[100] = "";
    GetWindowText(gameWindows.statusLine, text, sizeof text);
    return text;
}

bool ShellTest::StatusVisible() const { return IsWindowVisible(gameWindows.statusLine) != 0; }

std::string ShellTest::SettingsFile() const {
    std::ifstream in(configDirectory + "/deckery.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ShellTest::WriteSettingsFile(const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the program can read the text at
    // once.
    std::ofstream(configDirectory + "/deckery.ini") << text;
}

bool ShellTest::SettingsFileExists() const {
    return std::filesystem::exists(configDirectory + "/deckery.ini");
}

int CountCardsOnTable(int counts[52]) {
    for (int i = 0; i < 52; ++i) counts[i] = 0;
    int total = 0;
    for (int c = 0; c < 8; ++c) {
        for (int s = 0; s < 52 && position.columns[c][s] != NO_CARD; ++s) {
            ++counts[position.columns[c][s] % 52];
            ++total;
        }
    }
    for (Card top : position.foundationTops) {
        if (top == NO_CARD) continue;
        // Counts a foundation from its lowest card: a top of 15 with rank 2 counts 13, 14 and 15.
        for (Card card = static_cast<Card>(top - RankOf(top)); card <= top; ++card) {
            ++counts[card];
            ++total;
        }
    }
    return total;
}

int CardsInColumns() {
    int total = 0;
    for (int c = 0; c < 8; ++c) total += ColumnLength(c);
    return total;
}

// Start-up, the start sequence with its logo time, the settings read at start, size
// changes and the ways the program ends.
#include "tests/shell/shell_fixture.h"

#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "shell/game_windows.h"
#include "shell/main_window.h"
#include "table/card_images.h"
#include "table/drag.h"
#include "table/geometry.h"
#include "table/paint.h"

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <vector>

using namespace testing_platform;

namespace {

DWORD ToPixel(COLORREF colour) {
    return (static_cast<DWORD>(GetRValue(colour)) << 16) |
           (static_cast<DWORD>(GetGValue(colour)) << 8) | static_cast<DWORD>(GetBValue(colour));
}

}  // namespace

// The start message runs alone here (one dispatch): the logo must be on the screen, the
// images loaded, the settings read and the history block there, but the first game only
// posted, not dealt.
TEST_F(ShellTest, StartSequenceShowsTheLogoLoadsImagesAndPostsNew) {
    WriteSettingsFile("[tollva_f]\nVariation=2\n");
    CreateProgram();
    ASSERT_NE(gameWindows.statusLine, nullptr);
    EXPECT_TRUE(StatusVisible());
    EXPECT_EQ(StatusText(), "Score: 0 ");
    EXPECT_EQ(variation, 1) << "the settings are read by the start sequence, not before";
    const std::string cursorBefore = CurrentCursorName();
    SetClock(1000);

    ASSERT_TRUE(PumpMessages(1));

    EXPECT_EQ(GetCurrentTime(), 1000u + LOGO_MILLISECONDS);
    EXPECT_EQ(CurrentCursorName(), cursorBefore) << "the wait cursor is put back";
    EXPECT_EQ(variation, 2);
    EXPECT_NE(cardImages[0], nullptr);
    EXPECT_NE(cardImages[CARD_BACK], nullptr);
    EXPECT_NE(moveHistory.slots, nullptr);
    EXPECT_EQ(dragState.heldCard, NO_CARD);
    EXPECT_EQ(scoreState.scoring, 0);
    EXPECT_TRUE(IsGrayed(IDM_RESTART)) << "New is posted, not yet dealt";

    // The logo is drawn in the middle of the green client area, unscaled when it fits.
    RECT client;
    GetClientRect(mainWindow, &client);
    HBITMAP logo = LoadBitmap(gameWindows.instance, "logo");
    ASSERT_NE(logo, nullptr);
    BITMAP size{};
    GetObject(logo, sizeof size, &size);
    ASSERT_LE(size.bmWidth, 3 * client.right / 4);
    ASSERT_LE(size.bmHeight, 3 * client.bottom / 4);
    const int left = (client.right - size.bmWidth) / 2;
    const int top = (client.bottom - size.bmHeight) / 2;
    EXPECT_EQ(PixelAt(mainWindow, 2, 2), ToPixel(TABLE_GREEN));
    for (const POINT p : {POINT{0, 0}, POINT{size.bmWidth / 2, size.bmHeight / 3},
                          POINT{size.bmWidth - 1, size.bmHeight - 1}}) {
        EXPECT_EQ(PixelAt(mainWindow, left + p.x, top + p.y), BitmapPixelAt(logo, p.x, p.y))
            << "logo pixel " << p.x << "," << p.y;
    }
    DeleteObject(logo);

    ASSERT_TRUE(PumpMessages());
    EXPECT_FALSE(IsGrayed(IDM_RESTART));
    EXPECT_EQ(moveHistory.count, 1);
    EXPECT_EQ(scoreState.scoring, 1);
    EXPECT_EQ(CardsInColumns(), 52) << "the stored rule, Lane && Row, deals the first game";
}

// The wait is counted in wrapping 32-bit milliseconds: close to the wrap the end time
// wraps to a small number and the logo goes at once.
TEST_F(ShellTest, LogoWaitCountsInWrappingMilliseconds) {
    struct Case {
        DWORD start;
        DWORD clockAfter;
    };
    const Case cases[] = {
        {0, 3000},
        {1000, 4000},
        {0xFFFFFFFFu - 3000, 0xFFFFFFFFu},  // the end time is the last tick: a full wait
        {0xFFFFFFFFu - 2999, 0xFFFFFFFFu - 2999},  // the end time wraps to 0
        {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        FreshStart();
        CreateProgram();
        SetClock(c.start);
        ASSERT_TRUE(PumpMessages(1));
        EXPECT_EQ(GetCurrentTime(), c.clockAfter) << "start " << c.start;
        EXPECT_NE(moveHistory.slots, nullptr);
    }
}

// If the card images cannot be loaded the program stops: cursor back and images let go
// before the box, no settings read, no game.
TEST_F(ShellTest, StartStopsWhenTheCardImagesCannotBeLoaded) {
    std::vector<BinaryResource> files;
    for (std::size_t i = 0; i < artFileCount; ++i) {
        if (std::strncmp(artFiles[i].name, "card", 4) != 0) files.push_back(artFiles[i]);
    }
    const ResourceTable noCards{files.data(), files.size(), programMenus, programMenuCount,
                                programDialogs, programDialogCount};
    RegisterResources(&noCards);
    WriteSettingsFile("[tollva_f]\nVariation=2\n");
    CreateProgram();
    const std::string cursorBefore = CurrentCursorName();
    bool sawBox = false;
    SetMessageBoxHook([&](const MessageBoxRecord&) {
        sawBox = true;
        EXPECT_EQ(CurrentCursorName(), cursorBefore);
        EXPECT_TRUE(std::all_of(std::begin(cardImages), std::end(cardImages),
                                [](HBITMAP b) { return b == nullptr; }));
    });
    int exitCode = -1;
    EXPECT_FALSE(PumpMessages(100000, &exitCode));
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].owner, mainWindow);
    EXPECT_EQ(MessageBoxes()[0].text, "Not enough system memory.");
    EXPECT_EQ(MessageBoxes()[0].caption, "FATAL ERROR");
    EXPECT_EQ(MessageBoxes()[0].type, MB_OK);
    EXPECT_EQ(variation, 1) << "the settings are not read";
    EXPECT_EQ(moveHistory.slots, nullptr);
    EXPECT_TRUE(IsGrayed(IDM_RESTART)) << "no game is dealt";
}

// 280000 bytes of free memory are enough; one byte less stops the program at creation.
TEST_F(ShellTest, StartNeedsFreeMemory) {
    for (const DWORD bytes : {280000u, 279999u}) {
        FreshStart();
        SetFreeMemory(bytes);
        CreateProgram();
        ASSERT_NE(mainWindow, nullptr) << "the window is made in either case";
        EXPECT_TRUE(IsWindowVisible(mainWindow));
        int exitCode = -1;
        const bool running = PumpMessages(100000, &exitCode);
        if (bytes == 280000u) {
            EXPECT_TRUE(running);
            EXPECT_TRUE(MessageBoxes().empty());
            EXPECT_NE(gameWindows.statusLine, nullptr);
            EXPECT_FALSE(IsGrayed(IDM_RESTART));
        } else {
            EXPECT_FALSE(running);
            EXPECT_EQ(exitCode, 0);
            ASSERT_EQ(MessageBoxes().size(), 1u);
            EXPECT_EQ(MessageBoxes()[0].text, "Not Enough Memory.");
            EXPECT_EQ(MessageBoxes()[0].caption, "FATAL ERROR");
            EXPECT_EQ(MessageBoxes()[0].owner, mainWindow);
            EXPECT_EQ(gameWindows.statusLine, nullptr);
            EXPECT_TRUE(IsGrayed(IDM_RESTART)) << "no start sequence, no game";
            EXPECT_EQ(cardImages[0], nullptr);
        }
    }
}

// WinMain itself: a fatal start ends the loop with 0 and leaves nothing behind.
TEST_F(ShellTest, WinMainReturnsZeroAfterAFatalStart) {
    SetFreeMemory(279999);
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(0x1000), nullptr, "--ignored -x", SW_SHOWNORMAL),
              0);
    EXPECT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(Live().windows, 0);
    EXPECT_EQ(Live().globalBlocks, 0);
}

// Without the history block the game is still played, only never taken back. (The layer
// cannot be made to refuse the allocation, so the block is let go once the game runs.)
TEST_F(ShellTest, GameGoesOnWithoutTheHistoryBlock) {
    StartProgram();
    ASSERT_NE(moveHistory.slots, nullptr);
    GlobalFree(moveHistory.slots);
    moveHistory.slots = nullptr;
    DealKnownGame();
    ClickColumn(0);  // the ten of clubs goes onto the jack of clubs
    EXPECT_EQ(ColumnLength(1), 8);
    EXPECT_TRUE(IsGrayed(IDM_UNDO));
    SendMessage(mainWindow, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(ColumnLength(1), 8);
    EXPECT_TRUE(MessageBoxes().empty());
    PostMessage(mainWindow, WM_CLOSE, 0, 0);
    int exitCode = -1;
    EXPECT_FALSE(PumpMessages(100000, &exitCode));
    EXPECT_EQ(exitCode, 0) << "the end does not trip over the missing block";
}

// The stored number is masked to its low three bits; anything that is not a number reads
// as its leading digits, or as the default 1 when it has none.
TEST_F(ShellTest, StartReadsTheStoredVariation) {
    struct Case {
        const char* file;  // null: no settings file at all
        Variation expected;
        int cardsInColumns;  // -1: depends on the shuffle
    };
    const Case cases[] = {
        {nullptr, 1, 48},
        {"[other]\nVariation=2\n", 1, 48},
        {"[tollva_f]\nColour=red\n", 1, 48},
        {"[tollva_f]\nVariation=9\n", 1, 48},
        {"[tollva_f]\nVariation=12\n", 4, -1},
        {"[tollva_f]\nVariation=7\n", 7, 52},  // rule 3 deals as Lane && Row
        {"[tollva_f]\nVariation=abc\n", 1, 48},
        {"[tollva_f]\nVariation=6x\n", 6, 52},
    };
    for (const Case& c : cases) {
        FreshStart();
        std::filesystem::remove(configDirectory + "/deckery.ini");
        if (c.file) WriteSettingsFile(c.file);
        variation = 0;
        StartProgram();
        const std::string label = c.file ? c.file : "no file";
        EXPECT_EQ(variation, c.expected) << label;
        if (c.cardsInColumns >= 0) {
            EXPECT_EQ(CardsInColumns(), c.cardsInColumns) << label;
        }
        if (!c.file) {
            EXPECT_FALSE(SettingsFileExists()) << "reading creates no file";
        }
    }
}

// Every size message puts the status line on the new bottom edge and has the whole table
// painted again, whether or not the card size changes.
TEST_F(ShellTest, SizeChangesMoveTheStatusLineAndRepaintTheTable) {
    StartProgram();
    const int menuHeight = GetSystemMetrics(SM_CYMENU);
    RECT lastStatus;
    GetWindowRect(gameWindows.statusLine, &lastStatus);
    int lastHeight = 0;
    {
        RECT client;
        GetClientRect(mainWindow, &client);
        lastHeight = client.bottom;
    }
    const SizeClass startClass = sizeClass;
    for (const POINT size : {POINT{800, 500}, POINT{810, 480}, POINT{600, 350}, POINT{300, 200}}) {
        ClearInvalidations();
        ResizeClient(mainWindow, size.x, size.y);
        PumpMessages();
        RECT client;
        GetClientRect(mainWindow, &client);
        ASSERT_EQ(client.right, size.x);
        ASSERT_EQ(client.bottom, size.y);
        RECT status;
        GetWindowRect(gameWindows.statusLine, &status);
        EXPECT_EQ(status.right - status.left, size.x);
        EXPECT_EQ(status.bottom - status.top, menuHeight);
        EXPECT_EQ(status.top - lastStatus.top, size.y - lastHeight) << "size " << size.x;
        lastStatus = status;
        lastHeight = size.y;
        const auto& marks = Invalidations();
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const InvalidateRecord& r) {
            return r.hwnd == mainWindow && r.whole && r.erase;
        })) << "size " << size.x;
    }
    EXPECT_EQ(sizeClass, SIZE_SMALL);
    BITMAP image{};
    GetObject(cardImages[0], sizeof image, &image);
    EXPECT_EQ(image.bmWidth, 39) << "the small images are loaded, not those of class "
                                 << int(startClass);
    EXPECT_EQ(image.bmHeight, 27);
}

// The smallest main window still holds the whole table of the small cards and the status
// line: 11 cards and the column gap wide, four rows and five row gaps high, plus the line.
TEST_F(ShellTest, TheMainWindowIsNoSmallerThanTheSmallTableAndTheStatusLine) {
    StartProgram();
    const DWORD smallest = static_cast<DWORD>(MAINPROC(mainWindow, WM_GETMINMAXINFO, 0, 0));
    RECT window{}, client{};
    GetWindowRect(mainWindow, &window);
    GetClientRect(mainWindow, &client);
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;  // menu bar included
    EXPECT_EQ(LOWORD(smallest) - frameWidth, 11 * 39 + 4);
    EXPECT_EQ(HIWORD(smallest) - frameHeight, 4 * 27 + 5 * 2 + GetSystemMetrics(SM_CYMENU));
}

// However the main window goes, the program ends at once with 0: the history block and
// the card images are let go and the help viewer is told to close.
TEST_F(ShellTest, EveryWayOutEndsWithZeroAndReleasesEverything) {
    enum Way { CLOSE_MESSAGE, EXIT_COMMAND, TITLE_BAR };
    for (const Way way : {CLOSE_MESSAGE, EXIT_COMMAND, TITLE_BAR}) {
        FreshStart();
        StartProgram();
        ASSERT_NE(moveHistory.slots, nullptr);
        if (way == CLOSE_MESSAGE) PostMessage(mainWindow, WM_CLOSE, 0, 0);
        if (way == EXIT_COMMAND) ChooseMenuItem(mainWindow, IDM_EXIT);
        if (way == TITLE_BAR) CloseWindow(mainWindow);
        int exitCode = -1;
        EXPECT_FALSE(PumpMessages(100000, &exitCode)) << "way " << way;
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(MessageBoxes().empty()) << "nothing is asked";
        EXPECT_FALSE(IsWindow(mainWindow));
        EXPECT_EQ(moveHistory.slots, nullptr);
        const LiveCounts live = Live();
        EXPECT_EQ(live.windows, 0);
        EXPECT_EQ(live.globalBlocks, 0);
        EXPECT_EQ(live.bitmaps, 0);
        EXPECT_EQ(live.deviceContexts, 0);
        EXPECT_EQ(live.brushes, 0);
        EXPECT_EQ(live.procInstances, 0);
        ASSERT_FALSE(HelpCalls().empty());
        EXPECT_EQ(HelpCalls().back().file, "tollvane.hlp");
        EXPECT_EQ(HelpCalls().back().command, HELP_QUIT);
    }
}

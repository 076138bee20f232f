// Letting a card go: drops, clicks, the way back to the source, scoring and the win, and
// presses that arrive while a card is still in the hand.
#include "platform/testing.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "shell/game_windows.h"
#include "shell/show_state.h"
#include "table/drag.h"
#include "table/geometry.h"
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testing_platform::Invalidations;

bool Invalidated(int left, int top, int right, int bottom) {
    for (const auto& r : Invalidations()) {
        if (r.rect.left == left && r.rect.top == top && r.rect.right == right &&
            r.rect.bottom == bottom && r.erase) {
            return true;
        }
    }
    return false;
}

// Presses, moves along the way, and lets go, through the window as a player would.
void Drag(HWND window, int fromX, int fromY, std::vector<std::pair<int, int>> way, int toX, int toY) {
    testing_platform::MouseDown(window, fromX, fromY);
    testing_platform::PumpMessages();
    for (const auto& [x, y] : way) {
        testing_platform::MouseMove(window, x, y, true);
        testing_platform::PumpMessages();
    }
    testing_platform::MouseUp(window, toX, toY);
    testing_platform::PumpMessages();
}

class DropTest : public TableFixture {
protected:
    // Column 3 ends in the two of hearts, at (17, 312); the ace of hearts tops foundation 8.
    void Deal() {
        SetColumns({{}, {}, {}, {20, 14}, {}, {2}, {8}});
        SetFoundations(13, NO_CARD, NO_CARD, NO_CARD);
    }
};

TEST_F(DropTest, ReleaseNearThePressIsAClickFartherItReturnsTheCard) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> way;
        int dx, dy;
        bool click;
    };
    const Case cases[] = {
        {"still", {}, 0, 0, true},
        {"2 right, 2 up", {}, 2, -2, true},
        {"2 left, 2 down", {}, -2, 2, true},
        {"3 right", {}, 3, 0, false},
        {"3 up", {}, 0, -3, false},
        {"dragged about, back within 2", {{200, 100}, {60, 380}}, 1, 2, true},
        {"dragged about, back by 3", {{200, 100}, {60, 380}}, -3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deal();
        ResetHistory();
        Pump();
        testing_platform::ClearInvalidations();
        Drag(window, 40, 340, c.way, 40 + c.dx, 340 + c.dy);
        EXPECT_EQ(dragState.heldCard, NO_CARD);
        EXPECT_EQ(dragState.dragImage, nullptr);
        if (c.click) {
            // The two of hearts goes to the first pile that takes it: the ace of hearts.
            EXPECT_EQ(position.foundationTops[0], 14);
            EXPECT_EQ(ColumnCards(3), (std::vector<Card>{20}));
            EXPECT_EQ(moveHistory.count, 2);
            EXPECT_TRUE(Invalidated(390, 6, 461, 102));
        } else {
            // Back in the slot it came from, with no record.
            EXPECT_EQ(position.foundationTops[0], 13);
            EXPECT_EQ(ColumnCards(3), (std::vector<Card>{20, 14}));
            EXPECT_EQ(moveHistory.count, 1);
            EXPECT_TRUE(Invalidated(17, 312, 88, 408));
        }
        // The place where the image was last drawn is repainted too.
        EXPECT_TRUE(Invalidated(dragState.imageX, dragState.imageY, dragState.imageX + 71,
                                dragState.imageY + 96));
        // Whatever happened, every card is in exactly one place.
        EXPECT_EQ(CardsSeen()[14], 1);
    }
}

TEST_F(DropTest, DropGoesWhereTheRulesAllowOtherwiseBack) {
    struct Case {
        const char* what;
        int toX, toY;
        std::vector<Card> column3, column5, column6;
        int count;
    };
    const Case cases[] = {
        {"onto the three of spades", 500, 150, {20}, {2, 14}, {8}, 2},
        {"onto the far edge of its drop zone", 557, 204, {20}, {2, 14}, {8}, 2},
        {"onto the nine of spades", 500, 250, {20, 14}, {2}, {8}, 1},
        {"onto bare cloth", 700, 50, {20, 14}, {2}, {8}, 1},
        {"onto an empty column", 30, 50, {20}, {2}, {8}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deal();
        ResetHistory();
        Drag(window, 40, 340, {{200, 200}}, c.toX, c.toY);
        EXPECT_EQ(ColumnCards(3), c.column3);
        EXPECT_EQ(ColumnCards(5), c.column5);
        EXPECT_EQ(ColumnCards(6), c.column6);
        EXPECT_EQ(moveHistory.count, c.count);
        EXPECT_EQ(CardsSeen()[14], 1);
    }
}

TEST_F(DropTest, FoundationPointsAreCountedOnlyInAScoredGame) {
    struct Case {
        const char* what;
        bool scored;
        int fromX, fromY, toX, toY;
        int delta;
        bool recorded;
        Card foundation9;
    };
    // The five of hearts tops foundation 9 (390, 108); column 1 ends in the six of spades,
    // column 2 in the six of hearts.
    const Case cases[] = {
        {"foundation card dragged to a column", true, 420, 150, 30, 150, -1, true, 16},
        {"foundation card clicked to a column", true, 420, 150, 422, 152, -1, true, 16},
        {"column card onto the foundation", true, 30, 250, 420, 150, +1, true, 18},
        {"column card clicked up", true, 30, 250, 31, 249, +1, true, 18},
        {"unscored: to a column", false, 420, 150, 30, 150, 0, true, 16},
        {"unscored: onto the foundation", false, 30, 250, 420, 150, 0, true, 18},
        {"foundation card onto another foundation", true, 420, 150, 420, 250, 0, false, 17},
        {"foundation card back onto its own", true, 420, 150, 430, 160, 0, false, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        variation = FOUNDATION_MOVABLE;
        SetColumns({{}, {5}, {18}});
        SetFoundations(NO_CARD, 17, NO_CARD, NO_CARD);
        ResetHistory();
        scoreState = ScoreState{static_cast<std::int16_t>(c.scored ? 1 : 0), 10};
        Drag(window, c.fromX, c.fromY, {{300, 300}}, c.toX, c.toY);
        EXPECT_EQ(scoreState.score, 10 + c.delta);
        EXPECT_EQ(moveHistory.count, c.recorded ? 2 : 1);
        EXPECT_EQ(position.foundationTops[1], c.foundation9);
        EXPECT_EQ(scoreState.scoring, c.scored ? 1 : 0);
    }
}

class WinTest : public DropTest {
protected:
    void SetUp() override {
        DropTest::SetUp();
        statusLine = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 400, 800, 20, window,
                                  nullptr, nullptr, nullptr);
        gameWindows.statusLine = statusLine;
        // Three kings up and the queen of clubs; the king of clubs last in column 0.
        SetColumns({{51}});
        SetFoundations(12, 25, 38, 50);
        ResetHistory();
        scoreState.score = 40;
    }
    // The score mode changes as a command would change it; the shell then shows it.
    void SetMode(std::int16_t mode) {
        SetScoreMode(mode);
        ShowGameState(window);
    }
    std::string StatusText() {
        char text[100] = {};
        GetWindowText(statusLine, text, sizeof text);
        return text;
    }
    HWND statusLine = nullptr;
};

TEST_F(WinTest, LastKingOfAScoredGameRaisesTheScoreRecordsAndAnnouncesTheWin) {
    SetMode(SCORE_ON);
    ASSERT_EQ(StatusText(), "Score: 40 ");
    Drag(window, 30, 50, {{200, 300}}, 420, 350);
    EXPECT_EQ(position.foundationTops[3], 51);
    EXPECT_EQ(scoreState.score, 41);
    EXPECT_EQ(moveHistory.count, 2);
    EXPECT_EQ(scoreState.scoring, 0);
    EXPECT_EQ(StatusText(), "YOU WIN !   Score: 41 ");
    EXPECT_TRUE(IsWindowVisible(statusLine));
}

TEST_F(WinTest, UnscoredGameAnnouncesNoWin) {
    SetMode(SCORE_ON);
    SetMode(SCORE_OFF);
    Drag(window, 30, 50, {}, 31, 51);  // a click sends the king up
    EXPECT_EQ(position.foundationTops[3], 51);
    EXPECT_EQ(scoreState.score, 40);
    EXPECT_EQ(moveHistory.count, 2);
    EXPECT_EQ(StatusText(), "Score: 40 ");
    EXPECT_FALSE(IsWindowVisible(statusLine));
}

TEST_F(DropTest, DoubleClickActsAsTwoClicks) {
    // The ace of spades over the ace of diamonds in column 0, the foundations empty.
    SetColumns({{26, 0}});
    SetFoundations(NO_CARD, NO_CARD, NO_CARD, NO_CARD);
    ResetHistory();
    Pump();
    // Both presses at a point that lies on the last card each time.
    Drag(window, 40, 30, {}, 40, 30);
    Drag(window, 40, 30, {}, 40, 30);
    EXPECT_EQ(position.foundationTops[0], 0);
    EXPECT_EQ(position.foundationTops[1], 26);
    EXPECT_TRUE(ColumnCards(0).empty());
    EXPECT_EQ(moveHistory.count, 3);
}

// A press whose release never came: the held card goes home first, then the press counts.
TEST_F(DropTest, PressWhileACardIsHeldReturnsItFirst) {
    struct Case {
        const char* what;
        int x, y;
        Card heldAfter;
        std::vector<Card> column3, column5;
    };
    const Case cases[] = {
        {"on bare cloth", 300, 50, NO_CARD, {20, 14}, {2}},
        {"on another movable card", 500, 150, 2, {20, 14}, {}},
        {"on the card's own place", 40, 340, 14, {20}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deal();
        ResetHistory();
        InvalidateRect(window, nullptr, TRUE);
        Pump();
        BeginDrag(window, 40, 340);
        TrackDrag(window, MK_LBUTTON, MAKELPARAM(200, 200));
        Pump();
        const int imageX = dragState.imageX, imageY = dragState.imageY;
        testing_platform::ClearInvalidations();
        SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(dragState.heldCard, c.heldAfter);
        EXPECT_EQ(ColumnCards(3), c.column3);
        EXPECT_EQ(ColumnCards(5), c.column5);
        EXPECT_EQ(moveHistory.count, 1);
        for (int seen : CardsSeen()) EXPECT_LE(seen, 1);
        EXPECT_EQ(CardsSeen()[14], 1);
        // The image's last place is cleared.
        EXPECT_TRUE(Invalidated(imageX, imageY, imageX + 71, imageY + 96));
        EXPECT_EQ(LiveBitmaps(), c.heldAfter == NO_CARD ? 53 : 54);
        EmptyHand();
        Pump();
    }
}

TEST_F(DropTest, ReturnHeldCardAndEmptyHand) {
    Deal();
    BeginDrag(window, 40, 340);
    testing_platform::ClearInvalidations();
    ReturnHeldCard(window);
    EXPECT_EQ(dragState.heldCard, NO_CARD);
    EXPECT_EQ(dragState.dragImage, nullptr);
    EXPECT_EQ(ColumnCards(3), (std::vector<Card>{20, 14}));
    EXPECT_TRUE(Invalidated(17, 312, 88, 408));
    EXPECT_EQ(moveHistory.count, 1);
    ReturnHeldCard(window);  // with nothing held: nothing
    EXPECT_EQ(ColumnCards(3), (std::vector<Card>{20, 14}));

    // For a new deal the card is dropped without going anywhere.
    BeginDrag(window, 40, 340);
    EmptyHand();
    EXPECT_EQ(dragState.heldCard, NO_CARD);
    EXPECT_EQ(dragState.dragImage, nullptr);
    EXPECT_EQ(ColumnCards(3), (std::vector<Card>{20}));
    EXPECT_EQ(LiveBitmaps(), 53);
}

}  // namespace

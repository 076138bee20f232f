// The move history: recording, Undo and Redo, the capacity of 700 and whether Undo and
// Redo are available. No window is needed: the history holds both flags itself.
#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/move.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "tests/rules/position_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace {

class HistoryTest : public testing::Test {
protected:
    void SetUp() override {
        moveHistory = {GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE), 0, false, false};
        ASSERT_NE(moveHistory.slots, nullptr);
        scoreState = {0, 0};
        savedVariation = variation;
        NewGame();
    }
    void TearDown() override {
        variation = savedVariation;
        if (moveHistory.slots != nullptr) {
            GlobalFree(moveHistory.slots);
        }
        moveHistory = {nullptr, 0, false, false};
        scoreState = {0, 0};
    }

    static bool UndoEnabled() { return moveHistory.undoAvailable; }
    static bool RedoEnabled() { return moveHistory.redoAvailable; }

    // A scored game from a fixed deal: 52 cards, seven in columns 0..3 and six in 4..7.
    void NewGame() {
        SetScoreMode(SCORE_ON);
        std::iota(dealOrder, dealOrder + 52, 0);
        variation = 2;
        DealGame(false);
        ResetHistory();
        dealt = position;
    }

    // A move as the table makes one; the rules of placement do not matter to the history.
    Position Move(Pile from, Pile to) {
        MoveCard(TakeCard(from), from, to);
        return position;
    }

    // The n-th move of a long game: each one changes the position.
    Position MoveNumber(int n) {
        return Move(static_cast<Pile>(n % 8), static_cast<Pile>((n + 3) % 8));
    }

    Position SlotContent(int n) {
        auto* block = static_cast<const std::uint8_t*>(GlobalLock(moveHistory.slots));
        Position p;
        DecodeSnapshot(block + SNAPSHOT_SIZE * n, p);
        GlobalUnlock(moveHistory.slots);
        return p;
    }

    Position dealt;
    Variation savedVariation = 0;
};

TEST_F(HistoryTest, ADealIsRecordedAloneAndGraysBothItems) {
    Move(0, 4);
    Move(1, 5);
    UndoMove(false);
    ASSERT_TRUE(UndoEnabled());
    ASSERT_TRUE(RedoEnabled());
    NewGame();
    EXPECT_EQ(moveHistory.count, 1);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    EXPECT_TRUE(SamePosition(SlotContent(0), position));
}

TEST_F(HistoryTest, UndoAndRedoFlagsFollowEveryHistoryEvent) {
    struct Step {
        const char* event;
        std::function<void()> act;
        int count;
        bool undo;
        bool redo;
    };
    const std::vector<Step> steps = {
        {"first move", [this] { Move(0, 4); }, 2, true, false},
        {"second move", [this] { Move(1, 5); }, 3, true, false},
        {"undo", [] { UndoMove(false); }, 2, true, true},
        {"undo again", [] { UndoMove(false); }, 1, false, true},
        {"redo", [] { RedoMove(); }, 2, true, false},
        {"undo, then a move", [this] { UndoMove(false); Move(2, 6); }, 2, true, false},
        {"another move", [this] { Move(3, 7); }, 3, true, false},
        {"the Undo that Load posts", [] { UndoMove(true); }, 2, true, false},
        {"an ordinary undo after it", [] { UndoMove(false); }, 1, false, true},
        // Load: the file's records are in the slots, then Load's own Undo comes.
        {"load of record 1 while redo is available",
         [] { TakeLoadedHistory(1); UndoMove(true); }, 2, true, false},
        {"load of a fresh deal", [] { TakeLoadedHistory(0); UndoMove(true); }, 1, false, false},
        {"new game", [this] { Move(3, 7); NewGame(); }, 1, false, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(moveHistory.count, step.count) << step.event;
        EXPECT_EQ(UndoEnabled(), step.undo) << step.event;
        EXPECT_EQ(RedoEnabled(), step.redo) << step.event;
    }
}

TEST_F(HistoryTest, UndoBringsBackTheDealAndRedoTheMoveWithScoringOff) {
    ASSERT_EQ(scoreState.scoring, 1);
    ASSERT_TRUE(statusDisplay.visible);
    const Position moved = Move(0, 4);

    EXPECT_TRUE(UndoMove(false)) << "a restored position is to be repainted";
    EXPECT_TRUE(SamePosition(position, dealt));
    EXPECT_EQ(scoreState.scoring, 0);
    EXPECT_FALSE(statusDisplay.visible);

    EXPECT_TRUE(RedoMove());
    EXPECT_TRUE(SamePosition(position, moved));
    EXPECT_EQ(scoreState.scoring, 0) << "a game with a move taken back stays unscored";
    EXPECT_FALSE(statusDisplay.visible);
}

TEST_F(HistoryTest, AMoveAfterUndoTakesTheSlotOfTheUndoneOne) {
    Move(0, 4);
    UndoMove(false);
    const Position other = Move(1, 5);
    EXPECT_EQ(moveHistory.count, 2);
    EXPECT_TRUE(SamePosition(SlotContent(1), other));
    RedoMove();  // grayed: nothing to redo any more
    EXPECT_TRUE(SamePosition(position, other));
    EXPECT_EQ(moveHistory.count, 2);
}

TEST_F(HistoryTest, ThreeMovesTwoUndosOneRedoShowTheSecondMove) {
    Move(0, 4);
    const Position second = Move(1, 5);
    Move(2, 6);
    UndoMove(false);
    UndoMove(false);
    RedoMove();
    EXPECT_TRUE(SamePosition(position, second));
    EXPECT_EQ(moveHistory.count, 3);
    EXPECT_FALSE(RedoEnabled());
    // Only the move taken back last could be redone; the first undone move is gone.
    RedoMove();
    EXPECT_TRUE(SamePosition(position, second));
    EXPECT_EQ(moveHistory.count, 3);
}

TEST_F(HistoryTest, AtCapacityMovesGoUnrecordedAndUndoJumpsBackPastThem) {
    std::vector<Position> recorded = {dealt};
    for (int n = 1; n < HISTORY_CAPACITY; ++n) {
        recorded.push_back(MoveNumber(n));
    }
    ASSERT_EQ(moveHistory.count, 700);
    moveHistory.redoAvailable = true;
    MoveNumber(700);
    MoveNumber(701);
    EXPECT_EQ(moveHistory.count, 700);
    EXPECT_FALSE(RedoEnabled()) << "an unrecorded move still ends the chance to redo";
    EXPECT_FALSE(SamePosition(position, recorded[699]));

    UndoMove(false);
    EXPECT_TRUE(SamePosition(position, recorded[698]));
    EXPECT_EQ(moveHistory.count, 699);
    EXPECT_TRUE(RedoEnabled());
    RedoMove();
    EXPECT_TRUE(SamePosition(position, recorded[699])) << "the last recorded, not the table";
    EXPECT_EQ(moveHistory.count, 700);
}

// The Undo that Load posts takes back a move as any Undo does, scoring stops and the table
// is to be repainted, but Redo stays unavailable: Load's game has no move to redo. (The
// Load command itself is tested with the shell.)
TEST_F(HistoryTest, TheUndoThatLoadPostsLeavesRedoUnavailable) {
    for (bool fromLoad : {false, true}) {
        NewGame();
        Move(0, 4);
        const Position second = Move(1, 5);
        Move(2, 6);
        EXPECT_TRUE(UndoMove(fromLoad)) << fromLoad;
        EXPECT_TRUE(SamePosition(position, second)) << fromLoad;
        EXPECT_EQ(moveHistory.count, 3) << fromLoad;
        EXPECT_TRUE(UndoEnabled()) << fromLoad;
        EXPECT_EQ(RedoEnabled(), !fromLoad) << fromLoad;
        EXPECT_EQ(scoreState.scoring, 0) << fromLoad;
    }
}

TEST_F(HistoryTest, UndoAndRedoArrivingOutOfTurnAreIgnored) {
    // Posted commands reach the history even while their items are grayed.
    EXPECT_FALSE(UndoMove(false)) << "nothing restored, nothing to repaint";
    EXPECT_EQ(moveHistory.count, 1);
    EXPECT_TRUE(SamePosition(position, dealt));
    EXPECT_EQ(scoreState.scoring, 1) << "an ignored Undo must not end the scored game";
    EXPECT_TRUE(statusDisplay.visible);
    const Position moved = Move(0, 4);
    EXPECT_FALSE(RedoMove());
    EXPECT_EQ(moveHistory.count, 2);
    EXPECT_TRUE(SamePosition(position, moved));
}

TEST_F(HistoryTest, RestoringNeverReadsTheSpareSlotOrBeyond) {
    auto* block = static_cast<std::uint8_t*>(GlobalLock(moveHistory.slots));
    Position other;
    ClearPosition(other);
    SetColumn(0, {1, 2, 3}, other);
    EncodeSnapshot(other, block + SNAPSHOT_SIZE * 700);
    GlobalUnlock(moveHistory.slots);
    for (std::int16_t n : {700, 701, -1, 32767}) {
        RestoreSnapshot(n);
        EXPECT_TRUE(SamePosition(position, dealt)) << "slot " << n;
    }
}

TEST_F(HistoryTest, SlotsLieAt64BytesEach) {
    const Position first = Move(0, 4);
    const Position second = Move(1, 5);
    auto* block = static_cast<const std::uint8_t*>(GlobalLock(moveHistory.slots));
    Position p;
    DecodeSnapshot(block + 64, p);
    EXPECT_TRUE(SamePosition(p, first));
    DecodeSnapshot(block + 128, p);
    EXPECT_TRUE(SamePosition(p, second));
    GlobalUnlock(moveHistory.slots);
}

TEST_F(HistoryTest, WithoutTheBlockNothingIsRecordedOrRestored) {
    GlobalFree(moveHistory.slots);
    moveHistory.slots = nullptr;
    ResetHistory();
    EXPECT_EQ(moveHistory.count, 0);
    const Position moved = Move(0, 4);
    EXPECT_EQ(moveHistory.count, 0);
    EXPECT_FALSE(UndoEnabled()) << "Undo never becomes available";
    moveHistory.count = 3;  // even with a count and a flag that claim records
    moveHistory.redoAvailable = true;
    UndoMove(false);
    RedoMove();
    RestoreSnapshot(0);
    EXPECT_TRUE(SamePosition(position, moved));
    EXPECT_EQ(moveHistory.count, 3);
}

}  // namespace

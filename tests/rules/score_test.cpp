// The score: its clamp, the two status texts, and when the status line shows. The score
// keeping decides text and visibility itself; no window is needed to see them.
#include "rules/score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the score keeping through two globals, scoreState and statusDisplay, which the tests
// read directly. A test puts a score in place, calls the mode, adding or showing functions, then
// compares the text, visibility and scoring flag they left. Both globals outlive a test, so the
// fixture resets them before and after it; otherwise a hidden line or an old score would carry
// over. Order matters within a test, since a mode call may rewrite the text and visibility that an
// earlier one set.
class ScoreTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        scoreState = {0, 0};
        statusDisplay = {"", true};
    }
    static std::string StatusText() { return statusDisplay.text; }
    static bool StatusVisible() { return statusDisplay.visible; }
};

TEST_F(ScoreTest, AddScoreStaysWithinBothBoundsAndShowsTheResult) {
    struct Case {
        std::int16_t start;
        std::int16_t delta;
        std::int16_t score;
        const char* text;
    };
    // The pairs at each bound differ by one step: 9998 + 1 reaches 9999, and 9999 + 1 stays there.
    // 9999 - 1 must still come down, so the clamp does not hold a score at its bound.
    const std::vector<Case> cases = {
        {9999, +1, 9999, "Score: 9999 "},
        {9998, +1, 9999, "Score: 9999 "},
        {9999, -1, 9998, "Score: 9998 "},
        {-9999, -1, -9999, "Score: -9999 "},
        {-9998, -1, -9999, "Score: -9999 "},
        {-9999, +1, -9998, "Score: -9998 "},
        {0, -1, -1, "Score: -1 "},
        {-4, +1, -3, "Score: -3 "},
        {41, +1, 42, "Score: 42 "},
    };
    SetScoreMode(SCORE_ON);
    for (const Case& c : cases) {
        // Written directly, so a case starts at its bound without thousands of AddScore calls.
        scoreState.score = c.start;
        AddScore(c.delta);
        EXPECT_EQ(scoreState.score, c.score) << c.start << " + " << c.delta;
        EXPECT_EQ(StatusText(), c.text) << c.start << " + " << c.delta;
    }
}

TEST_F(ScoreTest, TheWinTextHasThreeBlanksAndFitsAtTheLowestScore) {
    SetScoreMode(SCORE_ON);
    scoreState.score = -9999;
    SetScoreMode(SCORE_WON);
    EXPECT_EQ(StatusText(), "YOU WIN !   Score: -9999 ");
    // 9 for the win words, 3 blanks, 7 for the label with its blank, 5 for -9999 and 1 closing
    // blank make 25.
    EXPECT_EQ(StatusText().size(), 25u);
    EXPECT_EQ(scoreState.scoring, 0);
}

TEST_F(ScoreTest, EachModeSetsScoringAndTheLineAsItShould) {
    scoreState.score = -3;
    SetScoreMode(SCORE_ON);
    EXPECT_EQ(scoreState.scoring, 1);
    EXPECT_TRUE(StatusVisible());
    EXPECT_EQ(StatusText(), "Score: -3 ");

    SetScoreMode(SCORE_OFF);
    EXPECT_EQ(scoreState.scoring, 0);
    EXPECT_FALSE(StatusVisible());
    EXPECT_EQ(StatusText(), "Score: -3 ") << "hiding leaves the text as it was";

    // Storing a score changes no text by itself; ShowScore has to be called to bring the line up
    // to date.
    scoreState.score = 7;
    ShowScore();
    EXPECT_EQ(StatusText(), "Score: 7 ");
    EXPECT_FALSE(StatusVisible()) << "showing the score does not show the line";

    SetScoreMode(SCORE_WON);
    EXPECT_EQ(StatusText(), "YOU WIN !   Score: 7 ");
    EXPECT_FALSE(StatusVisible()) << "the win text does not change visibility";

    SetScoreMode(SCORE_ON);
    EXPECT_TRUE(StatusVisible());
    EXPECT_EQ(StatusText(), "Score: 7 ");
}

TEST_F(ScoreTest, AWonGameShowsTheTotalWithTheLastCardAndTheNextGameGoesOnFromIt) {
    scoreState.score = 40;
    SetScoreMode(SCORE_ON);
    // 40 and 52 steps of +1 make 92, so the win text must already count the last card.
    for (int card = 0; card < 52; ++card) {
        AddScore(+1);
    }
    SetScoreMode(SCORE_WON);
    EXPECT_EQ(StatusText(), "YOU WIN !   Score: 92 ");
    EXPECT_TRUE(StatusVisible());
    EXPECT_EQ(scoreState.scoring, 0);
    SetScoreMode(SCORE_ON);  // New
    EXPECT_EQ(StatusText(), "Score: 92 ");
    EXPECT_EQ(scoreState.scoring, 1);
}

// A new main window's line shows the score text whatever a game before it left: hidden
// after an Undo, or the win text; scoring itself is not turned on.
TEST_F(ScoreTest, ANewLineShowsTheScoreTextAndLeavesScoringOff) {
    scoreState.score = 12;
    SetScoreMode(SCORE_ON);
    // The win text goes in first and the line is hidden after it, so OpenStatusLine meets both
    // leftovers at once.
    SetScoreMode(SCORE_WON);
    SetScoreMode(SCORE_OFF);
    OpenStatusLine();
    EXPECT_TRUE(StatusVisible());
    EXPECT_EQ(StatusText(), "Score: 12 ");
    EXPECT_EQ(scoreState.scoring, 0);
}

}  // namespace

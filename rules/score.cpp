// Score keeping: the clamp, the two texts of the status line and when the line shows.
#include "rules/score.h"

#include "platform/platform.h"

ScoreState scoreState = {0, 0};
StatusDisplay statusDisplay = {"", false};

namespace {

constexpr int SCORE_LIMIT = 9999;

void WriteStatus(const char* format) {
    wsprintf(statusDisplay.text, format, static_cast<int>(scoreState.score));
}

}  // namespace

void AddScore(std::int16_t delta) {
    int score = scoreState.score + delta;
    // At either bound a further point that way is lost; the line then shows the bound.
    if (score > SCORE_LIMIT) {
        score = SCORE_LIMIT;
    }
    if (score < -SCORE_LIMIT) {
        score = -SCORE_LIMIT;
    }
    scoreState.score = static_cast<std::int16_t>(score);
    ShowScore();
}

void ShowScore() { WriteStatus("Score: %d "); }

void SetScoreMode(std::int16_t mode) {
    if (mode == SCORE_OFF) {
        // The text stays as it was; only a New shows the line again.
        scoreState.scoring = 0;
        statusDisplay.visible = false;
    } else if (mode == SCORE_WON) {
        // A win is announced only in a scored game, so the line is already showing.
        scoreState.scoring = 0;
        WriteStatus("YOU WIN !   Score: %d ");
    } else {
        scoreState.scoring = 1;
        statusDisplay.visible = true;
        ShowScore();
    }
}

void OpenStatusLine() {
    statusDisplay.visible = true;
    ShowScore();
}

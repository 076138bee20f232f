// Score keeping: the clamp, the two texts of the status line and when the line shows.
#include "rules/score.h"

#include "rules/game_windows.h"

ScoreState scoreState = {0, 0};

namespace {

constexpr int SCORE_LIMIT = 9999;
// The longest text, the win text with -9999, needs 26 bytes; the buffer leaves room.
constexpr int TEXT_SIZE = 82;

void WriteStatus(const char* format) {
    if (gameWindows.statusLine == nullptr) {
        return;
    }
    char text[TEXT_SIZE];
    wsprintf(text, format, static_cast<int>(scoreState.score));
    SetWindowText(gameWindows.statusLine, text);
}

void ShowStatus(int command) {
    if (gameWindows.statusLine != nullptr) {
        ShowWindow(gameWindows.statusLine, command);
    }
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
        ShowStatus(SW_HIDE);
    } else if (mode == SCORE_WON) {
        // A win is announced only in a scored game, so the line is already showing.
        scoreState.scoring = 0;
        WriteStatus("YOU WIN !   Score: %d ");
    } else {
        scoreState.scoring = 1;
        ShowStatus(SW_SHOW);
        ShowScore();
    }
}

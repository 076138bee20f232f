// The running score and what the status line shows of it.
#pragma once

#include <cstdint>

// scoring is 1 while the game counts; score runs over every game of the program's run.
struct ScoreState {
    std::int16_t scoring;
    std::int16_t score;
};

extern ScoreState scoreState;

// The status line's text and whether it shows: the score keeping decides both, the shell
// puts them on the screen. The longest text, the win text with -9999, needs 26 bytes.
constexpr int STATUS_TEXT_SIZE = 82;
struct StatusDisplay {
    char text[STATUS_TEXT_SIZE];
    bool visible;
};

extern StatusDisplay statusDisplay;

constexpr std::int16_t SCORE_ON = 1;
constexpr std::int16_t SCORE_WON = 0;
constexpr std::int16_t SCORE_OFF = -1;

// Adds +1 or -1 (callers test scoring first), keeps the score within -9999..9999, shows it.
void AddScore(std::int16_t delta);
// Makes "Score: %d " the status text, leaving its visibility alone.
void ShowScore();
// SCORE_ON shows the line with the score, SCORE_WON writes the win text, SCORE_OFF hides it.
void SetScoreMode(std::int16_t mode);
// The line as a new main window first has it: showing, with the score text; scoring is
// left as it is.
void OpenStatusLine();

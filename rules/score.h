// The running score and the status line that shows it.
#pragma once

#include <cstdint>

// scoring is 1 while the game counts; score runs over every game of the program's run.
struct ScoreState {
    std::int16_t scoring;
    std::int16_t score;
};

extern ScoreState scoreState;

constexpr std::int16_t SCORE_ON = 1;
constexpr std::int16_t SCORE_WON = 0;
constexpr std::int16_t SCORE_OFF = -1;

// Adds +1 or -1 (callers test scoring first), keeps the score within -9999..9999, shows it.
void AddScore(std::int16_t delta);
// Writes "Score: %d " into the status line, leaving its visibility alone.
void ShowScore();
// SCORE_ON shows the line with the score, SCORE_WON writes the win text, SCORE_OFF hides it.
void SetScoreMode(std::int16_t mode);

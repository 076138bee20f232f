// The one path of a move: put, score, record, announce the win, in that order.
#include "rules/move.h"

#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"

void MoveCard(Card card, Pile source, Pile target) {
    PutCard(card, target);
    const bool scoring = scoreState.scoring > 0;
    if (scoring && IsColumn(target) && IsFoundation(source)) AddScore(-1);
    if (scoring && IsFoundation(target)) AddScore(+1);
    RecordMove();
    // Only a card put on a foundation can win, and only a scored game announces it.
    if (IsFoundation(target) && scoreState.scoring > 0 && IsGameWon()) SetScoreMode(SCORE_WON);
}

// Turning the solver's line into the game's own moves, checked by the game's own rules.
#pragma once

#include "rules/card.h"
#include "solver/state/board.h"

#include <string>
#include <vector>

struct PileMove {
    Pile from;
    Pile to;
    Card card;
};

// Plays the line on the global `position`, one move at a time through TakeCard, CanPlace
// and PutCard, and gives each move with the game's pile numbers: an ace goes to the first
// empty foundation (unless the line names its place), any other card to the foundation of
// its suit. False, with the position where the refused move left it, when the rules refuse
// a move or a card would come off a foundation without take-back.
bool ReplayLine(const std::vector<BoardMove>& line, bool movable, std::vector<PileMove>& moves);

// "7H": rank A23456789TJQK and suit SHDC.
std::string CardText(Card card);

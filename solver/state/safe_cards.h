// Playing up the cards no line could ever need down again.
#pragma once

#include "solver/state/board.h"

#include <vector>

// While some last card has the rank m of the lowest foundation and its suit stands at m, it
// goes up (an ace to the first foundation place no suit holds, when places count): only cards
// already up could ever lie on it. The moves made are added to line, when one is given.
void PlaySafeCards(Board& board, std::vector<BoardMove>* line);

// Playing up the safe cards: reduction (a) of the search; search.cpp says why it is sound.
#include "solver/state/safe_cards.h"

void PlaySafeCards(Board& board, std::vector<BoardMove>* line) {
    // Passes repeat because a card going up can bare another or raise the lowest level. Since low
    // is read once a pass, a suit that has just gone up no longer matches it until the next pass.
    for (bool played = true; played;) {
        played = false;
        const int low = LowestLevel(board);
        if (low == board.rankCount) {
            return;
        }
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            const Card top = TopOf(board, c);
            if (top == NO_CARD || RankOf(top) != low || board.levels[SuitOf(top)] != low) {
                continue;
            }
            std::uint8_t place = NO_PLACE;
            // Only an ace opens a foundation, so higher cards keep NO_PLACE. With places 0 and 2
            // taken, the ace gets 1; its own suit still stands at 0 and marks none.
            if (low == 0 && !board.samePlaces) {
                // The first place no suit has taken.
                bool taken[FOUNDATION_COUNT] = {};
                for (int s = 0; s < SUIT_COUNT; ++s) {
                    if (board.levels[s] > 0) {
                        taken[board.places[s]] = true;
                    }
                }
                for (place = 0; taken[place]; ++place) {
                }
            }
            const BoardMove move{top, static_cast<std::uint8_t>(c), FOUNDATION_SIDE, place};
            ApplyMove(board, move);
            if (line != nullptr) {
                line->push_back(move);
            }
            played = true;
        }
    }
}

/*
 * Numbers a state's layer from two counts, cards up for good and cards still lying as dealt: Init
 * notes the first state's pairs and the options, and Of measures later boards against them.
 */
#include "solver/state/layers.h"

#include <algorithm>

void Layering::Init(const Board& root, const SolveOptions& options) {
    std::fill(std::begin(dealtUnder_), std::end(dealtUnder_), NO_CARD);
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        for (int i = 1; i < root.lengths[c]; ++i) {
            const Card card = root.columns[c][i];
            const Card under = root.columns[c][i - 1];
            if (RankOf(under) != RankOf(card) + 1) {
                dealtUnder_[card] = under;
            }
        }
    }
    movable_ = options.movable;
    lowKept_ = options.reductions.noLowTakeBack;
}

int Layering::Of(const Board& board) const {
    int forGood = 0;
    if (!movable_) {
        // With take-back allowed and low foundations not kept, neither branch runs and only the
        // second count orders the layers.
        for (std::uint8_t level : board.levels) {
            forGood += level;
        }
    } else if (lowKept_) {
        // Levels 3, 5, 4 and 6 give kept 4 and a count of 3 + 4 + 4 + 4 = 15.
        const int kept = LowestLevel(board) + 1;
        for (std::uint8_t level : board.levels) {
            forGood += std::min<int>(level, kept);
        }
    }
    int stillDealt = 0;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const Card* cards = board.columns[c];
        for (int i = 1; i < board.lengths[c]; ++i) {
            stillDealt += dealtUnder_[cards[i]] == cards[i - 1] ? 1 : 0;
        }
    }
    // Forward is more cards up for good, then fewer cards still where they were dealt.
    return forGood * (DECK_SIZE + 1) + (DECK_SIZE - stillDealt);
}

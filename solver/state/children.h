// The children of a state that the exhaustive searches store: one a move the reductions leave,
// with the safe cards then up, and for a take-back that starts chains the end of each chain
// instead (take_back_chains.h). The best-first search and the sweep walk the same space so.
#pragma once

#include "solver/state/board.h"
#include "solver/state/packed_key.h"
#include "solver/state/safe_cards.h"
#include "solver/search/search.h"
#include "solver/state/take_back_chains.h"

// emit(child, key) for each child of board, whose packed key is parentKey, reached by one of
// the `count` moves the reductions left (GenerateMoves, or a part of them). A state may come
// more than once.
template <class Emit>
void ForEachChild(const Board& board, const PackedKey& parentKey, const BoardMove* moves, int count,
                  const SolveOptions& options, const KeyCoder& coder, Emit&& emit) {
    const bool chained = FollowsTakeBackChains(options);
    for (int i = 0; i < count; ++i) {
        if (chained && chains::IsTakeBack(moves[i])) {
            ForEachTakeBackChain(board, moves[i], options, [&](const Board& child, const BoardMove*, int) {
                PackedKey key;
                coder.Encode(child, key);
                emit(child, key);
            });
            continue;
        }
        Board child = board;
        ApplyMove(child, moves[i]);
        if (options.reductions.autoPlay) {
            PlaySafeCards(child, nullptr);
        }
        PackedKey key = parentKey;
        coder.EncodeChild(board, child, moves[i], key);
        emit(child, key);
    }
}

/*
 * Rebuilds a winning line from the log, which gives a parent and a child index per state but no
 * keys: it reads from the won state's parent back to the root, then replays the indexes forwards,
 * generating children again to get each key. WINNABLE is set only once the whole chain has
 * replayed.
 */
#include "solver/search/path_of_steps.h"

#include "solver/state/children.h"

bool PathOfSteps(StepLog& log, std::uint64_t parent, std::uint8_t child, const PackedKey& rootKey,
                 const KeyCoder& coder, const SolveOptions& options, std::vector<PackedKey>& path) {
    std::vector<std::uint8_t> steps{child};
    std::uint64_t at = parent;
    for (std::uint64_t guard = 0;; ++guard) {
        std::uint64_t before = 0;
        std::uint8_t index = 0;
        // A chain longer than the log's step count must loop, so the guard ends it.
        if (guard > log.Steps() || !log.Read(at, before, index)) {
            return false;
        }
        if (before == log.NoParent()) {
            break;
        }
        steps.push_back(index);
        at = before;
    }
    PackedKey key = rootKey;
    BoardMove moves[MAX_BOARD_MOVES];
    // Steps were gathered last first: {2, 0, 5} replays as 5, 0, 2.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        Board board;
        coder.Decode(key, board);
        const int count = GenerateMoves(board, options, moves);
        int index = 0;
        bool found = false;
        ForEachChild(board, key, moves, count, options, coder, [&](const Board&, const PackedKey& made) {
            // The index counts children in generation order, so the options must give the same
            // order as when the step was logged.
            if (index++ == *step) {
                path.push_back(made);
                found = true;
            }
        });
        if (!found) {
            return false;
        }
        key = path.back();
    }
    return true;
}

void WinFromLog(StepLog& log, std::uint64_t parent, std::uint8_t child, const SearchStart& begin,
                const SolveOptions& options, Budget& budget, SolveResult& result) {
    PackedKey rootKey;
    begin.coder.Encode(begin.root, rootKey);
    std::vector<PackedKey> path;
    if (!PathOfSteps(log, parent, child, rootKey, begin.coder, options, path)) {
        budget.Halt(Stop::DISK_READ);
        result.verdict = Verdict::UNDECIDED;
        result.limit = budget.Reason();
        return;
    }
    result.line = LineThrough(begin.start, begin.rootLine, path, options, begin.coder);
    result.verdict = Verdict::WINNABLE;
}

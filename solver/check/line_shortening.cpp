// Shortening a winning line by the moves between the positions it passes.
#include "solver/check/line_shortening.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

namespace {

// Lines longer than this get skips of one move alone: two moves cost every pair of moves
// from each position, some 900 boards a position.
constexpr std::size_t TWO_MOVE_LINES = 20000;
// A round over a line finds a shorter one through new positions, and the next round may skip
// more from those; a few rounds take most of what there is.
constexpr int ROUNDS = 6;

struct KeyHash {
    std::size_t operator()(const StateKey& key) const { return static_cast<std::size_t>(HashOfKey(key)); }
};

// Every legal move of a board: the reductions shrink a search's space but may hide the move
// that skips furthest. Under `symmetric` one empty column stands for all, as the board's key
// does not tell columns apart when the options' do not.
SolveOptions AllMoves(const SolveOptions& options, bool symmetric) {
    SolveOptions all = options;
    all.reductions.sameColumns = symmetric && options.reductions.sameColumns;
    all.reductions.autoPlay = false;
    all.reductions.noLowTakeBack = false;
    all.reductions.noLoneToEmpty = false;
    return all;
}

bool SameMove(const BoardMove& a, const BoardMove& b) {
    return a.card == b.card && a.from == b.from && a.to == b.to && a.place == b.place;
}

// Whether the line plays from start, each move a legal one, to the won game.
bool PlaysToWin(const Board& start, const std::vector<BoardMove>& line, const SolveOptions& exact) {
    Board board = start;
    BoardMove moves[MAX_BOARD_MOVES];
    for (const BoardMove& move : line) {
        const int count = GenerateMoves(board, exact, moves);
        bool legal = false;
        for (int m = 0; m < count && !legal; ++m) {
            legal = SameMove(moves[m], move);
        }
        if (!legal) {
            return false;
        }
        ApplyMove(board, move);
    }
    return IsWon(board);
}

// Visits every position one move from board and, with twoMoves, every one two moves away:
// reach(length, first, second) sees the board there (second unset at one move). The board is
// left as it came, or where reach returned true, which ends the walk; true then.
template <class Reach>
bool WalkAround(Board& board, const SolveOptions& all, bool twoMoves, Reach reach) {
    BoardMove moves[MAX_BOARD_MOVES];
    BoardMove next[MAX_BOARD_MOVES];
    const int count = GenerateMoves(board, all, moves);
    for (int m = 0; m < count; ++m) {
        ApplyMove(board, moves[m]);
        if (reach(1, moves[m], BoardMove{})) {
            return true;
        }
        if (twoMoves) {
            const int nextCount = GenerateMoves(board, all, next);
            for (int n = 0; n < nextCount; ++n) {
                ApplyMove(board, next[n]);
                if (reach(2, moves[m], next[n])) {
                    return true;
                }
                UndoMove(board, next[n]);
            }
        }
        UndoMove(board, moves[m]);
    }
    return false;
}

// The one or two moves of board that reach a position with the given key, onto line; the
// board is left there.
bool MovesTo(Board& board, const StateKey& key, int length, const SolveOptions& all,
             std::vector<BoardMove>& line) {
    return WalkAround(board, all, length == 2, [&](int moves, const BoardMove& first, const BoardMove& second) {
        if (moves != length || !(board.key == key)) {
            return false;
        }
        line.push_back(first);
        if (moves == 2) {
            line.push_back(second);
        }
        return true;
    });
}

struct Step {
    std::uint32_t to;
    std::uint8_t length;  // moves: 1 or 2
};

// One round: the shortest line through the positions of `line` and the moves between them,
// one move or, with twoMoves, two; never longer than line, as its own moves are among them.
std::vector<BoardMove> ShortestThrough(const Board& start, const std::vector<BoardMove>& line,
                                       const SolveOptions& all, bool twoMoves) {
    // The positions of the line, and the last index of each: a position the line passes more
    // than once is one place of the search, with the steps of its last visit.
    std::vector<StateKey> keys{start.key};
    std::unordered_map<StateKey, std::uint32_t, KeyHash> lastIndex{{start.key, 0}};
    Board board = start;
    for (std::size_t i = 0; i < line.size(); ++i) {
        ApplyMove(board, line[i]);
        keys.push_back(board.key);
        lastIndex[board.key] = static_cast<std::uint32_t>(i + 1);
    }
    const auto last = static_cast<std::uint32_t>(line.size());

    std::vector<std::vector<Step>> steps(line.size());
    board = start;
    for (std::uint32_t i = 0; i < last; ++i) {
        if (lastIndex.at(keys[i]) == i) {
            WalkAround(board, all, twoMoves, [&](int moves, const BoardMove&, const BoardMove&) {
                const auto found = lastIndex.find(board.key);
                if (found != lastIndex.end() && found->second != i) {
                    steps[i].push_back(Step{found->second, static_cast<std::uint8_t>(moves)});
                }
                return false;
            });
        }
        ApplyMove(board, line[i]);
    }

    // The fewest moves from the first position to the last.
    constexpr std::uint32_t FAR = UINT32_MAX;
    std::vector<std::uint32_t> distance(keys.size(), FAR);
    std::vector<Step> cameBy(keys.size(), Step{0, 0});
    using Entry = std::pair<std::uint32_t, std::uint32_t>;  // distance, index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    distance[0] = 0;
    open.push({0, 0});
    while (!open.empty()) {
        const auto [d, i] = open.top();
        open.pop();
        if (d != distance[i] || i == last) {
            continue;
        }
        for (const Step& s : steps[i]) {
            if (d + s.length < distance[s.to]) {
                distance[s.to] = d + s.length;
                cameBy[s.to] = Step{i, s.length};
                open.push({distance[s.to], s.to});
            }
        }
    }
    if (distance[last] >= line.size()) {
        return line;
    }
    std::vector<std::uint32_t> path;
    for (std::uint32_t i = last; i != 0; i = cameBy[i].to) {
        path.push_back(i);
    }

    // The moves between them, found again on a board of the shorter line's own: a position
    // reached another way may have its columns in another order, or its foundations in other
    // places, than the line had them there.
    std::vector<BoardMove> shorter;
    board = start;
    for (auto p = path.rbegin(); p != path.rend(); ++p) {
        if (!MovesTo(board, keys[*p], cameBy[*p].length, all, shorter)) {
            return line;
        }
    }
    return IsWon(board) ? shorter : line;
}

}  // namespace

std::vector<BoardMove> ShortenedLine(const Position& from, const std::vector<BoardMove>& line,
                                     const SolveOptions& options) {
    // The line's own moves, in real columns, are checked among all of them; the skips, found
    // by keys blind to which column is which (and to which foundation place, when the options
    // are), need only one move to an empty column. The moves of the shorter line are found
    // again on its own board, so they name its real columns whatever columns a skip lands on.
    const SolveOptions exact = AllMoves(options, false);
    const SolveOptions all = AllMoves(options, true);
    const Reductions& r = options.reductions;
    Board start;
    if (line.size() < 2 ||
        !BoardFromPosition(from, options.ranks, options.columns, r.sameColumns, r.samePlaces, start) ||
        !PlaysToWin(start, line, exact)) {
        return line;
    }
    std::vector<BoardMove> best = line;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<BoardMove> shorter = ShortestThrough(start, best, all, best.size() <= TWO_MOVE_LINES);
        if (shorter.size() >= best.size()) {
            break;
        }
        best = std::move(shorter);
    }
    return best;
}

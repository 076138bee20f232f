// Depth-first search with an explicit stack over exact keys, with sound reductions and a
// move order that tends to find a win early.
//
// Completeness: every state the search enters is stored; it then tries every move the
// reductions leave, and skips a state already stored. So it enters every state reachable
// in the reduced move graph, and says "not winnable" only when none of them is won. The
// reductions below each keep this: from a state that can be won, some move they keep leads
// to a state that can still be won, and (taking a shortest winning line) closer to the win.
//
// The projection argument. Let m be the smallest number of cards on any foundation: every
// card of rank below m (a "low" card) is up. A low card can only ever lie on a card one rank
// higher, that is on another low card or on a card of rank m, and only low cards could lie
// on it. Take a winning line and delete every move of a low card: each remaining move is
// still legal (a card that was last in its column still is, since only low cards were ever
// on it; a foundation still shows the card below a card that goes up, since it only gains
// the low cards), and the line still ends won. The same holds when also deleting the moves
// of one card C of rank m whose suit has exactly m cards up and which lies last in a
// column: only low cards could lie on C. These shorter lines justify the reductions:
//  (a) autoPlay: such a card C goes up at once, the only move tried. The line from the
//      state with C up is the winning line with C's moves (one at least) deleted.
//  (b) noLowTakeBack: taking back a low card is deleted by the projection, so a shortest
//      line never does it. Taking back a card of rank m leaves it last in a column with its
//      suit at m: (a) then puts it straight back, so the state after it can be won only if
//      the state before it can be, by a line shorter by two. So a shortest line never takes
//      back a card of rank m or below, which is a foundation of m or m + 1 cards.
//  (c) noLoneToEmpty: moving the only card of a column to an empty column swaps two
//      columns; with sameColumns the state is the same, so the move gains nothing.
// sameColumns and samePlaces: the rules never ask which column or foundation place a card
// lies on, only what it lies on, so states that differ only by such a permutation win or
// lose together, and any winning line of one is a winning line of the other with the
// piles renamed. The key (board.h) stores what lies under each card.
#include "solver/search.h"

#include <algorithm>
#include <chrono>

namespace {

struct ScoredMove {
    BoardMove move;
    int score;
};

constexpr int MAX_MOVES = 160;

// Cards that lie above the next card each suit needs, per column; -1 where none is needed.
void NeededDepths(const Board& board, int* depth) {
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        depth[c] = -1;
        const int length = board.lengths[c];
        for (int slot = length - 1; slot >= 0; --slot) {
            const Card card = board.columns[c][slot];
            if (RankOf(card) == board.levels[SuitOf(card)]) {
                depth[c] = length - 1 - slot;
                break;
            }
        }
    }
}

bool Needed(const Board& board, Card card) { return RankOf(card) == board.levels[SuitOf(card)]; }

// Higher first. Going up, uncovering a card that can go up or that lies near the top, and
// emptying a column come first; burying a needed card, filling an empty column with a low
// card and taking cards back come last.
int ScoreMove(const Board& board, const int* depth, const BoardMove& move) {
    const Card card = move.card;
    int score = 0;
    if (move.to == FOUNDATION_SIDE) {
        return 1000 + (KING_RANK - RankOf(card));
    }
    if (move.from == FOUNDATION_SIDE) {
        score -= 400;
    } else {
        const int length = board.lengths[move.from];
        if (length == 1) {
            score += 150;
        } else {
            const Card below = board.columns[move.from][length - 2];
            if (Needed(board, below)) {
                score += 300;
            } else if (depth[move.from] > 0) {
                score += std::max(0, 160 - 20 * depth[move.from]);
            }
            // Lifting a card off the card it was built on only shuffles a built run.
            if (RankOf(below) == RankOf(card) + 1) {
                score -= 80;
            }
        }
    }
    if (board.lengths[move.to] == 0) {
        score += -100 + 10 * RankOf(card);
    } else if (depth[move.to] >= 0) {
        score -= 50;
    }
    return score;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Solver::PlaySafeCards(Board& board, std::vector<BoardMove>& line) {
    // Reduction (a): repeat while some last card has rank m and its suit stands at m.
    for (bool played = true; played;) {
        played = false;
        const int low = LowestLevel(board);
        if (low == board.rankCount) {
            return;
        }
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            const Card top = TopOf(board, c);
            if (top != NO_CARD && RankOf(top) == low && board.levels[SuitOf(top)] == low) {
                std::uint8_t place = NO_PLACE;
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
                BoardMove move{top, static_cast<std::uint8_t>(c), FOUNDATION_SIDE, place};
                ApplyMove(board, move);
                line.push_back(move);
                played = true;
            }
        }
    }
}

void Solver::Generate(const Board& board, const SolveOptions& options) {
    const Reductions& r = options.reductions;
    ScoredMove moves[MAX_MOVES];
    int count = 0;
    int depth[COLUMN_COUNT];
    NeededDepths(board, depth);
    int firstEmpty = -1;
    for (int c = 0; c < COLUMN_COUNT && firstEmpty < 0; ++c) {
        if (board.lengths[c] == 0) {
            firstEmpty = c;
        }
    }
    bool placeTaken[FOUNDATION_COUNT] = {};
    for (int s = 0; s < SUIT_COUNT; ++s) {
        if (board.levels[s] > 0) {
            placeTaken[board.places[s]] = true;
        }
    }

    auto add = [&](Card card, int from, int to, std::uint8_t place) {
        BoardMove move{card, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
                       place};
        moves[count++] = ScoredMove{move, ScoreMove(board, depth, move)};
    };
    // The columns a card may go to: those whose last card is one rank higher, and an empty
    // one (any one alike when columns are interchangeable).
    auto addColumnTargets = [&](Card card, int from) {
        for (int to = 0; to < COLUMN_COUNT; ++to) {
            if (to == from) {
                continue;
            }
            const Card top = TopOf(board, to);
            if (top == NO_CARD) {
                if (r.sameColumns && to != firstEmpty) {
                    continue;
                }
                // Reduction (c).
                if (r.noLoneToEmpty && from != FOUNDATION_SIDE && board.lengths[from] == 1) {
                    continue;
                }
                add(card, from, to, NO_PLACE);
            } else if (RankOf(top) == RankOf(card) + 1) {
                add(card, from, to, NO_PLACE);
            }
        }
    };

    for (int from = 0; from < COLUMN_COUNT; ++from) {
        const Card card = TopOf(board, from);
        if (card == NO_CARD) {
            continue;
        }
        if (Needed(board, card)) {
            if (RankOf(card) == 0 && !board.samePlaces) {
                for (std::uint8_t p = 0; p < FOUNDATION_COUNT; ++p) {
                    if (!placeTaken[p]) {
                        add(card, from, FOUNDATION_SIDE, p);
                    }
                }
            } else {
                add(card, from, FOUNDATION_SIDE, NO_PLACE);
            }
        }
        addColumnTargets(card, from);
    }
    if (options.movable) {
        const int low = LowestLevel(board);
        for (int s = 0; s < SUIT_COUNT; ++s) {
            const int level = board.levels[s];
            // Reduction (b): only foundations of m + 2 cards or more give a card back.
            if (level == 0 || (r.noLowTakeBack && level <= low + 1)) {
                continue;
            }
            addColumnTargets(static_cast<Card>(s * RANK_COUNT + level - 1), FOUNDATION_SIDE);
        }
    }
    std::stable_sort(moves, moves + count,
                     [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
    for (int i = 0; i < count; ++i) {
        movePool_.push_back(moves[i].move);
    }
}

SolveResult Solver::Solve(const Position& from, const SolveOptions& options, int rankCount) {
    SolveResult result;
    const Reductions& r = options.reductions;
    Board board;
    if (!BoardFromPosition(from, rankCount, r.sameColumns, r.samePlaces, board)) {
        result.verdict = Verdict::NOT_WINNABLE;
        return result;
    }
    table_.Clear();
    frames_.clear();
    movePool_.clear();
    std::vector<BoardMove>& line = result.line;
    const double deadline = options.maxSeconds > 0 ? Now() + options.maxSeconds : 0;

    if (r.autoPlay) {
        PlaySafeCards(board, line);
    }
    if (IsWon(board)) {
        result.verdict = Verdict::WINNABLE;
        return result;
    }
    table_.Insert(board.key, board.hash);
    Generate(board, options);
    frames_.push_back(Frame{0, static_cast<std::uint32_t>(movePool_.size()), 0, 0});

    while (!frames_.empty()) {
        Frame& frame = frames_.back();
        if (frame.nextMove == frame.endMove) {
            while (line.size() > frame.lineBefore) {
                UndoMove(board, line.back());
                line.pop_back();
            }
            movePool_.resize(frame.firstMove);
            frames_.pop_back();
            continue;
        }
        const BoardMove move = movePool_[frame.nextMove++];
        const std::uint32_t before = static_cast<std::uint32_t>(line.size());
        ApplyMove(board, move);
        line.push_back(move);
        if (r.autoPlay) {
            PlaySafeCards(board, line);
        }
        if (IsWon(board)) {
            result.verdict = Verdict::WINNABLE;
            result.states = table_.Count();
            result.tableBytes = table_.Bytes();
            return result;
        }
        if (!table_.Insert(board.key, board.hash)) {
            if (table_.Failed()) {
                break;
            }
            while (line.size() > before) {
                UndoMove(board, line.back());
                line.pop_back();
            }
            continue;
        }
        if (options.maxStates != 0 && table_.Count() >= options.maxStates) {
            break;
        }
        if (deadline != 0 && (table_.Count() & 1023) == 0 && Now() > deadline) {
            break;
        }
        const std::uint32_t first = static_cast<std::uint32_t>(movePool_.size());
        Generate(board, options);
        frames_.push_back(Frame{first, static_cast<std::uint32_t>(movePool_.size()), first, before});
    }
    result.states = table_.Count();
    result.tableBytes = table_.Bytes();
    result.verdict = frames_.empty() ? Verdict::NOT_WINNABLE : Verdict::UNDECIDED;
    if (result.verdict != Verdict::WINNABLE) {
        result.line.clear();
    }
    return result;
}

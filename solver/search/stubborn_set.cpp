// Finding a stubborn set: groups of moves (all moves of a card, all moves onto a target)
// taken in until every legal move in the set has the moves it could clash with in the set,
// and every illegal one has all the moves that could first make it legal.
#include "solver/search/stubborn_set.h"

#include <cstring>

namespace {

constexpr int MOVES_GROUP = 0;             // + card: every move of the card
constexpr int ONTO_GROUP = DECK_SIZE;      // + target: every move onto the target
constexpr int GROUPS = ONTO_GROUP + TARGET_COUNT;
constexpr int NO_GROUP = -1;
constexpr int NOT_IN_PLAY = -1;
constexpr int UP = -2;

}  // namespace

struct StubbornSet::Work {
    const Board& board;
    bool movable;
    int column[DECK_SIZE];  // the card's column, UP, or NOT_IN_PLAY
    int slot[DECK_SIZE];
    bool taken[GROUPS] = {};
    int queue[GROUPS];
    int queued = 0;
    std::uint64_t* applicable;
    int count = 0;

    Work(const Board& b, bool m, std::uint64_t* out) : board(b), movable(m), applicable(out) {
        for (Card c = 0; c < DECK_SIZE; ++c) {
            column[c] = RankOf(c) >= b.rankCount ? NOT_IN_PLAY : UP;
        }
        for (int col = 0; col < COLUMN_COUNT; ++col) {
            for (int s = 0; s < b.lengths[col]; ++s) {
                column[b.columns[col][s]] = col;
                slot[b.columns[col][s]] = s;
            }
        }
        std::memset(applicable, 0, DECK_SIZE * sizeof(std::uint64_t));
    }

    bool InColumn(Card c) const { return column[c] >= 0; }
    bool IsUp(Card c) const { return column[c] == UP; }
    bool Clear(Card c) const { return InColumn(c) && slot[c] + 1 == board.lengths[column[c]]; }
    Card CardOn(Card c) const { return board.columns[column[c]][slot[c] + 1]; }
    bool PlaceTaken(int place, Card& ace) const {
        for (int s = 0; s < SUIT_COUNT; ++s) {
            if (board.levels[s] > 0 && board.places[s] == place) {
                ace = static_cast<Card>(s * RANK_COUNT);
                return true;
            }
        }
        return false;
    }

    void Take(int group) {
        if (group != NO_GROUP && !taken[group]) {
            taken[group] = true;
            queue[queued++] = group;
        }
    }

    // A card could come back to where it lies after leaving it: it lies on a card one rank
    // higher, on a column's bottom, or on its foundation. A card dealt onto any other card
    // never lies on it again.
    bool CouldComeBack(Card x) const {
        if (!InColumn(x)) {
            return true;
        }
        return slot[x] == 0 || RankOf(board.columns[column[x]][slot[x] - 1]) == RankOf(x) + 1;
    }

    // The move of x onto target t, one the rules know of (a card of the next rank, a column's
    // bottom, x's own foundation). Legal: take in all it could clash with. Not: take in the
    // moves that could first make one of its failing conditions true, a group already taken
    // in when there is one; nothing when it can never become legal.
    void Consider(Card x, int t) {
        const bool toFoundation = t >= TARGET_ACE || (t < DECK_SIZE && RankOf(static_cast<Card>(t)) < RankOf(x));
        int needs[4];
        int needCount = 0;
        bool never = false;
        if (IsUp(x)) {
            if (!movable || toFoundation) {
                never = true;
            } else if (board.levels[SuitOf(x)] != RankOf(x) + 1) {
                needs[needCount++] = MOVES_GROUP + x + 1;
            }
        } else if (!Clear(x)) {
            needs[needCount++] = MOVES_GROUP + CardOn(x);
        }
        if (never) {
            return;
        }
        if (toFoundation) {
            if (board.levels[SuitOf(x)] != RankOf(x)) {
                needs[needCount++] = MOVES_GROUP + x - 1;
            }
            Card ace;
            if (RankOf(x) == 0 && !board.samePlaces && PlaceTaken(t - TARGET_ACE, ace)) {
                needs[needCount++] = MOVES_GROUP + ace;
            }
        } else if (t < DECK_SIZE) {
            const Card v = static_cast<Card>(t);
            if (IsUp(v)) {
                needs[needCount++] = MOVES_GROUP + v;
            } else if (!Clear(v)) {
                needs[needCount++] = MOVES_GROUP + CardOn(v);
            }
        } else if (board.lengths[t - TARGET_BASE] != 0) {
            needs[needCount++] = MOVES_GROUP + board.columns[t - TARGET_BASE][0];
        }
        if (needCount > 0) {
            int chosen = needs[0];
            for (int i = 0; i < needCount; ++i) {
                if (taken[needs[i]]) {
                    chosen = needs[i];
                }
            }
            Take(chosen);
            return;
        }
        if ((applicable[x] >> t & 1) == 0) {
            applicable[x] |= std::uint64_t{1} << t;
            ++count;
        }
        if (CouldComeBack(x)) {
            Take(MOVES_GROUP + x);
        }
        Take(ONTO_GROUP + t);
        if (t < DECK_SIZE) {
            Take(MOVES_GROUP + t);
        }
        if (toFoundation || IsUp(x)) {
            Take(ONTO_GROUP + x);
        }
    }

    void ConsiderMovesOf(Card x) {
        if (column[x] == NOT_IN_PLAY) {
            return;
        }
        const int rank = RankOf(x);
        if (rank + 1 < board.rankCount) {
            for (int s = 0; s < SUIT_COUNT; ++s) {
                Consider(x, s * RANK_COUNT + rank + 1);
            }
        }
        for (int col = 0; col < board.columnCount; ++col) {
            // A column's only card going to its own bottom is no move.
            if (!(column[x] == col && slot[x] == 0)) {
                Consider(x, TARGET_BASE + col);
            }
        }
        if (InColumn(x)) {
            if (rank > 0) {
                Consider(x, x - 1);
            } else if (board.samePlaces) {
                Consider(x, TARGET_ACE + SuitOf(x));
            } else {
                for (int p = 0; p < FOUNDATION_COUNT; ++p) {
                    Consider(x, TARGET_ACE + p);
                }
            }
        }
    }

    void ConsiderMovesOnto(int t) {
        if (t >= TARGET_ACE) {
            for (int s = 0; s < SUIT_COUNT; ++s) {
                if (!board.samePlaces || t == TARGET_ACE + s) {
                    Consider(static_cast<Card>(s * RANK_COUNT), t);
                }
            }
        } else if (t >= TARGET_BASE) {
            for (Card y = 0; y < DECK_SIZE; ++y) {
                if (column[y] != NOT_IN_PLAY && !(column[y] == t - TARGET_BASE && slot[y] == 0)) {
                    Consider(y, t);
                }
            }
        } else {
            const Card v = static_cast<Card>(t);
            if (RankOf(v) > 0) {
                for (int s = 0; s < SUIT_COUNT; ++s) {
                    Consider(static_cast<Card>(s * RANK_COUNT + RankOf(v) - 1), t);
                }
            }
            if (RankOf(v) + 1 < board.rankCount) {
                Consider(static_cast<Card>(v + 1), t);
            }
        }
    }

    // False when the set grew to limit legal moves: a set found before is as small.
    bool Run(Card seed, int limit) {
        Take(MOVES_GROUP + seed);
        for (int next = 0; next < queued; ++next) {
            if (count >= limit) {
                return false;
            }
            const int group = queue[next];
            if (group < ONTO_GROUP) {
                ConsiderMovesOf(static_cast<Card>(group - MOVES_GROUP));
            } else {
                ConsiderMovesOnto(group - ONTO_GROUP);
            }
        }
        return true;
    }
};

int StubbornSet::Close(const Board& board, bool movable, Card seed, int limit,
                       std::uint64_t* applicable) const {
    Work work(board, movable, applicable);
    return work.Run(seed, limit) ? work.count : limit;
}

void StubbornSet::Find(const Board& board, bool movable) {
    size_ = -1;
    std::memset(applicable_, 0, sizeof applicable_);
    std::uint64_t trial[DECK_SIZE];
    for (int s = 0; s < SUIT_COUNT; ++s) {
        if (board.levels[s] >= board.rankCount) {
            continue;
        }
        const int limit = size_ < 0 ? DECK_SIZE * TARGET_COUNT : size_;
        const int size = Close(board, movable, static_cast<Card>(s * RANK_COUNT + board.levels[s]), limit, trial);
        if (size_ < 0 || size < size_) {
            size_ = size;
            std::memcpy(applicable_, trial, sizeof applicable_);
        }
    }
}

bool StubbornSet::Holds(const Board& board, const BoardMove& move) const {
    const Card x = move.card;
    int t;
    if (move.to == FOUNDATION_SIDE) {
        if (RankOf(x) > 0) {
            t = x - 1;
        } else {
            t = TARGET_ACE + (board.samePlaces ? SuitOf(x) : move.place);
        }
    } else if (board.lengths[move.to] > 0) {
        t = TopOf(board, move.to);
    } else {
        // Any empty column the set moves the card to.
        for (int col = 0; col < board.columnCount; ++col) {
            if (board.lengths[col] == 0 && (applicable_[x] >> (TARGET_BASE + col) & 1) != 0) {
                return true;
            }
        }
        return false;
    }
    return (applicable_[x] >> t & 1) != 0;
}

// Best-first search over exact keys, with sound reductions: the state that looks nearest to
// the win is expanded next, so a win is found early, and the search goes on until no state
// is left unexpanded, so a loss is proved.
//
// Completeness: every state the search reaches is stored once and expanded once; each
// expansion tries every move the reductions leave, and skips a state already stored. So it
// reaches every state reachable in the reduced move graph, and says "not winnable" only
// when none of them is won; the order of expansion changes only how soon a win is found. The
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
//
// The won state is terminal: the search stops at the first one it stores, and nothing past it
// is looked at.
#include "solver/search/search.h"

#include "solver/state/children.h"
#include "solver/search/heuristic.h"
#include "solver/state/safe_cards.h"
#include "solver/state/take_back_chains.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A first look's limit when no state limit is given.
constexpr std::uint64_t FIRST_LOOK_STATES = 1000000;
constexpr int BUCKETS = 1024;

bool Needed(const Board& board, Card card) { return RankOf(card) == board.levels[SuitOf(card)]; }

// The main order (order 0) weighs the cards off the foundations, twice the misplaced ones and
// the blocking ones (heuristic.h). No one weighing finds every win early, so a first look
// (order 1) weighs them otherwise: twice the cards off the foundations, twice the misplaced
// ones, the blocking and the buried cards, less twice the empty columns.
constexpr Weights MAIN_ORDER{1, 2, 1, 0, 0, 0};
constexpr Weights FIRST_LOOK_ORDER{2, 2, 1, 0, 2, 1};

int Priority(const Board& board, int order) {
    const Measures m = Measure(board);
    if (order == 0) {
        return std::min(BUCKETS - 1, Weigh(m, MAIN_ORDER));
    }
    // Eight empty columns take 16 off: the sum stays at 0 or above.
    return std::clamp(Weigh(m, FIRST_LOOK_ORDER) + 2 * COLUMN_COUNT, 0, BUCKETS - 1);
}

// The moves of a board that the reductions leave; with columnCards false, its take-backs alone.
int Generate(const Board& board, const SolveOptions& options, BoardMove* moves, bool columnCards = true) {
    const Reductions& r = options.reductions;
    int count = 0;
    int firstEmpty = -1;
    for (int c = 0; c < board.columnCount && firstEmpty < 0; ++c) {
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
        moves[count++] = BoardMove{card, static_cast<std::uint8_t>(from),
                                   static_cast<std::uint8_t>(to), place};
    };
    // The columns a card may go to: those whose last card is one rank higher, and an empty
    // one (one stands for all when columns are interchangeable).
    auto addColumnTargets = [&](Card card, int from, std::uint8_t place) {
        for (int to = 0; to < board.columnCount; ++to) {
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
                add(card, from, to, place);
            } else if (RankOf(top) == RankOf(card) + 1) {
                add(card, from, to, place);
            }
        }
    };
    for (int from = 0; from < COLUMN_COUNT && columnCards; ++from) {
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
        addColumnTargets(card, from, NO_PLACE);
    }
    if (options.movable) {
        const int low = LowestLevel(board);
        for (int s = 0; s < SUIT_COUNT; ++s) {
            const int level = board.levels[s];
            // Reduction (b): only foundations of m + 2 cards or more give a card back.
            if (level == 0 || (r.noLowTakeBack && level <= low + 1)) {
                continue;
            }
            // The move names the place the card leaves, for its undo (board.h).
            addColumnTargets(static_cast<Card>(s * RANK_COUNT + level - 1), FOUNDATION_SIDE,
                             board.places[s]);
        }
    }
    return count;
}

// The moves from parent to child, found again among those of the parent (on its own columns)
// as the ones whose state, with the safe cards up, has the child's key: one move, or the
// moves of a chain that a take-back starts.
bool MovesBetween(const Board& parent, const PackedKey& child, const SolveOptions& options,
                  const KeyCoder& coder, std::vector<BoardMove>& found) {
    BoardMove moves[MAX_BOARD_MOVES];
    const int count = Generate(parent, options, moves);
    auto matches = [&](const Board& next) {
        PackedKey key;
        coder.Encode(next, key);
        return std::memcmp(key.words, child.words, sizeof key.words) == 0;
    };
    for (int i = 0; i < count; ++i) {
        Board next = parent;
        ApplyMove(next, moves[i]);
        if (options.reductions.autoPlay) {
            PlaySafeCards(next, nullptr);
        }
        if (matches(next)) {
            found.assign(1, moves[i]);
            return true;
        }
    }
    if (!FollowsTakeBackChains(options)) {
        return false;
    }
    bool done = false;
    for (int i = 0; i < count && !done; ++i) {
        if (!chains::IsTakeBack(moves[i])) {
            continue;
        }
        ForEachTakeBackChain(parent, moves[i], options, [&](const Board& next, const BoardMove* line, int length) {
            if (!done && matches(next)) {
                found.assign(line, line + length);
                done = true;
            }
        });
    }
    return done;
}

}  // namespace

bool FollowsTakeBackChains(const SolveOptions& options) {
    return options.movable && options.reductions.takeBackChains;
}

bool BeginSearch(const Position& from, const SolveOptions& options, Budget& budget, SearchStart& begin,
                 SolveResult& result) {
    const Reductions& r = options.reductions;
    if (!BoardFromPosition(from, options.ranks, options.columns, r.sameColumns, r.samePlaces,
                           begin.start)) {
        result.verdict = Verdict::NOT_WINNABLE;
        return false;
    }
    if (!budget.Check()) {
        result.limit = budget.Reason();
        return false;
    }
    begin.root = begin.start;
    begin.rootLine.clear();
    if (r.autoPlay) {
        PlaySafeCards(begin.root, &begin.rootLine);
    }
    if (IsWon(begin.root)) {
        result.verdict = Verdict::WINNABLE;
        result.line = begin.rootLine;
        return false;
    }
    begin.coder.Init(begin.root);
    return true;
}

std::vector<BoardMove> LineThrough(const Board& start, const std::vector<BoardMove>& rootLine,
                                   const std::vector<PackedKey>& path, const SolveOptions& options,
                                   const KeyCoder& coder) {
    Board board = start;
    std::vector<BoardMove> line = rootLine;
    for (const BoardMove& move : rootLine) {
        ApplyMove(board, move);
    }
    std::vector<BoardMove> moves;
    for (const PackedKey& child : path) {
        if (!MovesBetween(board, child, options, coder, moves)) {
            // Never so: every stored state was reached by moves the generator makes. A line
            // cut short fails the replay that every winning line goes through.
            break;
        }
        for (const BoardMove& move : moves) {
            ApplyMove(board, move);
            line.push_back(move);
        }
        if (options.reductions.autoPlay) {
            PlaySafeCards(board, &line);
        }
    }
    return line;
}

int GenerateMoves(const Board& board, const SolveOptions& options, BoardMove* moves) {
    return Generate(board, options, moves);
}

int GenerateTakeBacks(const Board& board, const SolveOptions& options, BoardMove* moves) {
    return options.movable ? Generate(board, options, moves, false) : 0;
}

void Solver::Reset() {
    store_.Reset(coder_.Bytes());
    frontier_.Reset(BUCKETS);
}

std::size_t Solver::Bytes() const { return store_.Bytes() + frontier_.Bytes(); }

std::size_t Solver::PeakBytes() const { return PeakBytes(MAX_BOARD_MOVES); }

std::size_t Solver::PeakBytes(std::size_t children) const {
    return store_.PeakBytes(children) + frontier_.PeakBytes(children);
}

BudgetLimits LimitsOf(const SolveOptions& options) {
    return BudgetLimits{options.maxStates, options.maxSeconds, options.maxBytes};
}

SolveResult Solver::Solve(const Position& from, const SolveOptions& options) {
    Budget budget(LimitsOf(options));
    return Solve(from, options, budget);
}

SolveResult Solver::Solve(const Position& from, const SolveOptions& options, Budget& budget,
                          bool firstLooks) {
    if (!options.movable || !firstLooks) {
        return Search(from, options, budget, firstLooks);
    }
    // Taking back only adds moves, so a win without it is a win with it; and the space
    // without take-back is far smaller. So a first look without it, with at most half the
    // states left, and only then the search with take-back, which alone can prove a loss.
    SolveOptions without = options;
    without.movable = false;
    SolveResult first;
    {
        Budget half(budget, budget.PartOfStatesLeft(2, FIRST_LOOK_STATES));
        first = Search(from, without, half, true);
    }
    if (first.verdict == Verdict::WINNABLE) {
        return first;
    }
    SolveResult result = Search(from, options, budget, true);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

SolveResult Solver::Search(const Position& from, const SolveOptions& options, Budget& budget,
                           bool firstLooks) {
    if (!firstLooks) {
        return SearchInOrder(from, options, budget, 0);
    }
    // A first look in the other order with a quarter of the states left: its win is a win,
    // and a space it exhausts is exhausted whatever the order. Otherwise the main order goes
    // on with the rest, from the start.
    SolveResult first;
    {
        Budget quarter(budget, budget.PartOfStatesLeft(4, FIRST_LOOK_STATES));
        first = SearchInOrder(from, options, quarter, 1);
    }
    if (first.verdict != Verdict::UNDECIDED || first.limit != Stop::STATES ||
        budget.Reason() != Stop::NONE) {
        return first;
    }
    SolveResult result = SearchInOrder(from, options, budget, 0);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

SolveResult Solver::SearchInOrder(const Position& from, const SolveOptions& options,
                                  Budget& budget, int order) {
    SolveResult result;
    SearchStart begin;
    if (!BeginSearch(from, options, budget, begin, result)) {
        return result;
    }
    const Board& start = begin.start;
    const Board& root = begin.root;
    const std::vector<BoardMove>& rootLine = begin.rootLine;
    coder_ = begin.coder;

    std::uint32_t won = NO_STATE;
    bool stopped = false;
    // The states stored so far that the budget has been told of.
    std::uint64_t counted = 0;
    Budget::Holding holding(budget);
    try {
        Reset();
        std::uint32_t index = 0;
        PackedKey key;
        coder_.Encode(root, key);
        store_.Insert(key, HashOfPacked(key), NO_STATE, index);
        frontier_.Push(index, Priority(root, order));
        BoardMove moves[MAX_BOARD_MOVES];
        std::uint32_t current = 0;
        while (won == NO_STATE && frontier_.Pop(current)) {
            // Within the limits before every expansion: the states stored, the time, and the
            // memory this expansion may need.
            stopped = !budget.Spend(store_.Size() - counted) || !holding.Hold(PeakBytes());
            counted = store_.Size();
            if (stopped) {
                break;
            }
            Board board;
            PackedKey parentKey;
            store_.Key(current, parentKey);
            coder_.Decode(parentKey, board);
            const int count = Generate(board, options, moves);
            // Every child's key first, and its slot in the index asked for, so that the
            // slots the inserts then read in turn are on their way from memory together.
            children_.clear();
            childKeys_.clear();
            childHashes_.clear();
            ForEachChild(board, parentKey, moves, count, options, coder_, [&](const Board& child, const PackedKey& key) {
                children_.push_back(child);
                childKeys_.push_back(key);
                childHashes_.push_back(HashOfPacked(key));
                store_.Prefetch(childHashes_.back());
            });
            // Chains may bring more children than one expansion's room.
            if (children_.size() > static_cast<std::size_t>(MAX_BOARD_MOVES) && !holding.Hold(PeakBytes(children_.size()))) {
                stopped = true;
                break;
            }
            for (std::size_t i = 0; i < children_.size() && won == NO_STATE; ++i) {
                if (!store_.Insert(childKeys_[i], childHashes_[i], current, index)) {
                    continue;
                }
                const Board& child = children_[i];
                if (IsWon(child)) {
                    won = index;
                } else {
                    frontier_.Push(index, Priority(child, order));
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // The machine gave no more memory before the budget's limit: the memory limit all
        // the same.
        budget.Halt(Stop::BYTES);
        stopped = true;
    }
    budget.Spend(store_.Size() - counted);
    result.states = store_.Size();
    result.bytes = Bytes();
    if (won == NO_STATE) {
        result.verdict = stopped ? Verdict::UNDECIDED : Verdict::NOT_WINNABLE;
        result.limit = stopped ? budget.Reason() : Stop::NONE;
    } else {
        // The line, from the root to the won state, played again on the position's own columns.
        result.line = LineThrough(start, rootLine, PathTo(store_, won), options, coder_);
        result.verdict = Verdict::WINNABLE;
    }
    // The states go when the holding does: the solver serves the deal's later stages and the
    // next deals, and what it kept past its holding no budget would count while other
    // searches, and other jobs, filled the limit.
    Reset();
    return result;
}

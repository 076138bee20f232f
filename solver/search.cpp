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
#include "solver/search.h"

#include "solver/safe_cards.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace {

constexpr std::uint32_t NO_NODE = 0xFFFFFFFFu;
// A first look's limit when no state limit is given.
constexpr std::uint64_t FIRST_LOOK_STATES = 1000000;
constexpr int MAX_MOVES = 160;
constexpr int BUCKETS = 1024;
constexpr int FIRST_INDEX_BITS = 12;
constexpr std::size_t FIRST_INDEX = std::size_t{1} << FIRST_INDEX_BITS;

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int Field(const StateKey& key, int bit, int width) {
    const int word = bit / 64;
    const int shift = bit % 64;
    std::uint64_t value = key.words[word] >> shift;
    if (shift + width > 64 && word + 1 < KEY_WORDS) {
        value |= key.words[word + 1] << (64 - shift);
    }
    return static_cast<int>(value & ((std::uint64_t{1} << width) - 1));
}

// The board a key stands for. With interchangeable columns the columns come in the order
// of their bottom cards; otherwise each goes back to its own column.
void DecodeBoard(const StateKey& key, const Board& shape, Board& board) {
    board.rankCount = shape.rankCount;
    board.columnCount = shape.columnCount;
    board.sameColumns = shape.sameColumns;
    board.samePlaces = shape.samePlaces;
    board.key = key;
    std::uint8_t under[DECK_SIZE];
    Card over[DECK_SIZE + COLUMN_COUNT];
    std::fill(std::begin(over), std::end(over), NO_CARD);
    for (int s = 0; s < SUIT_COUNT; ++s) {
        board.levels[s] = 0;
    }
    Card bases[COLUMN_COUNT];
    int baseCount = 0;
    for (Card c = 0; c < DECK_SIZE; ++c) {
        under[c] = static_cast<std::uint8_t>(Field(key, c * KEY_BITS, KEY_BITS));
        if (under[c] == ON_FOUNDATION) {
            if (RankOf(c) < board.rankCount) {
                ++board.levels[SuitOf(c)];
            }
        } else if (under[c] >= COLUMN_BASE) {
            over[under[c]] = c;
            bases[baseCount++] = c;
        } else {
            over[under[c]] = c;
        }
    }
    for (int s = 0; s < SUIT_COUNT; ++s) {
        board.places[s] =
            board.samePlaces ? 0 : static_cast<std::uint8_t>(Field(key, DECK_SIZE * KEY_BITS + 2 * s, 2));
    }
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        board.lengths[c] = 0;
    }
    for (int b = 0; b < baseCount; ++b) {
        const int column = board.sameColumns ? b : under[bases[b]] - COLUMN_BASE;
        int length = 0;
        for (Card c = bases[b]; c != NO_CARD; c = over[c]) {
            board.columns[column][length++] = c;
        }
        board.lengths[column] = static_cast<std::uint8_t>(length);
    }
}

bool Needed(const Board& board, Card card) { return RankOf(card) == board.levels[SuitOf(card)]; }

// Lower is nearer the win. The measures: a card off its foundation needs a move; a card that
// does not lie in a run built down from a top card at the bottom of its column needs at least
// one more; the cards over the card a suit needs next stand in its way; the cards under a
// column's top run must be dug out; an empty column is room to work in. The main order
// (order 0) counts the first, twice the second and the third. No one weighing finds every win
// early, so a first look (order 1) weighs them otherwise: twice the cards off the
// foundations, twice the misplaced ones, the blocking and the buried cards, less twice the
// empty columns.
int Priority(const Board& board, int order) {
    const int notUp = CardsNotUp(board);
    int misplaced = 0;
    int blocking = 0;
    int buried = 0;
    int empty = 0;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const int length = board.lengths[c];
        if (length == 0) {
            ++empty;
            continue;
        }
        const Card* column = board.columns[c];
        misplaced += length - KingRunLength(board, c);
        int topRun = length - 1;
        while (topRun > 0 && RankOf(column[topRun]) + 1 == RankOf(column[topRun - 1])) {
            --topRun;
        }
        buried += topRun;
        for (int slot = 0; slot < length; ++slot) {
            if (Needed(board, column[slot])) {
                blocking += length - 1 - slot;
            }
        }
    }
    if (order == 0) {
        return std::min(BUCKETS - 1, notUp + 2 * misplaced + blocking);
    }
    // Eight empty columns take 16 off: the sum stays at 0 or above.
    return std::clamp(2 * notUp + 2 * misplaced + blocking + buried - 2 * empty + 2 * COLUMN_COUNT,
                      0, BUCKETS - 1);
}

// The moves of a board that the reductions leave.
int Generate(const Board& board, const SolveOptions& options, BoardMove* moves) {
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
    auto addColumnTargets = [&](Card card, int from) {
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
    return count;
}

// What a move puts its card onto, by card: the key of a state keeps no column order.
std::uint8_t TargetOf(const Board& board, const BoardMove& move) {
    if (move.to == FOUNDATION_SIDE) {
        return ON_FOUNDATION;
    }
    const Card top = TopOf(board, move.to);
    return top != NO_CARD ? top : static_cast<std::uint8_t>(COLUMN_BASE + move.to);
}

// The same move on the position's own columns.
BoardMove MoveOnBoard(const Board& board, const Solver::Node& node) {
    const Card card = node.card;
    BoardMove move{card, FOUNDATION_SIDE, FOUNDATION_SIDE, node.place};
    if (board.levels[SuitOf(card)] <= RankOf(card)) {
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            if (TopOf(board, c) == card) {
                move.from = static_cast<std::uint8_t>(c);
            }
        }
    }
    if (node.target < DECK_SIZE) {
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            if (TopOf(board, c) == node.target) {
                move.to = static_cast<std::uint8_t>(c);
            }
        }
    } else if (node.target < ON_FOUNDATION) {
        // Columns the key tells apart are the position's own; otherwise any empty one.
        move.to = static_cast<std::uint8_t>(node.target - COLUMN_BASE);
        if (board.sameColumns) {
            for (int c = board.columnCount - 1; c >= 0; --c) {
                if (board.lengths[c] == 0 && c != move.from) {
                    move.to = static_cast<std::uint8_t>(c);
                }
            }
        }
    }
    return move;
}

}  // namespace

int GenerateMoves(const Board& board, const SolveOptions& options, BoardMove* moves) {
    static_assert(MAX_MOVES <= MAX_BOARD_MOVES);
    return Generate(board, options, moves);
}

void Solver::Reset() {
    nodes_.clear();
    nodes_.shrink_to_fit();
    index_.assign(FIRST_INDEX, 0);
    index_.shrink_to_fit();
    indexBits_ = FIRST_INDEX_BITS;
    buckets_.assign(BUCKETS, {});
    lowestBucket_ = BUCKETS;
    frontier_ = 0;
}

std::size_t Solver::Bytes() const {
    std::size_t bytes = nodes_.capacity() * sizeof(Node) + index_.capacity() * sizeof(std::uint64_t);
    for (const auto& bucket : buckets_) {
        bytes += bucket.capacity() * sizeof(std::uint32_t);
    }
    return bytes;
}

bool Solver::GrowIndex() {
    std::vector<std::uint64_t> bigger(index_.size() * 2, 0);
    ++indexBits_;
    const std::size_t mask = bigger.size() - 1;
    for (std::uint64_t entry : index_) {
        if (entry == 0) {
            continue;
        }
        std::size_t at = Slot(entry >> 32);
        while (bigger[at] != 0) {
            at = (at + 1) & mask;
        }
        bigger[at] = entry;
    }
    index_.swap(bigger);
    return true;
}

bool Solver::Insert(const Node& node, std::uint64_t hash, std::uint32_t& index) {
    // Kept at most half full: a probe mostly meets its own key or an empty slot.
    if ((nodes_.size() + 1) * 2 > index_.size()) {
        GrowIndex();
    }
    const std::size_t mask = index_.size() - 1;
    const std::uint64_t tag = hash >> 32;
    std::size_t at = Slot(tag);
    // The tag (the hash's upper half) spares a look at the stored key of most other states.
    for (; index_[at] != 0; at = (at + 1) & mask) {
        if (index_[at] >> 32 == tag && nodes_[(index_[at] & 0xFFFFFFFFu) - 1].key == node.key) {
            return false;
        }
    }
    index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    index_[at] = tag << 32 | (index + 1);
    return true;
}

void Solver::Push(std::uint32_t node, int priority) {
    buckets_[priority].push_back(node);
    lowestBucket_ = std::min(lowestBucket_, priority);
    ++frontier_;
}

bool Solver::Pop(std::uint32_t& node) {
    if (frontier_ == 0) {
        return false;
    }
    while (buckets_[lowestBucket_].empty()) {
        ++lowestBucket_;
    }
    // Last in, first out among equals: the search follows one line down before it widens.
    node = buckets_[lowestBucket_].back();
    buckets_[lowestBucket_].pop_back();
    --frontier_;
    return true;
}

SolveResult Solver::Solve(const Position& from, const SolveOptions& options) {
    const double deadline = options.maxSeconds > 0 ? Now() + options.maxSeconds : 0;
    if (!options.movable) {
        return Search(from, options, options.maxStates, deadline);
    }
    // Taking back only adds moves, so a win without it is a win with it; and the space
    // without take-back is far smaller. So a first look without it, with at most half the
    // state limit, and only then the search with take-back, which alone can prove a loss.
    SolveOptions without = options;
    without.movable = false;
    const std::uint64_t firstLook =
        options.maxStates != 0 ? std::max<std::uint64_t>(1, options.maxStates / 2) : FIRST_LOOK_STATES;
    SolveResult first = Search(from, without, firstLook, deadline);
    if (first.verdict == Verdict::WINNABLE) {
        return first;
    }
    // What the first look left of the limit (never nothing: 0 would mean no limit).
    const std::uint64_t rest =
        options.maxStates != 0 ? std::max<std::uint64_t>(1, options.maxStates - first.states) : 0;
    SolveResult result = Search(from, options, rest, deadline);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

SolveResult Solver::Search(const Position& from, const SolveOptions& options,
                           std::uint64_t maxStates, double deadline) {
    // A first look in the other order with a quarter of the limit: its win is a win, and a
    // space it exhausts is exhausted whatever the order. Otherwise the main order goes on
    // with the rest of the limit, from the start.
    const std::uint64_t firstLook =
        maxStates != 0 ? std::max<std::uint64_t>(1, maxStates / 4) : FIRST_LOOK_STATES;
    SolveResult first = SearchInOrder(from, options, firstLook, deadline, 1);
    if (first.verdict != Verdict::UNDECIDED) {
        return first;
    }
    const std::uint64_t rest =
        maxStates != 0 ? std::max<std::uint64_t>(1, maxStates - first.states) : 0;
    SolveResult result = SearchInOrder(from, options, rest, deadline, 0);
    result.states += first.states;
    result.bytes = std::max(result.bytes, first.bytes);
    return result;
}

SolveResult Solver::SearchInOrder(const Position& from, const SolveOptions& options,
                           std::uint64_t maxStates, double deadline, int order) {
    SolveResult result;
    const Reductions& r = options.reductions;
    Board start;
    if (!BoardFromPosition(from, options.ranks, options.columns, r.sameColumns, r.samePlaces,
                           start)) {
        result.verdict = Verdict::NOT_WINNABLE;
        return result;
    }
    Reset();
    Board root = start;
    std::vector<BoardMove> rootLine;
    if (r.autoPlay) {
        PlaySafeCards(root, &rootLine);
    }
    if (IsWon(root)) {
        result.verdict = Verdict::WINNABLE;
        result.line = rootLine;
        return result;
    }

    std::uint32_t won = NO_NODE;
    bool stopped = false;
    try {
        std::uint32_t index = 0;
        Insert(Node{root.key, NO_NODE, NO_CARD, 0, NO_PLACE}, HashOfKey(root.key), index);
        Push(index, Priority(root, order));
        BoardMove moves[MAX_MOVES];
        std::uint32_t expanded = 0;
        std::uint32_t current = 0;
        while (won == NO_NODE && Pop(current)) {
            Board board;
            DecodeBoard(nodes_[current].key, root, board);
            const int count = Generate(board, options, moves);
            for (int i = 0; i < count && won == NO_NODE; ++i) {
                Board child = board;
                const std::uint8_t target = TargetOf(board, moves[i]);
                ApplyMove(child, moves[i]);
                if (r.autoPlay) {
                    PlaySafeCards(child, nullptr);
                }
                const Node node{child.key, current, moves[i].card, target, moves[i].place};
                if (!Insert(node, HashOfKey(child.key), index)) {
                    continue;
                }
                if (IsWon(child)) {
                    won = index;
                } else {
                    Push(index, Priority(child, order));
                }
            }
            if (won != NO_NODE) {
                break;
            }
            if (maxStates != 0 && nodes_.size() >= maxStates) {
                stopped = true;
                break;
            }
            if ((++expanded & 255) == 0 &&
                ((deadline != 0 && Now() > deadline) ||
                 (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)))) {
                stopped = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        stopped = true;
    }
    result.states = nodes_.size();
    result.bytes = Bytes();
    if (won == NO_NODE) {
        result.verdict = stopped ? Verdict::UNDECIDED : Verdict::NOT_WINNABLE;
        return result;
    }

    // The line, from the root to the won state, played again on the position's own columns.
    std::vector<std::uint32_t> path;
    for (std::uint32_t n = won; nodes_[n].parent != NO_NODE; n = nodes_[n].parent) {
        path.push_back(n);
    }
    Board board = start;
    result.line = rootLine;
    for (const BoardMove& move : rootLine) {
        ApplyMove(board, move);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const BoardMove move = MoveOnBoard(board, nodes_[*it]);
        ApplyMove(board, move);
        result.line.push_back(move);
        if (r.autoPlay) {
            PlaySafeCards(board, &result.line);
        }
    }
    result.verdict = Verdict::WINNABLE;
    return result;
}

// The looser games and the losses they prove.
//
// The looser game of rank k: the cards of rank k and above have no suit, so the four cards of
// each such rank are alike; the cards below k keep theirs. Columns work as in the real game,
// which never asks a column card's suit. A foundation is known by its cards below k alone
// (level l_s, at most k, of suit s), and of each rank r from k up only how many cards u_r are
// up. A card goes up when:
//  - of rank r below k and suit s: l_s = r, as in the real game;
//  - of rank k: fewer cards of rank k are up than there are suits with all k cards up
//    (f > u_k, where f counts the suits with l_s = k);
//  - of rank r above k: fewer cards of rank r than of rank r - 1 are up (u_{r-1} > u_r).
// With take-back, the top card comes down: below k, the card l_s - 1 of suit s, when l_s < k,
// or when l_s = k and f > u_k; from k up, a card of rank r when u_r > u_{r+1} (a king always).
//
// Every move of the real game is a move of the looser one. Map a real state to the looser
// one that forgets the suits of the cards of rank k and above: l_s is the real level of s
// capped at k, u_r counts the suits whose level passes r. A column move is the same move
// there. A card of suit s and rank r goes up in the real game when the level of s is r: below
// k that is l_s = r; at k, s has all its k cards up and not its card k, so f > u_k; above k,
// s counts in u_{r-1} and not in u_r, and every suit counting in u_r counts in u_{r-1}, so
// u_{r-1} > u_r. Taking back the card r of s needs the level of s to be r + 1: below k - 1
// that is l_s = r + 1 < k; at k - 1 the card k of s is not up, so f > u_k; from k up, s
// counts in u_r and not in u_{r+1}. The state each move reaches maps to the state the looser
// move reaches, and a won state to the won one. So a line that wins the real game maps to a
// line that wins the looser one: when no state reachable in the looser game is won, the real
// deal is lost. (A win there proves nothing, but in the game of k = 13, which keeps every
// suit and is the real game itself: its win is the deal's, and the states on the way give the
// line, checked by the rules like any other.)
//
// The games are played from k = 1 up, each closer to the real one. A won game's states, from
// its first to its win, guide the next: the states stored that forget into one of them, or
// that descend from one that does, are expanded first, the furthest along the guide first
// (Search). That only orders the search,
// so each game's verdict stays its own; but where the looser win holds with the suits of one
// rank more, or needs little mending, the next game is won at the cost of its line, and the
// climb reaches the closer games, and the real one, with its states still to spend.
//
// Within a looser game, columns are interchangeable (its rules ask no more than the real
// game's which column is which), and the only card of a column moving to an empty one only
// swaps two columns. The key of a state is its columns in sorted order: the foundations follow
// from the cards the columns hold, since the cards below k of each suit go up and come down
// in order and each card of rank k or above is either in a column or up.
//
// Safe cards. Let m be the lowest rank still in a column, so every card below m is up (a
// "low" card). From then on a low card only ever lies on a card one rank higher, that is on
// a low card or one of rank m, and only low cards lie on it. Take a winning line and delete
// every move of a low card, and of one card C of rank m that lies last in a column; put them
// all up from the start. What is left is still a winning line:
//  - a card that was last in its column still is, since only low cards and C were ever put
//    on it (only a card of rank m - 1 could lie on C), and an empty column is still empty;
//  - more cards up never makes a move up or down illegal: each condition above is that a
//    level is r, or that u_r > u_{r+1}, f > u_k or u_{r-1} > u_r, for ranks r from m up.
//    A suit's level past m means its low cards are up in the line as well; f and u_{m-1}
//    only grow; u_m grows by C alone, which only helps u_m > u_{m+1}, and a card of rank m
//    that goes up beside C still may, since f or u_{m-1} is then 4 (every card below m is
//    up) while u_m stays below 4 with it down. (The cards of a rank without suits are alike:
//    when one comes down, the line may always name one other than C while one other is up.)
// So the state with C up can be won when the state can, by a line no longer. And C may always
// go up: below k, l_s = m; at k, f = 4; above k, u_{m-1} = 4. A search that puts every such C
// up at once, as the only move, reaches a won state whenever the state it starts from can be
// won (on the length of a shortest winning line), and proves the same losses. It also makes
// taking back a card of rank m or below useless: the card is then last in a column, of the
// lowest rank there, and goes straight back up.
#include "solver/relaxation.h"

#include "solver/safe_cards.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// A card of the looser game: rank * 4 + suit, suit 0 for a card with none.
using Token = std::uint8_t;
constexpr int WORDS = 3;  // 192 bits; the widest key takes 176 (Encoder)

struct Key {
    std::uint64_t words[WORDS];
};

struct Loose {
    Token cards[COLUMN_COUNT][DECK_SIZE];
    std::uint8_t lengths[COLUMN_COUNT];
};

// The rules of one looser game.
struct Game {
    int blindFrom;  // capped at ranks: no card without a suit
    int ranks;
    int columns;
    bool movable;
};

int RankOfToken(Token t) { return t / SUIT_COUNT; }
int SuitOfToken(Token t) { return t % SUIT_COUNT; }

// The foundations a state's columns leave.
struct Foundations {
    int levels[SUIT_COUNT];  // cards below blindFrom of each suit up
    int up[RANK_COUNT];      // cards up of each rank from blindFrom on
    int full;                // suits with all their cards below blindFrom up
};

Foundations FoundationsOf(const Loose& b, const Game& g) {
    Foundations f{};
    int suitedIn[SUIT_COUNT] = {};
    int blindIn[RANK_COUNT] = {};
    for (int c = 0; c < g.columns; ++c) {
        for (int i = 0; i < b.lengths[c]; ++i) {
            const Token t = b.cards[c][i];
            if (RankOfToken(t) < g.blindFrom) {
                ++suitedIn[SuitOfToken(t)];
            } else {
                ++blindIn[RankOfToken(t)];
            }
        }
    }
    for (int s = 0; s < SUIT_COUNT; ++s) {
        f.levels[s] = g.blindFrom - suitedIn[s];
        f.full += f.levels[s] == g.blindFrom ? 1 : 0;
    }
    for (int r = g.blindFrom; r < g.ranks; ++r) {
        f.up[r] = SUIT_COUNT - blindIn[r];
    }
    return f;
}

bool GoesUp(Token t, const Foundations& f, const Game& g) {
    const int r = RankOfToken(t);
    if (r < g.blindFrom) {
        return f.levels[SuitOfToken(t)] == r;
    }
    if (r == g.blindFrom) {
        return f.full > f.up[r];
    }
    return f.up[r - 1] > f.up[r];
}

// Bits written into a key, low bits first, a field running over two words where it must.
class BitWriter {
public:
    explicit BitWriter(Key& key) : words_(key.words) { std::memset(words_, 0, sizeof(Key)); }
    void Put(std::uint64_t value, int bits) {
        const int word = at_ / 64, shift = at_ % 64;
        words_[word] |= value << shift;
        if (shift + bits > 64) {
            words_[word + 1] |= value >> (64 - shift);
        }
        at_ += bits;
    }

private:
    std::uint64_t* words_;
    int at_ = 0;
};

class BitReader {
public:
    explicit BitReader(const Key& key) : words_(key.words) {}
    int Get(int bits) {
        const int word = at_ / 64, shift = at_ % 64;
        std::uint64_t value = words_[word] >> shift;
        if (shift + bits > 64) {
            value |= words_[word + 1] << (64 - shift);
        }
        at_ += bits;
        return static_cast<int>(value & ((std::uint64_t{1} << bits) - 1));
    }

private:
    const std::uint64_t* words_;
    int at_ = 0;
};

// Keys of one looser game's states. A card only ever moves onto a card one rank higher or
// into an empty column, so every column of a state reached from the game's first state is
// the bottom of one of that state's columns, or a single card put into an empty column,
// with a run below it, each card one rank lower than the one it lies on. A column's key is
// its start, then how many cards the run holds, then the suit of each of them that has one:
// the run's ranks follow from the card it starts on. A start is 7 bits: 0 for an empty
// column, 1 + the token of a single card, or a number for each bottom of the first state's
// columns (at most 52 + 1 + 52 values); a run's length is 4 bits (a run is at most 12
// cards); a suit 2 bits. So eight columns take at most 8 * 11 bits, and the runs at most 44
// cards, 88 bits more: 176.
//
// A column may be the bottom of more than one first column (cards without suits are
// alike); the key takes the longest bottom, the lowest column among equals, so that a state
// has one key whatever moves reached it. The rest of the column is still a run: it lies
// past the bottom the column really grew from, or past its single start card.
class Encoder {
public:
    Encoder(const Loose& first, const Game& g) : first_(first), g_(g) {
        int code = 1 + DECK_SIZE;
        for (int c = 0; c < g.columns; ++c) {
            bottomCode_[c] = code;  // the bottom of p cards of column c: code + p - 1
            code += first.lengths[c];
            if (first.lengths[c] > 0) {
                startsWith_[first.cards[c][0]] |= 1u << c;
            }
        }
    }

    // A column's part of a key: at most 7 + 4 + 2 * 12 bits, the first in the lowest.
    struct ColumnCode {
        std::uint64_t bits;
        int width;
    };

    ColumnCode CodeOf(const Token* column, int length) const {
        if (length == 0) {
            return ColumnCode{0, START_BITS};
        }
        int bottom = 0, from = 0;
        for (unsigned starting = startsWith_[column[0]]; starting != 0; starting &= starting - 1) {
            const int c = std::countr_zero(starting);
            const int most = std::min<int>(length, first_.lengths[c]);
            int p = 1;
            while (p < most && column[p] == first_.cards[c][p]) {
                ++p;
            }
            if (p > bottom) {
                bottom = p;
                from = c;
            }
        }
        ColumnCode code{};
        if (bottom > 0) {
            code.bits = static_cast<std::uint64_t>(bottomCode_[from] + bottom - 1);
        } else {
            code.bits = 1u + column[0];
            bottom = 1;
        }
        code.bits |= static_cast<std::uint64_t>(length - bottom) << START_BITS;
        code.width = START_BITS + RUN_BITS;
        for (int k = bottom; k < length; ++k) {
            assert(RankOfToken(column[k]) + 1 == RankOfToken(column[k - 1]));
            if (RankOfToken(column[k]) < g_.blindFrom) {
                code.bits |= static_cast<std::uint64_t>(SuitOfToken(column[k])) << code.width;
                code.width += SUIT_BITS;
            }
        }
        return code;
    }

    // The code of each column of b, for EncodeWith.
    void CodesOf(const Loose& b, ColumnCode* codes) const {
        for (int c = 0; c < g_.columns; ++c) {
            codes[c] = CodeOf(b.cards[c], b.lengths[c]);
        }
    }

    // The columns in sorted order, so that columns are interchangeable. False for the won
    // state, the one with no card in a column.
    bool Encode(const Loose& b, Key& key) const {
        ColumnCode codes[COLUMN_COUNT];
        CodesOf(b, codes);
        return EncodeWith(b, codes, key);
    }

    // Encode, with the code of each column of b already known: a walk that changes a few
    // columns a move finds the others' codes again.
    bool EncodeWith(const Loose& b, const ColumnCode* codes, Key& key) const {
        int order[COLUMN_COUNT];
        int cards = 0;
        for (int c = 0; c < g_.columns; ++c) {
            order[c] = c;
            cards += b.lengths[c];
            for (int i = c; i > 0 && ColumnLess(b, order[i], order[i - 1]); --i) {
                std::swap(order[i], order[i - 1]);
            }
        }
        BitWriter out(key);
        for (int i = 0; i < g_.columns; ++i) {
            out.Put(codes[order[i]].bits, codes[order[i]].width);
        }
        return cards > 0;
    }

    void Decode(const Key& key, Loose& b) const {
        BitReader in(key);
        for (int i = 0; i < g_.columns; ++i) {
            Token* column = b.cards[i];
            const int start = in.Get(START_BITS);
            int length = 0;
            if (start == 0) {
                b.lengths[i] = 0;
                continue;
            }
            if (start <= DECK_SIZE) {
                column[length++] = static_cast<Token>(start - 1);
            } else {
                int c = g_.columns - 1;
                while (bottomCode_[c] > start) {
                    --c;
                }
                length = start - bottomCode_[c] + 1;
                std::memcpy(column, first_.cards[c], static_cast<std::size_t>(length));
            }
            for (int run = in.Get(RUN_BITS); run > 0; --run, ++length) {
                const int rank = RankOfToken(column[length - 1]) - 1;
                const int suit = rank < g_.blindFrom ? in.Get(SUIT_BITS) : 0;
                column[length] = static_cast<Token>(rank * SUIT_COUNT + suit);
            }
            b.lengths[i] = static_cast<std::uint8_t>(length);
        }
        for (int c = g_.columns; c < COLUMN_COUNT; ++c) {
            b.lengths[c] = 0;
        }
    }

    const Game& Rules() const { return g_; }

private:
    static constexpr int START_BITS = 7;
    static constexpr int RUN_BITS = 4;
    static constexpr int SUIT_BITS = 2;

    static bool ColumnLess(const Loose& b, int x, int y) {
        // Most columns differ in their first card.
        if (b.lengths[x] > 0 && b.lengths[y] > 0 && b.cards[x][0] != b.cards[y][0]) {
            return b.cards[x][0] < b.cards[y][0];
        }
        const int n = std::min(b.lengths[x], b.lengths[y]);
        const int order = std::memcmp(b.cards[x], b.cards[y], static_cast<std::size_t>(n));
        return order != 0 ? order < 0 : b.lengths[x] < b.lengths[y];
    }

    Loose first_;
    Game g_;
    int bottomCode_[COLUMN_COUNT] = {};
    unsigned startsWith_[DECK_SIZE] = {};  // by token: the first columns whose bottom card it is
};

std::uint64_t HashOf(const Key& key) {
    std::uint64_t h = 0x9e3779b97f4a7c15u;
    for (std::uint64_t w : key.words) {
        h ^= w;
        h *= 0xff51afd7ed558ccdu;
        h ^= h >> 32;
    }
    return h;
}

// The states of one looser game, stored once each: records in blocks that never move, and an
// index of slots that hold the upper half of a record's hash above its number + 1.
class Store {
public:
    explicit Store(Budget& budget) : holding_(budget) {}

    // Stores the key unless it is there; false when the memory may not grow (a refusal stops
    // nobody else: this game is only a shortcut).
    bool Add(const Key& key, bool& stored, std::uint32_t& number) {
        stored = false;
        if ((count_ + 1) * 4 > slots_.size() * 3 && !Grow()) {
            return false;
        }
        const std::uint64_t hash = HashOf(key);
        const std::uint64_t tag = hash >> 32 << 32;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                if (count_ % BLOCK == 0) {
                    if (!holding_.TryHold(Bytes() + BLOCK * sizeof(Key) + extra_)) {
                        return false;
                    }
                    blocks_.push_back(std::make_unique<Key[]>(BLOCK));
                }
                number = static_cast<std::uint32_t>(count_);
                blocks_[count_ / BLOCK][count_ % BLOCK] = key;
                slots_[i] = tag | (count_ + 1);
                ++count_;
                stored = true;
                return true;
            }
            if ((slot & ~LOW) == tag && std::memcmp(&Record(static_cast<std::uint32_t>((slot & LOW) - 1)), &key, sizeof key) == 0) {
                return true;
            }
        }
    }
    const Key& Record(std::uint32_t n) const { return blocks_[n / BLOCK][n % BLOCK]; }
    // The bytes its user holds beside the store (the states waiting), counted with it.
    bool HoldBeside(std::size_t extra) {
        extra_ = extra;
        return holding_.TryHold(Bytes() + extra_);
    }
    std::size_t Held() const { return holding_.Held(); }

private:
    static constexpr std::size_t BLOCK = 16384;
    static constexpr std::uint64_t LOW = 0xffffffffu;

    std::size_t Bytes() const {
        return blocks_.size() * BLOCK * sizeof(Key) + slots_.size() * sizeof(std::uint64_t);
    }
    bool Grow() {
        const std::size_t size = slots_.empty() ? std::size_t{1} << 16 : slots_.size() * 2;
        if (!holding_.TryHold(Bytes() + size * sizeof(std::uint64_t) + extra_)) {
            return false;
        }
        std::vector<std::uint64_t> grown(size, 0);
        for (std::size_t n = 0; n < count_; ++n) {
            const std::uint64_t hash = HashOf(Record(static_cast<std::uint32_t>(n)));
            std::size_t i = hash & (size - 1);
            while (grown[i] != 0) {
                i = (i + 1) & (size - 1);
            }
            grown[i] = hash >> 32 << 32 | (n + 1);
        }
        slots_.swap(grown);
        return true;
    }

    Budget::Holding holding_;
    std::vector<std::unique_ptr<Key[]>> blocks_;
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
    std::size_t extra_ = 0;
};

// The cards of each rank that lie in columns.
struct InColumns {
    int cards[RANK_COUNT + 1];  // one past the last rank: none, so that a climb stops there
    int lowest;                 // the lowest rank with a card in a column; ranks if none
};

InColumns InColumnsOf(const Loose& b, const Game& g) {
    InColumns in{};
    for (int c = 0; c < g.columns; ++c) {
        for (int i = 0; i < b.lengths[c]; ++i) {
            ++in.cards[RankOfToken(b.cards[c][i])];
        }
    }
    while (in.lowest < g.ranks && in.cards[in.lowest] == 0) {
        ++in.lowest;
    }
    return in;
}

// While a card of the lowest rank in a column lies last, it goes up. The columns they came
// from, in order, go into from (room for DECK_SIZE), so that they can be put back; returns
// how many went up.
int PutUpSafeCards(Loose& b, const Game& g, InColumns& in, std::uint8_t* from) {
    int count = 0;
    for (bool any = true; any && in.lowest < g.ranks;) {
        any = false;
        for (int c = 0; c < g.columns; ++c) {
            while (b.lengths[c] > 0 && RankOfToken(b.cards[c][b.lengths[c] - 1]) == in.lowest) {
                --b.lengths[c];
                from[count++] = static_cast<std::uint8_t>(c);
                any = true;
                if (--in.cards[in.lowest] == 0) {
                    while (in.lowest < g.ranks && in.cards[in.lowest] == 0) {
                        ++in.lowest;
                    }
                }
            }
        }
    }
    return count;
}

// Undoes PutUpSafeCards: the cards are still in their columns' arrays past their lengths.
void TakeBackSafeCards(Loose& b, InColumns& in, const std::uint8_t* from, int count) {
    while (count > 0) {
        const int c = from[--count];
        const int rank = RankOfToken(b.cards[c][b.lengths[c]++]);
        ++in.cards[rank];
        in.lowest = std::min(in.lowest, rank);
    }
}

Loose LooseOf(const Board& board, int blindFrom) {
    Loose b{};
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        b.lengths[c] = board.lengths[c];
        for (int i = 0; i < board.lengths[c]; ++i) {
            const Card card = board.columns[c][i];
            const int rank = RankOf(card);
            b.cards[c][i] = static_cast<Token>(rank * SUIT_COUNT + (rank < blindFrom ? SuitOf(card) : 0));
        }
    }
    return b;
}

// The key of a real board in the game that keeps every suit, its safe cards up; false when
// that board is won.
bool RealKey(const Board& board, const Encoder& encoder, Key& key) {
    return encoder.Encode(LooseOf(board, encoder.Rules().blindFrom), key);
}

// A line of real moves through the states of path, from board (whose safe cards are not yet
// up), to the won state after the last: at each step the move, with the safe cards after it
// when the search put them up, that reaches the next state. (With every suit kept, the lowest
// rank in a column is the lowest foundation, so PutUpSafeCards puts up what PlaySafeCards
// does.) False if a step has none, which would be a fault of the search.
bool RealLine(Board board, const std::vector<Key>& path, const Encoder& encoder, bool safeCards,
              std::vector<BoardMove>& line) {
    const Game& g = encoder.Rules();
    if (safeCards) {
        PlaySafeCards(board, &line);
    }
    Key key;
    if (path.empty() || !RealKey(board, encoder, key) || std::memcmp(&key, &path[0], sizeof key) != 0) {
        return false;
    }
    for (std::size_t next = 1; next <= path.size(); ++next) {
        std::vector<BoardMove> moves;
        const auto add = [&](Card card, int from, int to, std::uint8_t place) {
            moves.push_back(BoardMove{card, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), place});
        };
        const auto addOnto = [&](Card card, int from, std::uint8_t place) {
            bool empty = false;
            for (int to = 0; to < g.columns; ++to) {
                if (to == from) {
                    continue;
                }
                const Card top = TopOf(board, to);
                if (top == NO_CARD ? !empty : RankOf(top) == RankOf(card) + 1) {
                    empty = empty || top == NO_CARD;
                    add(card, from, to, place);
                }
            }
        };
        for (int from = 0; from < g.columns; ++from) {
            const Card top = TopOf(board, from);
            if (top == NO_CARD) {
                continue;
            }
            addOnto(top, from, NO_PLACE);
            if (board.levels[SuitOf(top)] == RankOf(top)) {
                add(top, from, FOUNDATION_SIDE, NO_PLACE);
            }
        }
        if (g.movable) {
            for (int suit = 0; suit < SUIT_COUNT; ++suit) {
                if (board.levels[suit] > 0) {
                    addOnto(static_cast<Card>(suit * RANK_COUNT + board.levels[suit] - 1), FOUNDATION_SIDE, board.places[suit]);
                }
            }
        }
        bool found = false;
        for (const BoardMove& move : moves) {
            Board after = board;
            std::vector<BoardMove> played{move};
            ApplyMove(after, move);
            if (safeCards) {
                PlaySafeCards(after, &played);
            }
            const bool notWon = RealKey(after, encoder, key);
            if (next == path.size() ? !notWon : notWon && std::memcmp(&key, &path[next], sizeof key) == 0) {
                line.insert(line.end(), played.begin(), played.end());
                board = after;
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The states of a won looser game from its first to the one whose move wins it.
struct WinPath {
    int blindFrom = 0;
    std::vector<Key> states;
};

// A card of a closer game as the looser game of blindFrom sees it.
Token Forgotten(Token t, int blindFrom) {
    return RankOfToken(t) >= blindFrom ? static_cast<Token>(RankOfToken(t) * SUIT_COUNT) : t;
}

// A state of a closer game as the looser game of blindFrom sees it, but for the lengths of its
// columns, which the caller copies in.
void Forget(const Loose& b, int columns, int blindFrom, Loose& there) {
    for (int c = 0; c < columns; ++c) {
        for (int i = 0; i < b.lengths[c]; ++i) {
            there.cards[c][i] = Forgotten(b.cards[c][i], blindFrom);
        }
    }
}

// The states waiting to be expanded, in stretches by how far along a guide they are. The next
// one expanded is in the stretch furthest along: in the first, or in every one when
// depthFirst, the last stored, so that the walk is depth first; in the others, the first
// stored, so that where the guide fails the shortest ways round are tried first. Every state
// stored waits in one stretch until it is expanded, so the order changes no verdict.
class Waiting {
public:
    Waiting(std::size_t stretches, bool depthFirst) : stretches_(stretches), depthFirst_(depthFirst) {}
    bool Empty() const { return count_ == 0; }
    std::size_t Size(std::size_t at) const { return stretches_[at].states.size(); }
    // In the first stretch, depth first: the state at slot goes next instead of the last.
    void SwapWithLast(std::size_t slot) {
        std::swap(stretches_[0].states[slot], stretches_[0].states.back());
    }
    bool Grows(std::size_t at) const {
        return stretches_[at].states.size() == stretches_[at].states.capacity();
    }
    // The bytes held, and the most one more state in stretch `at` may add while it moves.
    std::size_t PeakBytes(std::size_t at) const {
        const std::size_t capacity = stretches_[at].states.capacity();
        return held_ + (Grows(at) ? 2 * std::max<std::size_t>(capacity, 1) * sizeof(std::uint32_t) : 0);
    }
    void Push(std::uint32_t n, std::size_t at) {
        std::vector<std::uint32_t>& states = stretches_[at].states;
        const std::size_t before = states.capacity();
        states.push_back(n);
        held_ += (states.capacity() - before) * sizeof(std::uint32_t);
        ++count_;
        top_ = std::max(top_, at);
    }
    std::uint32_t Pop(std::size_t& at) {
        while (stretches_[top_].states.size() == stretches_[top_].first) {
            --top_;
        }
        at = top_;
        --count_;
        Stretch& stretch = stretches_[top_];
        if (top_ == 0 || depthFirst_) {
            const std::uint32_t n = stretch.states.back();
            stretch.states.pop_back();
            return n;
        }
        const std::uint32_t n = stretch.states[stretch.first++];
        if (stretch.first == stretch.states.size()) {
            stretch.states.clear();
            stretch.first = 0;
        } else if (stretch.first >= 4096 && stretch.first * 2 >= stretch.states.size()) {
            stretch.states.erase(stretch.states.begin(), stretch.states.begin() + static_cast<std::ptrdiff_t>(stretch.first));
            stretch.first = 0;
        }
        return n;
    }

private:
    struct Stretch {
        std::vector<std::uint32_t> states;
        std::size_t first = 0;  // the states before it were expanded
    };
    std::vector<Stretch> stretches_;
    std::size_t top_ = 0;
    std::size_t count_ = 0;
    std::size_t held_ = 0;
    bool depthFirst_;
};

// The games closest to the real one, whose guides need mending most, try the shortest ways
// round first where their guide fails; the others go depth first. Measured on 29 seeds that
// nine passes had left undecided, at 10 million states each: depth first everywhere won
// none, shortest first in every game one, shortest first in the five closest games four.
constexpr int MENDED_GAMES = 5;

struct KeyHash {
    std::size_t operator()(const Key& key) const { return static_cast<std::size_t>(HashOf(key)); }
};
struct KeyEqual {
    bool operator()(const Key& x, const Key& y) const { return std::memcmp(&x, &y, sizeof x) == 0; }
};

// One looser game. guide, when given, is the path that won the looser game before. A state
// stored is as far along it as the latest of its states that its image there, or that of a
// state on the way to it, is; the states furthest along are expanded first. So a win there
// that holds here costs only its own states, and a win that needs mending is searched for
// from where the guide fails, and followed again wherever the search meets it further on.
// path, when given, gets this game's own, when it is won.
RelaxedResult Search(const Board& board, bool movable, int blindFrom, bool safeCards, Budget& budget,
                     const WinPath* guide, bool mend, WinPath* path) {
    const Game g{std::min<int>(blindFrom, board.rankCount), board.rankCount, board.columnCount, movable};
    RelaxedResult result;
    result.blindFrom = blindFrom;
    if (!budget.Check()) {
        return result;
    }
    Store store(budget);
    Loose b = LooseOf(board, g.blindFrom);
    const Encoder encoder(b, g);
    std::uint8_t safeFrom[DECK_SIZE];
    InColumns in = InColumnsOf(b, g);
    if (safeCards) {
        PutUpSafeCards(b, g, in, safeFrom);
    }
    // In the game that keeps every suit a win is the deal's: each state's parent is kept, for
    // the line.
    const bool real = g.blindFrom == g.ranks;
    Key key;
    if (!encoder.Encode(b, key)) {
        result.won = true;
        if (real) {
            Board up = board;
            if (safeCards) {
                PlaySafeCards(up, &result.line);
            }
            result.dealWon = true;
        }
        return result;
    }
    bool stored = false;
    std::uint32_t number = 0;
    const bool keepParents = real || path != nullptr;
    constexpr std::uint32_t ROOT = 0xffffffffu;
    std::vector<std::uint32_t> parents;
    std::uint32_t expanding = ROOT;
    const bool guided = guide != nullptr && !guide->states.empty();
    std::optional<Encoder> guideEncoder;
    if (guided) {
        guideEncoder.emplace(LooseOf(board, guide->blindFrom), Game{guide->blindFrom, g.ranks, g.columns, g.movable});
    }
    // Mended, the guide's states by their place on it; the root is its first.
    const bool stretched = guided && mend;
    std::unordered_map<Key, std::size_t, KeyHash, KeyEqual> alongGuide;
    if (stretched) {
        for (std::size_t i = 0; i < guide->states.size(); ++i) {
            alongGuide[guide->states[i]] = i;
        }
    }
    Loose seen{};  // b as the guide's game sees it, while seeing it is needed
    Key there;
    // Unmended, one stretch: the state expanded is guide->states[guideAt] there when it is the
    // child that the guide's next state was, which then went first (guidedNumber, at
    // guidedSlot).
    Waiting waiting(stretched ? guide->states.size() : 1, !mend || g.blindFrom + MENDED_GAMES < g.ranks);
    std::size_t expandingAt = 0;  // how far along the guide the state expanded is
    constexpr std::uint32_t NONE = 0xfffffffeu;
    std::size_t guideAt = 0;
    std::size_t guidedSlot = 0;
    std::uint32_t guidedNumber = guided && !mend ? 0 : NONE;  // the root is the guide's first state
    bool onGuide = false;
    bool stopped = !store.Add(key, stored, number) || !budget.Spend(1);
    if (!stopped) {
        waiting.Push(number, 0);
        if (keepParents) {
            parents.push_back(ROOT);
        }
    }
    Encoder::ColumnCode codes[COLUMN_COUNT];  // of the state expanded, whose columns were
    std::uint8_t codedLengths[COLUMN_COUNT];  // this long
    // Each child: the move made on b, its key stored, and the move taken back.
    const auto reach = [&](int from, int to, Token t) {
        if (from >= 0) {
            --b.lengths[from];
        } else {
            ++in.cards[RankOfToken(t)];  // taken back: the lowest rank stays, as no lower comes
        }
        if (to >= 0) {
            if (stretched || onGuide) {
                seen.cards[to][b.lengths[to]] = Forgotten(t, guide->blindFrom);
            }
            b.cards[to][b.lengths[to]++] = t;
        } else {
            --in.cards[RankOfToken(t)];  // up: above the lowest rank, whose cards are not last
        }
        const int safe = safeCards ? PutUpSafeCards(b, g, in, safeFrom) : 0;
        // Only the columns whose lengths changed have new codes: a column only gains the card
        // moved, which is last, so when the safe cards go up it goes first; a column that
        // lost cards is shorter.
        Encoder::ColumnCode childCodes[COLUMN_COUNT];
        for (int c = 0; c < g.columns; ++c) {
            childCodes[c] = b.lengths[c] == codedLengths[c] ? codes[c] : encoder.CodeOf(b.cards[c], b.lengths[c]);
        }
        const bool notWon = encoder.EncodeWith(b, childCodes, key);
        std::size_t at = expandingAt;
        bool next = false;
        if (notWon && (stretched || (onGuide && guideAt + 1 < guide->states.size()))) {
            std::memcpy(seen.lengths, b.lengths, sizeof b.lengths);
            guideEncoder->Encode(seen, there);
            if (stretched) {
                const auto met = alongGuide.find(there);
                if (met != alongGuide.end() && met->second > at) {
                    at = met->second;
                }
            } else {
                next = std::memcmp(&there, &guide->states[guideAt + 1], sizeof there) == 0;
            }
        }
        TakeBackSafeCards(b, in, safeFrom, safe);
        if (to >= 0) {
            --b.lengths[to];
        } else {
            ++in.cards[RankOfToken(t)];
        }
        if (from >= 0) {
            b.cards[from][b.lengths[from]++] = t;
        } else {
            --in.cards[RankOfToken(t)];
        }
        if (!notWon) {
            return false;  // a won state: not lost
        }
        if (!store.Add(key, stored, number)) {
            stopped = true;
            return true;
        }
        if (stored) {
            const bool grows = waiting.Grows(at) || (keepParents && parents.size() == parents.capacity());
            if (!budget.Spend(1) ||
                (grows && !store.HoldBeside(waiting.PeakBytes(at) + PeakBytesOf(parents, keepParents ? 1 : 0)))) {
                stopped = true;
                return true;
            }
            if (next && guidedNumber == NONE) {
                guidedNumber = number;
                guidedSlot = waiting.Size(0);
            }
            waiting.Push(number, at);
            if (keepParents) {
                parents.push_back(expanding);
            }
        }
        return true;
    };
    bool won = false;
    while (!waiting.Empty() && !stopped && !won) {
        const std::uint32_t n = waiting.Pop(expandingAt);
        expanding = n;
        onGuide = guided && n == guidedNumber;
        if (onGuide) {
            guideAt = n == 0 ? 0 : guideAt + 1;
        }
        guidedNumber = NONE;
        encoder.Decode(store.Record(n), b);
        encoder.CodesOf(b, codes);
        std::memcpy(codedLengths, b.lengths, sizeof codedLengths);
        if (stretched || onGuide) {
            Forget(b, g.columns, guide->blindFrom, seen);
        }
        const Foundations f = FoundationsOf(b, g);
        // With the safe cards up, a card of the lowest rank or below that came down would
        // go straight back up.
        in = InColumnsOf(b, g);
        const int lowest = safeCards ? in.lowest : -1;
        // One empty column stands for all.
        int firstEmpty = -1;
        for (int c = 0; c < g.columns && firstEmpty < 0; ++c) {
            if (b.lengths[c] == 0) {
                firstEmpty = c;
            }
        }
        // The moves of the card t from column `from` (-1: its foundation) onto the columns.
        const auto moveTo = [&](int from, Token t) {
            const int r = RankOfToken(t);
            for (int to = 0; to < g.columns && !won && !stopped; ++to) {
                if (to == from || b.lengths[to] == 0) {
                    continue;
                }
                if (RankOfToken(b.cards[to][b.lengths[to] - 1]) == r + 1) {
                    won = !reach(from, to, t);
                }
            }
            if (firstEmpty >= 0 && !won && !stopped && (from < 0 || b.lengths[from] > 1)) {
                won = !reach(from, firstEmpty, t);
            }
        };
        // The last state stored is the next expanded: cards taken back are stored first,
        // cards going up last, so that a looser game that can be won is won soon.
        if (g.movable) {
            for (int s = 0; s < SUIT_COUNT && !won && !stopped; ++s) {
                const int level = f.levels[s];
                if (level > 0 && level - 1 > lowest && (level < g.blindFrom || g.blindFrom == g.ranks || f.full > f.up[g.blindFrom])) {
                    moveTo(-1, static_cast<Token>((level - 1) * SUIT_COUNT + s));
                }
            }
            for (int r = g.blindFrom; r < g.ranks && !won && !stopped; ++r) {
                if (r > lowest && f.up[r] > 0 && (r + 1 == g.ranks || f.up[r] > f.up[r + 1])) {
                    moveTo(-1, static_cast<Token>(r * SUIT_COUNT));
                }
            }
        }
        for (int from = 0; from < g.columns && !won && !stopped; ++from) {
            if (b.lengths[from] > 0) {
                moveTo(from, b.cards[from][b.lengths[from] - 1]);
            }
        }
        for (int from = 0; from < g.columns && !won && !stopped; ++from) {
            if (b.lengths[from] > 0 && GoesUp(b.cards[from][b.lengths[from] - 1], f, g)) {
                won = !reach(from, -1, b.cards[from][b.lengths[from] - 1]);
            }
        }
        if (guidedNumber != NONE) {
            waiting.SwapWithLast(guidedSlot);  // the guide's next state goes first
        }
    }
    result.states = budget.States();
    result.bytes = store.Held();
    result.won = won;
    if (won && keepParents) {
        // The states from the root to the one whose move won, and the line through them.
        WinPath own;
        own.blindFrom = g.blindFrom;
        for (std::uint32_t at = expanding; at != ROOT; at = parents[at]) {
            own.states.push_back(store.Record(at));
        }
        std::reverse(own.states.begin(), own.states.end());
        if (real) {
            result.dealWon = RealLine(board, own.states, encoder, safeCards, result.line);
        }
        if (path != nullptr) {
            *path = std::move(own);
        }
    }
    result.lost = waiting.Empty() && !stopped && !won;
    return result;
}

// Search, where a shortage of memory ends this game alone: it is only a shortcut.
RelaxedResult SearchGuarded(const Board& board, bool movable, int blindFrom, bool safeCards,
                            Budget& budget, const WinPath* guide, bool mend, WinPath* path) {
    try {
        return Search(board, movable, blindFrom, safeCards, budget, guide, mend, path);
    } catch (const std::bad_alloc&) {
        RelaxedResult r;
        r.blindFrom = blindFrom;
        r.states = budget.States();
        return r;
    }
}

}  // namespace

RelaxedResult SearchRelaxed(const Board& board, bool movable, int blindFrom, Budget& budget,
                            bool safeCards) {
    return SearchGuarded(board, movable, blindFrom, safeCards, budget, nullptr, false, nullptr);
}

RelaxedResult ProveLossRelaxed(const Board& board, bool movable, Budget& budget, ClimbOrder order,
                               std::vector<RelaxedResult>* games) {
    const bool guided = order.guided;
    RelaxedResult all;
    WinPath before;
    for (int blindFrom = 1; blindFrom <= board.rankCount; ++blindFrom) {
        Budget game(budget, Budget::NO_LIMIT);
        WinPath won;
        const RelaxedResult r = SearchGuarded(board, movable, blindFrom, true, game,
                                              guided ? &before : nullptr, order.mended, guided ? &won : nullptr);
        before = std::move(won);
        if (games != nullptr) {
            games->push_back(r);
        }
        all.states += r.states;
        all.bytes = std::max(all.bytes, r.bytes);
        all.blindFrom = blindFrom;
        if (r.lost) {
            all.lost = true;
            return all;
        }
        if (r.dealWon) {
            all.won = all.dealWon = true;
            all.line = r.line;
            return all;
        }
        if (!r.won) {
            return all;  // stopped by the budget or by memory
        }
    }
    return all;
}

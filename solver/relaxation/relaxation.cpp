// The relaxed games and the losses they prove.
//
// The relaxed game of rank k: the cards of rank k and above have no suit, so the four cards of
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
// Every move of the real game is a move of the relaxed one. Map a real state to the relaxed
// one that forgets the suits of the cards of rank k and above: l_s is the real level of s
// capped at k, u_r counts the suits whose level passes r. A column move is the same move
// there. A card of suit s and rank r goes up in the real game when the level of s is r: below
// k that is l_s = r; at k, s has all its k cards up and not its card k, so f > u_k; above k,
// s counts in u_{r-1} and not in u_r, and every suit counting in u_r counts in u_{r-1}, so
// u_{r-1} > u_r. Taking back the card r of s needs the level of s to be r + 1: below k - 1
// that is l_s = r + 1 < k; at k - 1 the card k of s is not up, so f > u_k; from k up, s
// counts in u_r and not in u_{r+1}. The state each move reaches maps to the state the relaxed
// move reaches, and a won state to the won one. So a line that wins the real game maps to a
// line that wins the relaxed one: when no state reachable in the relaxed game is won, the real
// deal is lost. (A win there proves nothing, but in the game of k = 13, which keeps every
// suit and is the real game itself: its win is the deal's, and the states on the way give the
// line, checked by the rules like any other.)
//
// The games are played from k = 1 up, each closer to the real one. A won game's states, from
// its first to its win, guide the next: the states stored that forget into one of them, or
// that descend from one that does, are expanded first, the furthest along the guide first
// (Search). That only orders the search,
// so each game's verdict stays its own; but where the relaxed win holds with the suits of one
// rank more, or needs little mending, the next game is won at the cost of its line, and the
// climb reaches the closer games, and the real one, with its states still to spend.
//
// Within a relaxed game, columns are interchangeable (its rules ask no more than the real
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
#include "solver/relaxation/relaxation.h"

#include "solver/relaxation/relaxed_game.h"
#include "solver/relaxation/relaxed_key.h"
#include "solver/relaxation/relaxed_store.h"
#include "solver/state/safe_cards.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

using namespace relaxed;

namespace {

// The key of a real board in the game that keeps every suit, its safe cards up; false when
// that board is won.
bool RealKey(const Board& board, const Encoder& encoder, Key& key) {
    return encoder.Encode(RelaxedBoardOf(board, encoder.Rules().blindFrom), key);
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

// The states of a won relaxed game from its first to the one whose move wins it.
struct WinPath {
    int blindFrom = 0;
    std::vector<Key> states;
};

// The states waiting to be expanded, in stretches by how far along a guide they are. The next
// one expanded is in the stretch furthest along: in the first, or in every one when
// depthFirst, the last stored, so that the walk is depth first; in the others, the first
// stored, so that where the guide fails the shortest ways round are tried first. Every state
// stored waits in one stretch until it is expanded, so the order changes no verdict.
class GuidedFrontier {
public:
    GuidedFrontier(std::size_t stretches, bool depthFirst) : stretches_(stretches), depthFirst_(depthFirst) {}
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
// round first where their guide fails (breadth first); the others go depth first.
constexpr int MENDED_GAMES = 5;

// One relaxed game. guide, when given, is the path that won the relaxed game before. A state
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
    RelaxedBoard b = RelaxedBoardOf(board, g.blindFrom);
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
        guideEncoder.emplace(RelaxedBoardOf(board, guide->blindFrom), Game{guide->blindFrom, g.ranks, g.columns, g.movable});
    }
    // Mended, the guide's states by their place on it; the root is its first.
    const bool stretched = guided && mend;
    std::unordered_map<Key, std::size_t, KeyHash, KeyEqual> alongGuide;
    if (stretched) {
        for (std::size_t i = 0; i < guide->states.size(); ++i) {
            alongGuide[guide->states[i]] = i;
        }
    }
    RelaxedBoard seen{};  // b as the guide's game sees it, while seeing it is needed
    Key there;
    // Unmended, one stretch: the state expanded is guide->states[guideAt] there when it is the
    // child that the guide's next state was, which then went first (guidedNumber, at
    // guidedSlot).
    GuidedFrontier waiting(stretched ? guide->states.size() : 1, !mend || g.blindFrom + MENDED_GAMES < g.ranks);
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
        // cards going up last, so that a relaxed game that can be won is won soon.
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

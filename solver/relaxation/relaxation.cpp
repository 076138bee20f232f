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

// One relaxed game's search: the board b being expanded, moved and moved back in place for
// each child, the store, the states waiting, and where the state expanded lies along the
// guide. guide, when given, is the path that won the relaxed game before. A state stored is
// as far along it as the latest of its states that its image there, or that of a state on
// the way to it, is; the states furthest along are expanded first. So a win there that holds
// here costs only its own states, and a win that needs mending is searched for from where
// the guide fails, and followed again wherever the search meets it further on.
class RelaxedSearch {
public:
    RelaxedSearch(const Board& board, const Game& g, bool safeCards, Budget& budget, const WinPath* guide,
                  bool mend, bool keepPath)
        : board_(board),
          g_(g),
          safeCards_(safeCards),
          budget_(budget),
          guide_(guide),
          store_(budget),
          b_(RelaxedBoardOf(board, g.blindFrom)),
          encoder_(b_, g),
          // In the game that keeps every suit a win is the deal's: each state's parent is
          // kept, for the line.
          real_(g.blindFrom == g.ranks),
          keepParents_(real_ || keepPath),
          guided_(guide != nullptr && !guide->states.empty()),
          // Mended, the guide's states by their place on it; the root is its first.
          stretched_(guided_ && mend),
          // Unmended, one stretch: the state expanded is guide->states[guideAt_] there when it
          // is the child that the guide's next state was, which then went first
          // (guidedNumber_, at guidedSlot_).
          waiting_(stretched_ ? guide->states.size() : 1, !mend || g.blindFrom + MENDED_GAMES < g.ranks),
          guidedNumber_(guided_ && !mend ? 0 : NONE) {  // the root is the guide's first state
        in_ = InColumnsOf(b_, g_);
        if (safeCards_) {
            PutUpSafeCards(b_, g_, in_, safeFrom_);
        }
    }

    // The first state is won already: the result says so, with the deal's line in the real game.
    bool RootWon(RelaxedResult& result) {
        if (encoder_.Encode(b_, key_)) {
            return false;
        }
        result.won = true;
        if (real_) {
            Board up = board_;
            if (safeCards_) {
                PlaySafeCards(up, &result.line);
            }
            result.dealWon = true;
        }
        return true;
    }

    // From the first state until the game is won, lost or stopped; path, when given, gets
    // this game's own win.
    void Run(RelaxedResult& result, WinPath* path) {
        FollowGuide();
        StoreRoot();
        while (!waiting_.Empty() && !stopped_ && !won_) {
            ExpandNext();
        }
        result.states = budget_.States();
        result.bytes = store_.Held();
        result.won = won_;
        if (won_ && keepParents_) {
            KeepWin(result, path);
        }
        result.lost = waiting_.Empty() && !stopped_ && !won_;
    }

private:
    static constexpr std::uint32_t ROOT = 0xffffffffu;
    static constexpr std::uint32_t NONE = 0xfffffffeu;

    void FollowGuide() {
        if (guided_) {
            guideEncoder_.emplace(RelaxedBoardOf(board_, guide_->blindFrom),
                                  Game{guide_->blindFrom, g_.ranks, g_.columns, g_.movable});
        }
        if (stretched_) {
            for (std::size_t i = 0; i < guide_->states.size(); ++i) {
                alongGuide_[guide_->states[i]] = i;
            }
        }
    }

    void StoreRoot() {
        stopped_ = !store_.Add(key_, stored_, number_) || !budget_.Spend(1);
        if (!stopped_) {
            waiting_.Push(number_, 0);
            if (keepParents_) {
                parents_.push_back(ROOT);
            }
        }
    }

    // The next state waiting: its moves, each child stored unless it is there.
    void ExpandNext() {
        const std::uint32_t n = waiting_.Pop(expandingAt_);
        expanding_ = n;
        onGuide_ = guided_ && n == guidedNumber_;
        if (onGuide_) {
            guideAt_ = n == 0 ? 0 : guideAt_ + 1;
        }
        guidedNumber_ = NONE;
        encoder_.Decode(store_.Record(n), b_);
        encoder_.CodesOf(b_, codes_);
        std::memcpy(codedLengths_, b_.lengths, sizeof codedLengths_);
        if (stretched_ || onGuide_) {
            Forget(b_, g_.columns, guide_->blindFrom, seen_);
        }
        const Foundations f = FoundationsOf(b_, g_);
        // With the safe cards up, a card of the lowest rank or below that came down would
        // go straight back up.
        in_ = InColumnsOf(b_, g_);
        const int lowest = safeCards_ ? in_.lowest : -1;
        // The last state stored is the next expanded: cards taken back are stored first,
        // cards going up last, so that a relaxed game that can be won is won soon.
        ForEachMove(b_, g_, f, lowest, [this](int from, int to, Token t) {
            won_ = !Reach(from, to, t);
            return !won_ && !stopped_;
        });
        if (guidedNumber_ != NONE) {
            waiting_.SwapWithLast(guidedSlot_);  // the guide's next state goes first
        }
    }

    // A child: the move made on b, its key stored, and the move taken back. False when the
    // child is won.
    bool Reach(int from, int to, Token t) {
        const int safe = MakeMove(from, to, t);
        // Only the columns whose lengths changed have new codes: a column only gains the card
        // moved, which is last, so when the safe cards go up it goes first; a column that
        // lost cards is shorter.
        Encoder::ColumnCode childCodes[COLUMN_COUNT];
        for (int c = 0; c < g_.columns; ++c) {
            childCodes[c] = b_.lengths[c] == codedLengths_[c] ? codes_[c] : encoder_.CodeOf(b_.cards[c], b_.lengths[c]);
        }
        const bool notWon = encoder_.EncodeWith(b_, childCodes, key_);
        std::size_t at = expandingAt_;
        bool next = false;
        if (notWon) {
            AlongGuide(at, next);
        }
        UndoMove(from, to, t, safe);
        if (!notWon) {
            return false;  // a won state: not lost
        }
        StoreChild(at, next);
        return true;
    }

    // The move on b, and on the guide's view of it when that is needed; the safe cards it
    // put up.
    int MakeMove(int from, int to, Token t) {
        if (from >= 0) {
            --b_.lengths[from];
        } else {
            ++in_.cards[RankOfToken(t)];  // taken back: the lowest rank stays, as no lower comes
        }
        if (to >= 0) {
            if (stretched_ || onGuide_) {
                seen_.cards[to][b_.lengths[to]] = Forgotten(t, guide_->blindFrom);
            }
            b_.cards[to][b_.lengths[to]++] = t;
        } else {
            --in_.cards[RankOfToken(t)];  // up: above the lowest rank, whose cards are not last
        }
        return safeCards_ ? PutUpSafeCards(b_, g_, in_, safeFrom_) : 0;
    }

    void UndoMove(int from, int to, Token t, int safe) {
        TakeBackSafeCards(b_, in_, safeFrom_, safe);
        if (to >= 0) {
            --b_.lengths[to];
        } else {
            ++in_.cards[RankOfToken(t)];
        }
        if (from >= 0) {
            b_.cards[from][b_.lengths[from]++] = t;
        } else {
            --in_.cards[RankOfToken(t)];
        }
    }

    // How far along the guide the child on b is (at, from its parent's), or, unmended,
    // whether it is the guide's next state (next).
    void AlongGuide(std::size_t& at, bool& next) {
        if (!stretched_ && !(onGuide_ && guideAt_ + 1 < guide_->states.size())) {
            return;
        }
        std::memcpy(seen_.lengths, b_.lengths, sizeof b_.lengths);
        guideEncoder_->Encode(seen_, there_);
        if (stretched_) {
            const auto met = alongGuide_.find(there_);
            if (met != alongGuide_.end() && met->second > at) {
                at = met->second;
            }
        } else {
            next = std::memcmp(&there_, &guide_->states[guideAt_ + 1], sizeof there_) == 0;
        }
    }

    // The child's key stored unless it is there, to wait in stretch `at`.
    void StoreChild(std::size_t at, bool next) {
        if (!store_.Add(key_, stored_, number_)) {
            stopped_ = true;
            return;
        }
        if (!stored_) {
            return;
        }
        const bool grows = waiting_.Grows(at) || (keepParents_ && parents_.size() == parents_.capacity());
        if (!budget_.Spend(1) ||
            (grows && !store_.HoldBeside(waiting_.PeakBytes(at) + PeakBytesOf(parents_, keepParents_ ? 1 : 0)))) {
            stopped_ = true;
            return;
        }
        if (next && guidedNumber_ == NONE) {
            guidedNumber_ = number_;
            guidedSlot_ = waiting_.Size(0);
        }
        waiting_.Push(number_, at);
        if (keepParents_) {
            parents_.push_back(expanding_);
        }
    }

    // The states from the root to the one whose move won, and the line through them.
    void KeepWin(RelaxedResult& result, WinPath* path) {
        WinPath own;
        own.blindFrom = g_.blindFrom;
        for (std::uint32_t at = expanding_; at != ROOT; at = parents_[at]) {
            own.states.push_back(store_.Record(at));
        }
        std::reverse(own.states.begin(), own.states.end());
        if (real_) {
            result.dealWon = RealLine(board_, own.states, encoder_, safeCards_, result.line);
        }
        if (path != nullptr) {
            *path = std::move(own);
        }
    }

    const Board& board_;
    const Game g_;
    const bool safeCards_;
    Budget& budget_;
    const WinPath* guide_;
    Store store_;
    RelaxedBoard b_;
    const Encoder encoder_;
    std::uint8_t safeFrom_[DECK_SIZE];
    InColumns in_;
    const bool real_;
    const bool keepParents_;
    std::vector<std::uint32_t> parents_;
    std::uint32_t expanding_ = ROOT;
    const bool guided_;
    std::optional<Encoder> guideEncoder_;
    const bool stretched_;
    std::unordered_map<Key, std::size_t, KeyHash, KeyEqual> alongGuide_;
    RelaxedBoard seen_{};  // b as the guide's game sees it, while seeing it is needed
    Key there_;
    GuidedFrontier waiting_;
    std::size_t expandingAt_ = 0;  // how far along the guide the state expanded is
    std::size_t guideAt_ = 0;
    std::size_t guidedSlot_ = 0;
    std::uint32_t guidedNumber_;
    bool onGuide_ = false;
    bool stopped_ = false;
    bool won_ = false;
    Encoder::ColumnCode codes_[COLUMN_COUNT];  // of the state expanded, whose columns were
    std::uint8_t codedLengths_[COLUMN_COUNT];  // this long
    Key key_;                                  // the state stored last
    bool stored_ = false;
    std::uint32_t number_ = 0;
};

// One relaxed game. path, when given, gets this game's own win, when it is won.
RelaxedResult Search(const Board& board, bool movable, int blindFrom, bool safeCards, Budget& budget,
                     const WinPath* guide, bool mend, WinPath* path) {
    const Game g{std::min<int>(blindFrom, board.rankCount), board.rankCount, board.columnCount, movable};
    RelaxedResult result;
    result.blindFrom = blindFrom;
    if (!budget.Check()) {
        return result;
    }
    RelaxedSearch search(board, g, safeCards, budget, guide, mend, path != nullptr);
    if (search.RootWon(result)) {
        return result;
    }
    search.Run(result, path);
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

// The exact search: is there a line of legal moves from a position to the won game?
#pragma once

#include "rules/position.h"
#include "solver/state/board.h"
#include "solver/limits/budget.h"
#include "solver/store/frontier.h"
#include "solver/state/packed_key.h"
#include "solver/store/state_store.h"

#include <cstdint>
#include <vector>

// The ways the search may shrink the space it walks. Each keeps the verdict exact; the
// reason is given where each one is applied (search.cpp). All off is the plain search the
// tests hold the others against.
struct Reductions {
    bool sameColumns = true;    // columns are interchangeable
    bool samePlaces = true;     // foundation places are interchangeable
    bool autoPlay = true;       // a card no other card could ever need goes up at once
    bool noLowTakeBack = true;  // a foundation of m or m + 1 cards never gives a card back
    bool noLoneToEmpty = true;  // the only card of a column never moves to an empty one
    // A card taken back is used before anything else happens, and the states in between are
    // not stored, up to a chain's cap (take_back_chains.h).
    bool takeBackChains = true;
    // A state whose relaxed game is lost is lost, and is not stored (dead_ends.h); the walks
    // that use it say why they stay exact. The best-first search and the sweep do not ask.
    bool deadEnds = true;
};

struct SolveOptions {
    bool movable = false;  // foundation tops may be taken back to a column
    Reductions reductions;
    // The limits of a whole solve (0: none); the stages share them through a Budget.
    std::uint64_t maxStates = 0;
    double maxSeconds = 0;
    std::size_t maxBytes = 0;
    // The bytes the walk on disk may keep in its files (0: a share of the free space).
    std::uint64_t maxDisk = 0;
    // Smaller games of the same family, for tests: only the cards of lower ranks take part,
    // and only the first columns are used.
    int ranks = RANK_COUNT;
    int columns = COLUMN_COUNT;
};

// The moves of a board that the reductions leave, into moves (room for MAX_BOARD_MOVES), for
// other searches over the same space; their number.
int GenerateMoves(const Board& board, const SolveOptions& options, BoardMove* moves);
// Of those, the take-backs alone.
int GenerateTakeBacks(const Board& board, const SolveOptions& options, BoardMove* moves);
// Whether a search under the options follows each take-back's chains (take_back_chains.h)
// instead of storing the states inside them: the take-back's moves are then the chains'.
bool FollowsTakeBackChains(const SolveOptions& options);

enum class Verdict { WINNABLE, NOT_WINNABLE, UNDECIDED };

struct SolveResult {
    Verdict verdict = Verdict::UNDECIDED;
    std::vector<BoardMove> line;  // the winning line, in the position's own columns
    std::uint64_t states = 0;     // distinct states stored
    std::size_t bytes = 0;        // memory the search held at its largest
    std::uint64_t disk = 0;       // bytes its files held at their largest (a walk on disk)
    Stop limit = Stop::NONE;      // when undecided, the limit that ended it
};

// Where a search over packed keys begins: the position on the options' board (start), and
// that with the safe cards up (root) by the moves of rootLine; coder packs the keys of states
// reached from root.
struct SearchStart {
    Board start;
    Board root;
    std::vector<BoardMove> rootLine;
    KeyCoder coder;
};
// False, with the answer in result, when no search is needed or allowed: a card in play is
// missing (not winnable), the budget has stopped (undecided), or the safe cards alone win.
bool BeginSearch(const Position& from, const SolveOptions& options, Budget& budget, SearchStart& begin,
                 SolveResult& result);

// The winning line of a search over packed keys: from start (the position's own columns)
// through rootLine (the safe cards the root put up), then to each state of path in turn, the
// move to it found again among the moves the reductions leave, the safe cards going up after
// each when autoPlay is on.
std::vector<BoardMove> LineThrough(const Board& start, const std::vector<BoardMove>& rootLine,
                                   const std::vector<PackedKey>& path, const SolveOptions& options,
                                   const KeyCoder& coder);

// The keys of the states from the root (left out) to `state`, by the parents a store of
// states (StateStore, SharedStateStore) keeps.
template <class Store>
std::vector<PackedKey> PathTo(const Store& store, std::uint32_t state) {
    std::vector<PackedKey> path;
    for (std::uint32_t n = state; store.Parent(n) != NO_STATE; n = store.Parent(n)) {
        path.emplace_back();
        store.Key(n, path.back());
    }
    return std::vector<PackedKey>(path.rbegin(), path.rend());
}

// The limits of the options, for a whole solve's budget.
BudgetLimits LimitsOf(const SolveOptions& options);

// One solver a thread: it keeps its memory from one position to the next.
class Solver {
public:
    // A position that lacks a card in play can never be won. The first form spends the
    // options' limits; the second spends the budget (the options' limits are not read).
    // Before the main search, first looks: without take-back (half the states), then in
    // another order (a quarter), each from the start. They win many deals cheaply, but a
    // loss is proved only by the main search walking the whole space, which then has the
    // rest; without them (firstLooks false) the main search has the whole budget.
    SolveResult Solve(const Position& from, const SolveOptions& options);
    SolveResult Solve(const Position& from, const SolveOptions& options, Budget& budget,
                      bool firstLooks = true);

private:
    // The search under the options' rules, within the budget: a first look in one order,
    // then the main order (the main order alone without first looks).
    SolveResult Search(const Position& from, const SolveOptions& options, Budget& budget, bool firstLooks);
    // One search, expanding in the order given (search.cpp, Priority).
    SolveResult SearchInOrder(const Position& from, const SolveOptions& options, Budget& budget,
                              int order);
    void Reset();
    std::size_t Bytes() const;
    // Bytes() and the most that storing the states of one more expansion may add at once (a
    // table that grows holds its old block beside the new one while it copies).
    std::size_t PeakBytes() const;
    std::size_t PeakBytes(std::size_t children) const;

    // The states stored, each with the state it was reached from (the move between them is
    // found again for the winning line alone), and those waiting to be expanded.
    KeyCoder coder_;
    StateStore store_;
    Frontier frontier_;
    // The children of the state being expanded, their keys and hashes: one a move, or more
    // for a take-back that starts chains.
    std::vector<Board> children_;
    std::vector<PackedKey> childKeys_;
    std::vector<std::uint64_t> childHashes_;
};

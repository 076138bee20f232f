// The exact search: is there a line of legal moves from a position to the won game?
#pragma once

#include "rules/position.h"
#include "solver/board.h"

#include <atomic>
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
};

struct SolveOptions {
    bool movable = false;  // foundation tops may be taken back to a column
    Reductions reductions;
    std::uint64_t maxStates = 0;  // 0: no limit
    double maxSeconds = 0;        // 0: no limit
    // Set by another thread when the answer is known elsewhere: the search stops, undecided.
    const std::atomic<bool>* stop = nullptr;
    // Smaller games of the same family, for tests: only the cards of lower ranks take part,
    // and only the first columns are used.
    int ranks = RANK_COUNT;
    int columns = COLUMN_COUNT;
};

// The moves of a board that the reductions leave, into moves (room for MAX_BOARD_MOVES), for
// other searches over the same space; their number.
constexpr int MAX_BOARD_MOVES = 160;
int GenerateMoves(const Board& board, const SolveOptions& options, BoardMove* moves);

enum class Verdict { WINNABLE, NOT_WINNABLE, UNDECIDED };

struct SolveResult {
    Verdict verdict = Verdict::UNDECIDED;
    std::vector<BoardMove> line;  // the winning line, in the position's own columns
    std::uint64_t states = 0;     // distinct states stored
    std::size_t bytes = 0;        // memory the search held at its largest
};

// One solver a thread: it keeps its memory from one position to the next.
class Solver {
public:
    // A position that lacks a card in play can never be won.
    SolveResult Solve(const Position& from, const SolveOptions& options);

    // A stored state: its key, the state it was reached from, and the move that did it,
    // named by cards (the card, and what it went onto), since a key keeps no column order.
    struct Node {
        StateKey key;
        std::uint32_t parent;
        Card card;
        std::uint8_t target;  // a card 0..51, COLUMN_BASE + column, or ON_FOUNDATION
        std::uint8_t place;   // the foundation place an ace took, when places count
    };

private:
    // The search under the options' rules, stopping at maxStates (0: none) or the deadline
    // (0: none): a first look in one order, then the main order.
    SolveResult Search(const Position& from, const SolveOptions& options, std::uint64_t maxStates,
                       double deadline);
    // One search, expanding in the order given (search.cpp, Priority).
    SolveResult SearchInOrder(const Position& from, const SolveOptions& options,
                              std::uint64_t maxStates, double deadline, int order);
    bool Insert(const Node& node, std::uint64_t hash, std::uint32_t& index);
    bool GrowIndex();
    void Push(std::uint32_t node, int priority);
    bool Pop(std::uint32_t& node);
    void Reset();
    std::size_t Bytes() const;

    std::vector<Node> nodes_;
    // The slot of a hash tag: its top bits, so the table can double from the tags alone.
    std::size_t Slot(std::uint64_t tag) const { return static_cast<std::size_t>(tag >> (32 - indexBits_)); }

    // Open addressing over nodes_: 0 empty, else the upper half of the state's hash above
    // node + 1.
    std::vector<std::uint64_t> index_;
    int indexBits_ = 0;
    std::vector<std::vector<std::uint32_t>> buckets_;
    int lowestBucket_ = 0;
    std::size_t frontier_ = 0;
};

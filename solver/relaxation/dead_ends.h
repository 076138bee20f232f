// Dead ends: positions a walk need not store, because a relaxed game from them is lost
// (relaxation.h). The argument that a deal whose relaxed game is lost is lost asks nothing
// of the deal's first position: it holds for any position, so any state of a walk whose
// relaxed game has no won state among those it reaches is lost, and so is every state
// reached from it.
//
// Each test is a small search of one relaxed game from the position, within a few thousand
// states: a loss when it walked the whole space, else no verdict. The verdicts are
// remembered by the relaxed position's key, so that the many states of a walk that forget
// into one relaxed position are tested once; and a loss proved is a loss of every relaxed
// state the search met (their spaces are parts of the one walked), remembered too.
#pragma once

#include "solver/relaxation/relaxed_game.h"
#include "solver/relaxation/relaxed_key.h"
#include "solver/state/board.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct DeadEndLimits {
    // The relaxed states one test of one game may store before it gives up.
    std::uint64_t states = 2000;
    // The verdicts remembered, in bytes (32 a verdict), and the relaxed games tried in turn,
    // each by the rank from which its cards have no suit: a loss in any one is a loss.
    std::size_t cacheBytes = std::size_t{32} << 20;
    std::vector<int> games = {1};
};

// The limits a walk within bytesLimit (0: none) gives its test: the verdicts remembered
// within a sixteenth of it, and no more than 32 MiB, since the walk's own stores need the rest.
DeadEndLimits DeadEndLimitsWithin(std::size_t bytesLimit);

class DeadEnds {
public:
    // For the states reachable from root (the keys of a relaxed game are read against its
    // first state's columns): Lost may be asked of no other board.
    DeadEnds(const Board& root, bool movable, const DeadEndLimits& limits = {});
    ~DeadEnds();
    DeadEnds(const DeadEnds&) = delete;
    DeadEnds& operator=(const DeadEnds&) = delete;

    // True only when a relaxed game of the board is proved lost, so the board is. The same
    // board always gets the same answer: a test's verdict depends on the relaxed position
    // alone, never on what was remembered before. Safe to call from many threads at once.
    bool Lost(const Board& board);

    // What it holds: the remembered verdicts and each thread's search.
    std::size_t Bytes() const;

    struct Counts {
        std::uint64_t asked = 0;     // games asked about, over all boards
        std::uint64_t remembered = 0;  // of those, answered from what was remembered
        std::uint64_t lost = 0;      // boards proved lost
        std::uint64_t searched = 0;  // relaxed states stored by the searches
    };
    Counts Tally() const;

    enum class Verdict : std::uint8_t { NONE, LOST, WON, OPEN };

private:
    class Cache;
    class Probe;
    struct Relaxed {
        relaxed::Game game;
        relaxed::Encoder encoder;
    };

    std::unique_ptr<Probe> TakeProbe();
    void GiveProbe(std::unique_ptr<Probe> probe);

    const DeadEndLimits limits_;
    std::vector<Relaxed> games_;
    std::unique_ptr<Cache> cache_;
    mutable std::mutex probesLock_;
    std::vector<std::unique_ptr<Probe>> probes_;
    std::atomic<std::size_t> probesMade_{0};
    std::atomic<std::size_t> probeBytes_{0};
    std::atomic<std::uint64_t> searched_{0};
    std::atomic<std::uint64_t> lost_{0};
};

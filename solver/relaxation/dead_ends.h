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

    // Where the test pays, every position is tested; where it proves few lost, only a
    // sample, so that a walk through a space with few dead ends pays little for it. A walk
    // calls this as it begins a layer, while no thread asks: the tests since the last call
    // judge, and the choice holds for the whole layer, where every position must get the
    // same answer however it is reached (breadth_first_layers.cpp). Across layers a choice
    // may change: a state of another layer is walked with its own layer.
    void BeginLayer();

    // What it holds: the remembered verdicts and each thread's search.
    std::size_t Bytes() const;

    struct Counts {
        std::uint64_t asked = 0;     // games asked about, over all boards
        std::uint64_t remembered = 0;  // of those, answered from what was remembered
        std::uint64_t boards = 0;    // boards asked about
        std::uint64_t tested = 0;    // boards tested, those sampled out left out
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
    // Measured: proving 1 child in 70 lost (Harbour 19465, take-back), the cut cost a third
    // of the walk's pace and saved a few per cent of its states, and 1 in 30 (Lane & Row
    // 29877) cost more time than it saved; 1 in 6 cut Lane & Row 36 from 13.7 million states
    // to 0.15 million. Below 1 in PAYS_FROM, only 1 in SAMPLE_EVERY is tested, enough to see
    // the yield rise again.
    static constexpr std::uint64_t PAYS_FROM = 20;
    static constexpr std::uint64_t SAMPLE_EVERY = 16;
    static constexpr std::uint64_t TESTS_TO_JUDGE = 1u << 16;
    std::atomic<std::uint64_t> boards_{0};
    std::atomic<std::uint64_t> tested_{0};
    std::atomic<bool> sampling_{false};
    std::uint64_t testedAtMark_ = 0;
    std::uint64_t lostAtMark_ = 0;
};

// The sweep by layers: its layers hold along the moves of real deals, and it is the walk the
// escalation ends with when the sweep runs out of memory. It is held to the best-first search's verdicts and states, and
// to the limits, with the sweep (sweep_test.cpp).
#include "solver/state/children.h"
#include "solver/store/disk_calls.h"
#include "solver/search/breadth_first_layers.h"
#include "solver/state/layers.h"
#include "solver/strategy/portfolio.h"
#include "solver/command/sources.h"
#include "solver/search/sweep.h"
#include "failing_disk.h"
#include "solver_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

bool SameKey(const PackedKey& a, const PackedKey& b) { return std::memcmp(a.words, b.words, sizeof a.words) == 0; }

struct Walked {
    int sameLayer = 0;    // moves to a state of the same layer
    int notUndone = 0;    // of those, moves no move of the child undoes
    int backwards = 0;    // moves to a lower layer
};

// Random walks from a deal's first state over the children the searches store (take-back
// chains off), each move's child's layer held against its parent's.
Walked Walk(const Position& deal, const SolveOptions& options, unsigned seed, int steps) {
    Walked walked;
    Budget budget(LimitsOf(options));
    SearchStart begin;
    SolveResult ignored;
    if (!BeginSearch(deal, options, budget, begin, ignored)) {
        return walked;
    }
    const KeyCoder& coder = begin.coder;
    Layering layering;
    layering.Init(begin.root, options);
    std::mt19937 random(seed);
    PackedKey rootKey;
    coder.Encode(begin.root, rootKey);
    PackedKey key = rootKey;
    BoardMove moves[MAX_BOARD_MOVES];
    BoardMove childMoves[MAX_BOARD_MOVES];
    for (int step = 0; step < steps; ++step) {
        Board board;
        coder.Decode(key, board);
        const int layer = layering.Of(board);
        const int count = GenerateMoves(board, options, moves);
        std::vector<PackedKey> children;
        ForEachChild(board, key, moves, count, options, coder, [&](const Board& child, const PackedKey& childKey) {
            const int to = layering.Of(child);
            walked.backwards += to < layer ? 1 : 0;
            if (to != layer) {
                children.push_back(childKey);
                return;
            }
            ++walked.sameLayer;
            Board decoded;
            coder.Decode(childKey, decoded);
            const int back = GenerateMoves(decoded, options, childMoves);
            bool undone = false;
            ForEachChild(decoded, childKey, childMoves, back, options, coder, [&](const Board&, const PackedKey& grandchild) {
                undone = undone || SameKey(grandchild, key);
            });
            walked.notUndone += undone ? 0 : 1;
            children.push_back(childKey);
        });
        if (children.empty() || IsWon(board)) {
            key = rootKey;
            continue;
        }
        key = children[std::uniform_int_distribution<std::size_t>(0, children.size() - 1)(random)];
    }
    return walked;
}

TEST(Layers, NoMoveGoesBackAndEveryMoveWithinALayerIsUndone) {
    // Deals of each rule, with and without take-back, under the default reductions, with
    // none, and with take-back from every foundation while safe cards still go up (where a
    // card taken back goes straight up again).
    struct Way {
        bool movable;
        bool reduced;
        bool lowTakeBack;
    };
    const Way ways[] = {{false, true, false}, {false, false, false}, {true, true, false},
                        {true, false, false}, {true, true, true}};
    for (int rule : {0, 1, 2}) {
        for (const Way& way : ways) {
            SolveOptions options;
            options.movable = way.movable;
            options.reductions = way.reduced ? Reductions{} : PlainReductions();
            options.reductions.noLowTakeBack = way.reduced && !way.lowTakeBack;
            options.reductions.takeBackChains = false;
            const std::string what = "rule " + std::to_string(rule) + (way.movable ? ", take-back" : "") +
                                     (way.reduced ? ", reduced" : ", plain") +
                                     (way.lowTakeBack ? ", low take-backs" : "");
            // Some deals have few moves (Tollvane 8 is lost at once): the walks, together.
            int sameLayer = 0;
            for (unsigned seed = 0; seed < 3; ++seed) {
                const Walked w = Walk(DealtPosition(static_cast<std::uint16_t>(rule * 7 + seed), rule), options,
                                      seed + 1, 3000);
                EXPECT_EQ(w.backwards, 0) << what << ", seed " << seed;
                EXPECT_EQ(w.notUndone, 0) << what << ", seed " << seed;
                sameLayer += w.sameLayer;
            }
            EXPECT_GT(sameLayer, 5000) << what;
        }
    }
}

TEST(LayeredSweep, SetsTheLayersAheadAsideToProveALossInLittleMemory) {
    // Lane & Row 62 by layers holds many stores waiting for their layers, each with its parts
    // and table of blocks: within 16 MiB only with them set aside on disk.
    const std::size_t limit = std::size_t{16} << 20;
    Budget spilling(BudgetLimits{0, 0, limit});
    const SolveResult r = SweepByLayers(DealtPosition(62, 2), WithoutDeadEnds(), 2, spilling);
    EXPECT_EQ(r.verdict, Verdict::NOT_WINNABLE);
    EXPECT_EQ(r.states, 247474u);
    EXPECT_LE(r.bytes, limit);

    Budget holding(BudgetLimits{0, 0, limit});
    const SolveResult held = SweepByLayers(DealtPosition(62, 2), WithoutDeadEnds(), 2, holding, limit + 1);
    EXPECT_EQ(held.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(held.limit, Stop::BYTES);
}

TEST(LayeredSweep, HoldsToTheMemoryLimitWithinALooksWorth) {
    // Lane & Row 62, every layer ahead set aside after every level, under limits from where
    // little is walked to where the loss is proved: what it held, counted at every look at the
    // limit (a refused one too), never passes the limit by more than a look's worth: a store's
    // parts and table of blocks (1.6 MB), made just before the look, and the states stored
    // since the last one. With dead ends cut, what their test remembers counts too.
    const std::size_t mib = std::size_t{1} << 20;
    const std::size_t lookWorth = 2 * mib;
    for (bool deadEnds : {false, true}) {
        SolveOptions options;
        options.reductions.deadEnds = deadEnds;
        Budget unlimited(BudgetLimits{});
        const std::uint64_t space = SweepByLayers(DealtPosition(62, 2), options, 2, unlimited).states;
        int proved = 0;
        int stopped = 0;
        for (const std::size_t limit : {3 * mib, 4 * mib, 5 * mib, 6 * mib, 8 * mib, 11 * mib, 16 * mib}) {
            for (unsigned threads : {1u, 3u}) {
                const std::string what = std::to_string(limit / mib) + " MiB, " + std::to_string(threads) +
                                         " threads" + (deadEnds ? ", dead ends cut" : "");
                Budget budget(BudgetLimits{0, 0, limit});
                const SolveResult r = SweepByLayers(DealtPosition(62, 2), options, threads, budget, 0);
                if (r.verdict == Verdict::NOT_WINNABLE) {
                    ++proved;
                    EXPECT_EQ(r.states, space) << what;
                } else {
                    ++stopped;
                    EXPECT_EQ(r.verdict, Verdict::UNDECIDED) << what;
                    EXPECT_EQ(r.limit, Stop::BYTES) << what;
                }
                EXPECT_LE(r.bytes, limit + lookWorth) << what;
            }
        }
        if (deadEnds) {
            EXPECT_LT(space, 247474u);
        } else {
            EXPECT_EQ(space, 247474u);
        }
        EXPECT_GT(proved, 0) << deadEnds;
        EXPECT_GT(stopped, 0) << deadEnds;
    }
}

TEST(LayeredSweep, StopsAtAStateLimitAndCountsEveryStateOfALoss) {
    // Lane & Row 62 is lost after 247 474 states walked by layers.
    const auto sweep = [](std::uint64_t states) {
        Budget budget(BudgetLimits{states, 0, 0});
        return SweepByLayers(DealtPosition(62, 2), WithoutDeadEnds(), 3, budget);
    };
    const SolveResult r = sweep(100000);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::STATES);
    EXPECT_EQ(sweep(300000).states, 247474u);
}

TEST(LayeredSweep, AFailedReadOrWriteOfTheDiskEndsUndecidedNamingIt) {
    // Small games with every layer ahead set aside after every level (or none set aside),
    // against the same walk on a disk that works: where a call failed, the walk is undecided
    // and says which call it was; where none failed, the verdict is the same. A layer that
    // could not be read back was once taken for walked, and a won game called lost.
    struct Failure {
        const char* name;
        bool reads;
        int fromWrite;
        std::size_t spillAt;
        Stop named;
    };
    const std::size_t never = ~std::size_t{0} - 1;
    const Failure failures[] = {
        {"reads, layers set aside", true, 0, 0, Stop::DISK_READ},        // the spill file's
        {"reads, nothing set aside", true, 0, never, Stop::DISK_READ},   // the step log's
        {"writes, nothing set aside", false, 1, never, Stop::DISK_WRITE},  // the step log's
        {"writes from the second, layers set aside", false, 2, 0, Stop::DISK_WRITE},  // the spill file's
    };
    for (const Failure& f : failures) {
        const FailuresMet met = WalkOnAFailingDisk(
            f.name, f.reads, f.fromWrite, false, f.named,
            [&](const Position& start, const SolveOptions& options, Budget& budget) {
                return SweepByLayers(start, options, 2, budget, f.spillAt);
            });
        // Failures met in won games and in lost ones, or the table says nothing.
        EXPECT_GT(met.won, 3) << f.name;
        if (f.spillAt == 0 || !f.reads) {
            EXPECT_GT(met.lost, 3) << f.name;
        }
    }
}

TEST(LayeredSweep, ALayerNotReadBackIsNoLoss) {
    // Lane & Row 62 in 16 MiB sets layers aside and proves the loss (above); with every read
    // of them failing it proves nothing.
    const FailingDisk disk(true, 0);
    Budget budget(BudgetLimits{0, 0, std::size_t{16} << 20});
    const SolveResult r = SweepByLayers(DealtPosition(62, 2), SolveOptions{}, 2, budget);
    EXPECT_GT(FailingDisk::Failed(), 0);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::DISK_READ);
}

}  // namespace

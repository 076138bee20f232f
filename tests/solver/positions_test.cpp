// The solver on whole positions: hand-made ones, and sampled deals of every rule against
// the committed table of verdicts, every win replayed by the rules.
#include "solver_support.h"

#include "solver/command/sources.h"
#include "solver/limits/memory_size.h"
#include "solver/search/breadth_first_layers.h"
#include "solver/search/external_layers.h"
#include "solver/search/sweep.h"
#include "solver/strategy/escalation.h"
#include "solver/strategy/portfolio.h"
#include "solver/strategy/staged_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(HandMadePositions, LostWithoutTakeBackAndWonWithIt) {
    const Position start = WonOnlyWithTakeBack();
    Solver solver;
    SolveOptions options;
    const SolveResult lost = solver.Solve(start, options);
    EXPECT_EQ(lost.verdict, Verdict::NOT_WINNABLE);
    // No card can move at all: the only state is the first one.
    EXPECT_EQ(lost.states, 1u);

    options.movable = true;
    const SolveResult won = solver.Solve(start, options);
    ASSERT_EQ(won.verdict, Verdict::WINNABLE);
    EXPECT_TRUE(LineWins(start, won, true));
    EXPECT_EQ(won.line.front().card, 4) << "the five of spades comes down first";
}

TEST(HandMadePositions, LostAfterEveryTakeBackIsTried) {
    // The same position with the king and the four of clubs changed round: the king now
    // covers the three, and the five of spades can come down, but nothing comes of it.
    Position start = WonOnlyWithTakeBack();
    std::swap(start.columns[0][1], start.columns[2][1]);
    Solver solver;
    SolveOptions options;
    options.movable = true;
    const SolveResult lost = solver.Solve(start, options);
    EXPECT_EQ(lost.verdict, Verdict::NOT_WINNABLE);
    EXPECT_GT(lost.states, 1u);
    options.reductions = Reductions{false, false, false, false, false};
    EXPECT_EQ(solver.Solve(start, options).verdict, Verdict::NOT_WINNABLE);
}

TEST(HandMadePositions, APositionThatLacksACardIsNeverWon) {
    Position start = WonOnlyWithTakeBack();
    start.columns[7][3] = NO_CARD;  // the ten of clubs is gone
    Solver solver;
    SolveOptions options;
    options.movable = true;
    EXPECT_EQ(solver.Solve(start, options).verdict, Verdict::NOT_WINNABLE);
}

TEST(HandMadePositions, AWonPositionNeedsNoMove) {
    Position start = WonOnlyWithTakeBack();
    for (auto& column : start.columns) {
        std::fill(std::begin(column), std::end(column), NO_CARD);
    }
    for (int f = 0; f < FOUNDATION_COUNT; ++f) {
        start.foundationTops[f] = static_cast<Card>(f * RANK_COUNT + KING_RANK);
    }
    Solver solver;
    const SolveResult won = solver.Solve(start, SolveOptions{});
    EXPECT_EQ(won.verdict, Verdict::WINNABLE);
    EXPECT_TRUE(won.line.empty());
}

TEST(Limits, AStateLimitLeavesTheDealUndecided) {
    // Seed 3 under Lane & Row takes thousands of states.
    Solver solver;
    SolveOptions options;
    options.maxStates = 100;
    const SolveResult r = solver.Solve(DealtPosition(3, 2), options);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_GE(r.states, 100u);
    EXPECT_TRUE(r.line.empty());
}

// The committed table: per row, one bitset of winnable seeds and one of seeds proved not
// winnable, 8 KiB each (a seed in neither is undecided), made in passes with growing limits
// (passes.txt, "PASS OPTIONS" a line below its '#' note); the seeds a pass after the first
// decided are listed with the pass and the states it spent on them (ruleN.passes,
// "SEED PASS STATES" a line).
struct TableRow {
    int rule;
    bool movable;
    std::string Stem() const { return "rule" + std::to_string(rule) + (movable ? "-movable" : ""); }
};
const TableRow ROWS[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};

std::string CommittedPath(const std::string& name) { return std::string(WINNABILITY_DIR) + "/" + name; }

std::vector<std::uint8_t> ReadBits(const std::string& name) {
    std::ifstream in(CommittedPath(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Bit(const std::vector<std::uint8_t>& bits, unsigned seed) {
    return (bits[seed / 8] >> (seed % 8) & 1) != 0;
}

// One pass's limits, threads and searches, as the command's options of its time gave them
// (the code that ran the passes is named in passes.txt; their searches are called directly).
struct TablePass {
    SolveOptions options;
    SearchPlan plan;
    unsigned threads = 1;
    bool sweepAlone = false;
    bool byLayers = false;
    bool onDisk = false;  // the walk on disk alone, on as many threads as the test has
};

std::vector<TablePass> ReadPasses() {
    std::vector<TablePass> passes;
    std::ifstream in(CommittedPath("passes.txt"));
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') {  // the note on which code ran the passes
            continue;
        }
        std::istringstream words(text);
        std::size_t number = 0;
        words >> number;
        EXPECT_EQ(number, passes.size() + 1) << text;
        TablePass pass;
        for (std::string option, value; words >> option;) {
            if (option == "--no-relaxation") {
                pass.plan.relaxation = false;
                continue;
            }
            if (option == "--mended-climb") {
                pass.plan.mendedClimb = true;
                continue;
            }
            if (option == "--no-first-looks") {
                pass.plan.firstLooks = false;
                continue;
            }
            if (option == "--sweep-alone") {
                pass.sweepAlone = true;
                continue;
            }
            if (option == "--by-layers") {
                pass.byLayers = true;
                continue;
            }
            if (option == "--walk-on-disk") {
                pass.onDisk = true;
                continue;
            }
            if (!(words >> value)) {
                ADD_FAILURE() << option << " wants a value: " << text;
                break;
            }
            if (option == "--threads") {
                pass.threads = static_cast<unsigned>(std::stoul(value));
            } else if (option == "--max-states") {
                pass.options.maxStates = std::stoull(value);
            } else if (option == "--relaxed-states") {
                pass.plan.relaxedStates = std::stoull(value);
            } else if (option == "--beam-width") {
                pass.plan.beamWidth = std::stoi(value);
            } else if (option == "--beam-positions") {
                pass.plan.beamPositions = std::stoull(value);
            } else if (option == "--max-seconds") {
                pass.options.maxSeconds = std::stod(value);
            } else if (option == "--max-memory") {
                EXPECT_TRUE(ParseSize(value.c_str(), pass.options.maxBytes)) << text;
            } else {
                ADD_FAILURE() << "an option the tests do not know: " << text;
            }
        }
        passes.push_back(pass);
    }
    return passes;
}

struct LaterSeed {
    unsigned seed;
    std::size_t pass;  // counted from 1
    std::uint64_t states;
};

std::vector<LaterSeed> ReadLaterSeeds(const TableRow& row) {
    std::vector<LaterSeed> seeds;
    std::ifstream in(CommittedPath(row.Stem() + ".passes"));
    for (LaterSeed s{}; in >> s.seed >> s.pass >> s.states;) {
        seeds.push_back(s);
    }
    return seeds;
}

// The seeds of a row decided from the other take-back row of its rule (ruleN.inferred, one
// seed a line): won without take-back, so won with it; or lost with take-back, so lost without.
std::vector<unsigned> ReadInferredSeeds(const TableRow& row) {
    std::ifstream in(CommittedPath(row.Stem() + ".inferred"));
    return std::vector<unsigned>(std::istream_iterator<unsigned>(in), {});
}

// The limit of the first pass: 300 000 states for the whole search after the 20 000 of
// the short look, which the limit of a whole solve now counts too. The search is
// deterministic, so the same limit gives the same verdict, undecided included.
constexpr std::uint64_t TABLE_STATE_LIMIT = 320000;

TEST(CommittedTable, SampledSeedsGiveTheFirstPassVerdicts) {
    const std::vector<TablePass> passes = ReadPasses();
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes[0].options.maxStates, TABLE_STATE_LIMIT);
    EXPECT_EQ(passes[0].threads, 1u);
    std::mt19937 random(2024);
    std::uniform_int_distribution<unsigned> anySeed(0, 65535);
    Solver solver;
    for (const TableRow& row : ROWS) {
        const auto winnable = ReadBits(row.Stem() + ".won");
        const auto lost = ReadBits(row.Stem() + ".lost");
        ASSERT_EQ(winnable.size(), 8192u) << row.Stem();
        ASSERT_EQ(lost.size(), 8192u) << row.Stem();
        std::vector<bool> later(65536);
        for (const LaterSeed& s : ReadLaterSeeds(row)) {
            later[s.seed] = true;
        }
        for (const unsigned seed : ReadInferredSeeds(row)) {
            later[seed] = true;
        }
        for (int i = 0; i < 6; ++i) {
            const unsigned seed = anySeed(random);
            const Position start = DealtPosition(static_cast<std::uint16_t>(seed), row.rule);
            SolveOptions options = passes[0].options;
            options.movable = row.movable;
            const SolveResult r = SolveInStages(solver, start, options, passes[0].plan);
            const Verdict recorded = later[seed]            ? Verdict::UNDECIDED
                                     : Bit(winnable, seed) ? Verdict::WINNABLE
                                     : Bit(lost, seed)     ? Verdict::NOT_WINNABLE
                                                           : Verdict::UNDECIDED;
            EXPECT_EQ(r.verdict, recorded) << row.Stem() << " seed " << seed;
            if (r.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, r, row.movable)) << row.Stem() << " seed " << seed;
            }
        }
    }
}

TEST(CommittedTable, SeedsALaterPassDecidedGiveItsVerdictsAgain) {
    // Under a pass's state limit each search of a deal has a part of its own, so the pass's
    // verdict comes again whatever the machine's load (under a time limit alone it may not).
    // Each row's cheapest seed of each later pass is solved again with that pass's options,
    // and is checked to be undecided at the first pass's limit.
    const std::vector<TablePass> passes = ReadPasses();
    constexpr std::uint64_t CHEAP = 3000000;
    constexpr std::uint64_t CHEAP_BEAM = 30000000;
    Solver solver;
    int checked = 0;
    for (const TableRow& row : ROWS) {
        const auto winnable = ReadBits(row.Stem() + ".won");
        const auto lost = ReadBits(row.Stem() + ".lost");
        std::vector<LaterSeed> seeds = ReadLaterSeeds(row);
        std::sort(seeds.begin(), seeds.end(),
                  [](const LaterSeed& a, const LaterSeed& b) {
                      // Among equals (a beam's wins all cost the short look's states), the
                      // lowest seed, so that the same one is solved every run.
                      return a.states != b.states ? a.states < b.states : a.seed < b.seed;
                  });
        for (std::size_t pass = 2; pass <= passes.size(); ++pass) {
            const auto cheapest = std::find_if(seeds.begin(), seeds.end(),
                                               [pass](const LaterSeed& s) { return s.pass == pass; });
            // A beam's positions are not states: a pass whose beam may spend more than the
            // fourteenth's 30 million (minutes a seed, gigabytes) is left to its own run, whose
            // lines the rules replayed.
            if (cheapest == seeds.end() || cheapest->states > CHEAP ||
                passes[pass - 1].plan.beamPositions > CHEAP_BEAM) {
                continue;
            }
            const unsigned seed = cheapest->seed;
            ASSERT_TRUE(Bit(winnable, seed) || Bit(lost, seed)) << row.Stem() << " seed " << seed;
            const Position start = DealtPosition(static_cast<std::uint16_t>(seed), row.rule);
            const TablePass& later = passes[pass - 1];
            SolveOptions options = later.options;
            options.movable = row.movable;
            Budget budget(LimitsOf(options));
            const SolveResult r = later.onDisk      ? WalkLayersOnDisk(start, options, later.threads, budget)
                                  : !later.sweepAlone ? SolvePortfolio(solver, start, options, later.threads, budget, later.plan)
                                  : later.byLayers    ? SweepByLayers(start, options, later.threads, budget)
                                                      : SweepInParallel(start, options, later.threads, budget);
            const Verdict recorded = Bit(winnable, seed) ? Verdict::WINNABLE : Verdict::NOT_WINNABLE;
            if (options.maxStates == 0) {
                // A pass bounded by time alone decides by the machine's pace: again, the deal
                // may be left undecided, but never given the other verdict.
                EXPECT_NE(r.verdict, recorded == Verdict::WINNABLE ? Verdict::NOT_WINNABLE : Verdict::WINNABLE)
                    << row.Stem() << " seed " << seed << ", pass " << pass;
            } else {
                EXPECT_EQ(r.verdict, recorded) << row.Stem() << " seed " << seed << ", pass " << pass;
            }
            if (r.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, r, row.movable)) << row.Stem() << " seed " << seed;
            }
            SolveOptions first = passes[0].options;
            first.movable = row.movable;
            EXPECT_EQ(SolveInStages(solver, start, first, passes[0].plan).verdict, Verdict::UNDECIDED)
                << row.Stem() << " seed " << seed;
            ++checked;
        }
    }
    // Without a later pass there is nothing to check; with one, its seeds are checked.
    if (passes.size() > 1) {
        EXPECT_GT(checked, 0);
    }
}

TEST(CommittedTable, TheStrategyGivesTheVerdictsOfTheLaterPasses) {
    // What a later pass needed, from hand-picked options, the strategy reaches by itself:
    // each row's cheapest seed of each later pass, within a state limit that lets it run the
    // first stage and two rounds side by side, is decided again with the committed verdict.
    // The wide beams' wins (their positions are not states) need the third round's beam, and
    // minutes: they are left to the table's runs.
    constexpr std::uint64_t CHEAP = 1000000;
    constexpr std::uint64_t LIMIT = FIRST_STAGE_STATES + FIRST_ROUND_STATES * (1 + ROUND_GROWTH);
    const std::vector<TablePass> passes = ReadPasses();
    Solver solver;
    int checked = 0;
    for (const TableRow& row : ROWS) {
        const auto winnable = ReadBits(row.Stem() + ".won");
        std::vector<LaterSeed> seeds = ReadLaterSeeds(row);
        std::sort(seeds.begin(), seeds.end(), [](const LaterSeed& a, const LaterSeed& b) {
            return a.states != b.states ? a.states < b.states : a.seed < b.seed;
        });
        for (std::size_t pass = 2; pass <= passes.size(); ++pass) {
            const auto cheapest = std::find_if(seeds.begin(), seeds.end(),
                                               [pass](const LaterSeed& s) { return s.pass == pass; });
            if (cheapest == seeds.end() || cheapest->states > CHEAP || passes[pass - 1].plan.beamWidth > 0) {
                continue;
            }
            const Position start = DealtPosition(static_cast<std::uint16_t>(cheapest->seed), row.rule);
            SolveOptions options;
            options.movable = row.movable;
            options.maxStates = LIMIT;
            const SolveResult r = SolveEscalating(solver, start, options, 4);
            const Verdict recorded = Bit(winnable, cheapest->seed) ? Verdict::WINNABLE : Verdict::NOT_WINNABLE;
            EXPECT_EQ(r.verdict, recorded) << row.Stem() << " seed " << cheapest->seed << ", pass " << pass;
            if (r.verdict == Verdict::WINNABLE) {
                EXPECT_TRUE(LineWins(start, r, row.movable)) << row.Stem() << " seed " << cheapest->seed;
            }
            ++checked;
        }
    }
    if (passes.size() > 1) {
        EXPECT_GT(checked, 0);
    }
}

TEST(CommittedTable, SeedsDecidedFromTheOtherTakeBackRowHoldTheSameVerdictThere) {
    // Such a seed was left by every pass of its own row, and no deal won without take-back is
    // lost with it.
    int inferred = 0;
    for (int rule = 0; rule < 3; ++rule) {
        const TableRow plain{rule, false}, with{rule, true};
        const auto plainWon = ReadBits(plain.Stem() + ".won"), plainLost = ReadBits(plain.Stem() + ".lost");
        const auto withWon = ReadBits(with.Stem() + ".won"), withLost = ReadBits(with.Stem() + ".lost");
        for (unsigned seed = 0; seed < 65536; ++seed) {
            EXPECT_FALSE(Bit(plainWon, seed) && Bit(withLost, seed)) << "rule " << rule << " seed " << seed;
        }
        for (const TableRow& row : {plain, with}) {
            std::vector<bool> passed(65536);
            for (const LaterSeed& s : ReadLaterSeeds(row)) {
                passed[s.seed] = true;
            }
            for (const unsigned seed : ReadInferredSeeds(row)) {
                ASSERT_LT(seed, 65536u) << row.Stem();
                EXPECT_FALSE(passed[seed]) << row.Stem() << " seed " << seed << " is in .passes too";
                if (row.movable) {
                    EXPECT_TRUE(Bit(withWon, seed) && Bit(plainWon, seed)) << row.Stem() << " seed " << seed;
                } else {
                    EXPECT_TRUE(Bit(plainLost, seed) && Bit(withLost, seed)) << row.Stem() << " seed " << seed;
                }
                ++inferred;
            }
        }
    }
    EXPECT_GT(inferred, 0);
}

TEST(CommittedTable, ARowsListOfUndecidedSeedsIsWhatItsBitsLeaveUndecided) {
    // ruleN.undecided, where a pass wrote one: "SEED PASS LIMIT STATES SECONDS BYTES" a line,
    // in seed order, of the last pass that tried the seed. A pass recorded in parts lists the
    // seeds it has not reached yet under the pass before, "-" for the figures no table kept.
    const std::size_t passCount = ReadPasses().size();
    int listed = 0;
    for (const TableRow& row : ROWS) {
        std::ifstream in(CommittedPath(row.Stem() + ".undecided"));
        if (!in) {
            continue;
        }
        const auto winnable = ReadBits(row.Stem() + ".won");
        const auto lost = ReadBits(row.Stem() + ".lost");
        std::vector<unsigned> expected;
        for (unsigned seed = 0; seed < 65536; ++seed) {
            if (!Bit(winnable, seed) && !Bit(lost, seed)) {
                expected.push_back(seed);
            }
        }
        std::vector<unsigned> seeds;
        unsigned seed = 0;
        std::size_t pass = 0;
        std::string limit, states, seconds, bytes;
        while (in >> seed >> pass >> limit >> states >> seconds >> bytes) {
            seeds.push_back(seed);
            EXPECT_TRUE(pass >= 1 && pass <= passCount) << row.Stem() << " seed " << seed;
            const std::string figures = limit + " " + states + " " + seconds + " " + bytes;
            if (figures == "- - - -") {
                continue;
            }
            EXPECT_TRUE(limit == "states" || limit == "time" || limit == "memory" || limit == "disk-space")
                << row.Stem() << " seed " << seed;
            std::istringstream numbers(states + " " + seconds + " " + bytes);
            std::uint64_t stateCount = 0, byteCount = 0;
            double secondCount = 0;
            EXPECT_TRUE(numbers >> stateCount >> secondCount >> byteCount && (numbers >> std::ws).eof())
                << row.Stem() << " seed " << seed << ": " << figures;
        }
        EXPECT_TRUE(in.eof()) << row.Stem() << ".undecided: a line that does not read";
        EXPECT_EQ(seeds, expected) << row.Stem();
        ++listed;
    }
    EXPECT_GT(listed, 0);
}

}  // namespace

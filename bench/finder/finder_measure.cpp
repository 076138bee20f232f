// Measures the quick win finder on the deals the table left undecided and on deals it won:
// how many it wins (each line replayed through the game's rules), and how fast.
// Usage: finder_measure WINNABILITY_DIR RULE COUNT METHOD WEIGHTS BUDGET [WIDTHS] [JOBS]
//   METHOD beam, or staged: the search alone against the search in stages; WEIGHTS a,b,c,d,e[/a,b,c,d,e...] (notUp, misplaced, blocking,
//   disorder, emptyBonus), each width tried with each weighing in turn;
//   WIDTHS w1,w2,... for the beam; COUNT seeds of each sample, the first ones of the row.
//   PER_PARENT=N in the environment sets the beam's cap of children a parent (default 1);
//   SHOW_MISSED=1 lists the seeds the finder did not win.
#include "rules/position.h"
#include "solver/check/replay.h"
#include "solver/command/sources.h"
#include "solver/strategy/staged_solve.h"
#include "solver/search/beam_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<unsigned char> ReadBits(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Bit(const std::vector<unsigned char>& bits, unsigned seed) {
    return (seed >> 3) < bits.size() && ((bits[seed >> 3] >> (seed & 7)) & 1) != 0;
}

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        out.push_back(std::atoi(part.c_str()));
    }
    return out;
}

// Runs work(i) for every i below count on jobs threads; the milliseconds each took.
template <class Work>
std::vector<double> TimeEach(std::size_t count, unsigned jobs, Work work) {
    std::vector<double> ms(count);
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next++) < count;) {
            const auto t0 = std::chrono::steady_clock::now();
            work(i);
            ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j) {
        threads.emplace_back(worker);
    }
    for (auto& t : threads) {
        t.join();
    }
    return ms;
}

// The game's own rules have the last word on a line (one thread: they use the globals).
bool Replays(const Position& deal, const std::vector<BoardMove>& line, std::size_t& length) {
    position = deal;
    std::vector<PileMove> moves;
    if (!ReplayLine(line, false, moves) || !IsGameWon()) {
        return false;
    }
    length = moves.size();
    return true;
}

struct Outcome {
    bool won = false;
    double ms = 0;
    std::uint64_t expanded = 0;
    std::size_t length = 0;
};

void Measure(const char* name, int rule, const std::vector<unsigned>& seeds, const FinderOptions& options,
             unsigned jobs) {
    std::vector<Position> deals;
    for (unsigned s : seeds) {
        deals.push_back(DealtPosition(static_cast<std::uint16_t>(s), rule));
    }
    std::vector<FinderResult> results(deals.size());
    std::vector<Outcome> outcomes(deals.size());
    const std::vector<double> ms =
        TimeEach(deals.size(), jobs, [&](std::size_t i) { results[i] = FindWin(deals[i], options); });
    for (std::size_t i = 0; i < deals.size(); ++i) {
        outcomes[i].ms = ms[i];
        outcomes[i].expanded = results[i].expanded;
    }
    int wins = 0;
    int broken = 0;
    double total = 0;
    double worst = 0;
    std::size_t longest = 0;
    std::string lostSeeds;
    for (std::size_t i = 0; i < deals.size(); ++i) {
        total += outcomes[i].ms;
        worst = std::max(worst, outcomes[i].ms);
        if (!results[i].won) {
            lostSeeds += " " + std::to_string(seeds[i]);
            continue;
        }
        std::size_t length = 0;
        if (!Replays(deals[i], results[i].line, length)) {
            ++broken;
            continue;
        }
        ++wins;
        longest = std::max(longest, length);
    }
    std::vector<double> times;
    for (const Outcome& o : outcomes) {
        times.push_back(o.ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s rule %d: won %d of %zu (broken lines %d), %.1f ms mean, %.1f median, %.1f worst, "
                "longest %zu\n",
                name, rule, wins, deals.size(), broken, total / static_cast<double>(deals.size()),
                times[times.size() / 2], worst, longest);
    if (std::getenv("SHOW_MISSED") != nullptr) {
        std::printf("  missed:%s\n", lostSeeds.c_str());
    }
}

// The search alone against the search in stages, both at the table's limit: verdicts, time.
void CompareStaged(const char* name, int rule, const std::vector<unsigned>& seeds,
                   const FinderOptions& finder, unsigned jobs) {
    std::vector<Position> deals;
    for (unsigned s : seeds) {
        deals.push_back(DealtPosition(static_cast<std::uint16_t>(s), rule));
    }
    SolveOptions options;
    options.maxStates = 320000;
    SearchPlan plan;
    plan.finder = finder;
    for (int staged = 0; staged < 2; ++staged) {
        std::vector<SolveResult> results(deals.size());
        std::vector<double> ms = TimeEach(deals.size(), jobs, [&](std::size_t i) {
            thread_local Solver solver;
            results[i] = staged != 0 ? SolveInStages(solver, deals[i], options, plan)
                                     : solver.Solve(deals[i], options);
        });
        int won = 0;
        int lost = 0;
        int broken = 0;
        double total = 0;
        for (std::size_t i = 0; i < deals.size(); ++i) {
            total += ms[i];
            if (results[i].verdict == Verdict::NOT_WINNABLE) {
                ++lost;
            } else if (results[i].verdict == Verdict::WINNABLE) {
                std::size_t length = 0;
                if (Replays(deals[i], results[i].line, length)) {
                    ++won;
                } else {
                    ++broken;
                }
            }
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%s rule %d %s: %d won, %d lost, %zu undecided (broken lines %d), %.1f ms mean, %.1f median\n",
                    name, rule, staged != 0 ? "in stages  " : "search only", won, lost,
                    deals.size() - won - lost - broken, broken, total / static_cast<double>(deals.size()),
                    ms[ms.size() / 2]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: finder_measure DIR RULE COUNT beam|staged W1,..,W5 BUDGET [WIDTHS] [JOBS]\n");
        return 3;
    }
    const std::string dir = argv[1];
    const int rule = std::atoi(argv[2]);
    const unsigned count = static_cast<unsigned>(std::atoi(argv[3]));
    FinderOptions options;
    // Every width with every weighing, narrow widths first.
    std::vector<Weights> weighings;
    std::stringstream list(argv[5]);
    for (std::string one; std::getline(list, one, '/');) {
        const std::vector<int> w = Numbers(one);
        weighings.push_back(Weights{w.at(0), w.at(1), w.at(2), w.at(3), w.at(4)});
    }
    options.maxExpanded = std::strtoull(argv[6], nullptr, 10);
    options.runs.clear();
    for (int width : Numbers(argc > 7 ? argv[7] : "200,2000,20000")) {
        for (const Weights& w : weighings) {
            options.runs.push_back(FinderRun{w, width});
        }
    }
    if (const char* cap = std::getenv("PER_PARENT")) {
        options.perParent = std::atoi(cap);
    }
    const unsigned jobs = argc > 8 ? static_cast<unsigned>(std::atoi(argv[8])) : 4;
    const std::string row = dir + "/rule" + std::to_string(rule);
    const auto won = ReadBits(row + ".won");
    const auto lost = ReadBits(row + ".lost");
    std::vector<unsigned> undecided;
    std::vector<unsigned> easy;
    for (unsigned s = 0; s < 65536 && (undecided.size() < count || easy.size() < count); ++s) {
        if (Bit(won, s)) {
            if (easy.size() < count) {
                easy.push_back(s);
            }
        } else if (!Bit(lost, s) && undecided.size() < count) {
            undecided.push_back(s);
        }
    }
    if (std::string(argv[4]) == "staged") {
        // Every seed of the first range, as the table sees them.
        std::vector<unsigned> all;
        for (unsigned s = 0; s < count; ++s) {
            all.push_back(s);
        }
        CompareStaged("undecided", rule, undecided, options, jobs);
        CompareStaged("all seeds", rule, all, options, jobs);
        return 0;
    }
    Measure("undecided", rule, undecided, options, jobs);
    Measure("won     ", rule, easy, options, jobs);
    return 0;
}

// tollvane-solve as a person runs it: seeded deals, saved games good and bad, the table, and
// arguments it must refuse; every printed line of moves replayed by the rules.
#include "solver_support.h"

#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/snapshot.h"
#include "rules/variation.h"
#include "savegame/saved_game.h"
#include "solver/batch/batch_file.h"
#include "solver/command/sources.h"
#include "solver/strategy/escalation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// "FROM TO CARD" lines after the first; fails the test on a line that does not parse.
std::vector<PileMove> ParseMoves(const std::string& out, std::size_t& count) {
    std::istringstream lines(out);
    std::string first;
    std::getline(lines, first);
    count = 0;
    std::sscanf(first.c_str(), "winnable in %zu moves", &count);
    std::vector<PileMove> moves;
    std::string line;
    while (std::getline(lines, line)) {
        unsigned from = 0, to = 0;
        char rank = 0, suit = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "%u %u %c%c", &from, &to, &rank, &suit), 4) << line;
        const char* ranks = "A23456789TJQK";
        const char* suits = "SHDC";
        const char* r = std::strchr(ranks, rank);
        const char* s = std::strchr(suits, suit);
        EXPECT_TRUE(r != nullptr && s != nullptr && from < 12 && to < 12) << line;
        if (r == nullptr || s == nullptr) {
            continue;
        }
        moves.push_back(PileMove{static_cast<Pile>(from), static_cast<Pile>(to),
                                 static_cast<Card>((s - suits) * 13 + (r - ranks))});
    }
    return moves;
}

int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Command, SeededDealsPrintALineTheRulesAccept) {
    struct Case {
        int seed;
        int rule;
        bool movable;
        const char* threads;
    };
    // Harbour, Tollvane and Lane & Row, without and with take-back, on one processor or more.
    // Lane & Row 54611 is won by a depth-first search, 49809 only by the searches side by
    // side after the first stage.
    const Case cases[] = {{0, 0, false, ""},          {0, 1, false, " --threads 1"},
                          {0, 2, false, " --threads 3"}, {2, 1, true, ""},
                          {4, 2, true, " --threads 1"},  {54611, 2, false, " --threads 2"},
                          {49809, 2, false, " --threads 3"}};
    for (const Case& c : cases) {
        const CommandResult r = RunSolver("--seed " + std::to_string(c.seed) + " --rule " +
                                          std::to_string(c.rule) + (c.movable ? " --movable" : "") +
                                          c.threads + " --moves");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        std::size_t count = 0;
        const std::vector<PileMove> moves = ParseMoves(r.out, count);
        EXPECT_EQ(moves.size(), count);
        EXPECT_TRUE(ReplaysToWin(DealtPosition(static_cast<std::uint16_t>(c.seed), c.rule), moves,
                                 c.movable))
            << "seed " << c.seed << " rule " << c.rule;
    }
}

TEST(Command, VerdictsAndTheirExitStatus) {
    // Seed 5 is lost under every rule; without --moves only the verdict is printed.
    CommandResult r = RunSolver("--seed 5 --rule 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "not winnable\n");
    r = RunSolver("--seed 0 --rule 1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(LineCount(r.out), 1);
    EXPECT_EQ(r.out.rfind("winnable in ", 0), 0u) << r.out;
    r = RunSolver("--seed 3 --rule 2 --max-states 50");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("undecided", 0), 0u) << r.out;
    r = RunSolver("--seed 3 --rule 2 --max-seconds 0.000001");
    EXPECT_EQ(r.status, 2);
}

TEST(Command, TheHelpNamesTheOptionsAndNoneThatPicksASearch) {
    const CommandResult r = RunSolver("--help");
    EXPECT_EQ(r.status, 0);
    // Each option is described on a line of its own that begins with its name; the
    // strategy picks the searches, so the options are limits, inputs and outputs.
    std::istringstream lines(r.out);
    std::set<std::string> described;
    for (std::string line; std::getline(lines, line);) {
        std::string name;
        if (line.rfind("  --", 0) == 0 && std::istringstream(line) >> name) {
            described.insert(name);
        }
    }
    const std::set<std::string> expected = {
        "--seed", "--rule", "--movable", "--moves", "--max-states", "--max-seconds", "--max-memory",
        "--max-disk", "--threads", "--table", "--jobs", "--stats", "--again", "--merge", "--help"};
    EXPECT_EQ(described, expected);
    // Every option the help names anywhere (the usage lines name --first and --last).
    std::set<std::string> named;
    for (std::size_t at = r.out.find("--"); at != std::string::npos; at = r.out.find("--", at + 2)) {
        const std::size_t end = r.out.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        named.insert(r.out.substr(at, end - at));
    }
    EXPECT_LE(named.size(), 17u);
    for (const char* method : {"--no-relaxation", "--no-first-looks", "--sweep-alone", "--by-layers",
                               "--relaxed-states", "--mended-climb", "--beam-width", "--beam-positions"}) {
        EXPECT_EQ(named.count(method), 0u) << method;
        const CommandResult refused = RunSolver(std::string("--seed 1 --rule 1 ") + method);
        EXPECT_EQ(refused.status, 3) << method;
        EXPECT_EQ(LineCount(refused.err), 1) << method << ": " << refused.err;
    }
}

TEST(Command, TableGivesOneLineASeedInOrderAndASummary) {
    // Seeds 8..19 of Tollvane: wins and losses, none of them a long search.
    const CommandResult r = RunSolver("--table --rule 1 --first 8 --last 19 --jobs 3");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    Solver solver;
    for (unsigned seed = 8; seed <= 19; ++seed) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        const SolveResult one =
            SolveEscalating(solver, DealtPosition(static_cast<std::uint16_t>(seed), 1), SolveOptions{}, 3);
        const std::string expected =
            std::to_string(seed) + (one.verdict == Verdict::WINNABLE
                                        ? " winnable " + std::to_string(one.line.size())
                                        : " not-winnable");
        EXPECT_EQ(line, expected);
    }
    std::string summary;
    ASSERT_TRUE(std::getline(lines, summary));
    EXPECT_EQ(summary.rfind("summary: ", 0), 0u) << summary;
    EXPECT_NE(summary.find("0 undecided"), std::string::npos) << summary;
}

TEST(Command, TableOnThreadsGivesTheVerdictsOfOneThreadADeal) {
    // Lane & Row 0..5, seed 3 won only past the short look: by the searches side by side
    // when a deal has threads. Each seed's verdict, its first two words, is the same.
    const auto verdicts = [](const std::string& out) {
        std::istringstream lines(out);
        std::string seed, verdict, rest, all;
        while (lines >> seed >> verdict && std::getline(lines, rest)) {
            all += seed + " " + verdict + "\n";
        }
        return all;
    };
    const CommandResult one = RunSolver("--table --rule 2 --first 0 --last 5 --jobs 2");
    const CommandResult side = RunSolver("--table --rule 2 --first 0 --last 5 --jobs 2 --threads 3 --stats");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(side.status, 0) << side.err;
    EXPECT_NE(one.out.find("3 winnable "), std::string::npos) << one.out;
    EXPECT_EQ(verdicts(side.out), verdicts(one.out));
}

TEST(Command, BadArgumentsAreRefusedWithOneLine) {
    const char* cases[] = {
        "",
        "--seed 1",
        "--rule 1",
        "--seed 65536 --rule 1",
        "--seed -1 --rule 1",
        "--seed 1x --rule 1",
        "--seed 1 --rule 3",
        "--seed 1 --rule",
        "--seed 1 --rule 1 --max-states 0",
        "--seed 1 --rule 1 --max-seconds soon",
        "--seed 1 --rule 1 --max-memory 0",
        "--seed 1 --rule 1 --max-memory 12X",
        "--seed 1 --rule 1 --max-memory 99999999999G",
        "--seed 1 --rule 1 --max-disk 0",
        "--seed 1 --rule 1 --max-disk",
        "--seed 1 --rule 1 --max-seconds -1",
        "--seed 1 --rule 1 --max-states",
        "--merge",
        "--merge a.txt --rule 1",
        "--seed 1 --rule 1 --bogus",
        "--seed 1 --rule 1 --jobs 2",
        "--seed 1 --rule 1 --threads 0",
        "--table",
        "--table --rule 1 --first 9 --last 3",
        "--table --rule 1 --seed 4",
        "--seed 1 --rule 1 --again t.txt",
        "--table --again",
        "--table --again missing.txt",
        "--seed 1 --rule 1 game.sav",
        "one.sav two.sav",
    };
    for (const char* args : cases) {
        const CommandResult r = RunSolver(args);
        EXPECT_EQ(r.status, 3) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(LineCount(r.err), 1) << args << ": " << r.err;
    }
}

// Saved games written by the game's own writer.
class SavedGames : public ::testing::Test {
protected:
    void SetUp() override {
        dir = RunDirectory();
        moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
        ASSERT_NE(moveHistory.slots, nullptr);
        ShuffleDeckWithSeed(1);
    }
    void TearDown() override {
        GlobalFree(moveHistory.slots);
        moveHistory = {nullptr, 0};
    }

    // A file whose records are these positions, the last one the game on the table.
    std::string Save(const std::string& name, const std::vector<Position>& records,
                     Variation saved) {
        auto* slots = static_cast<std::uint8_t*>(GlobalLock(moveHistory.slots));
        for (std::size_t i = 0; i < records.size(); ++i) {
            std::memset(slots + SNAPSHOT_SIZE * i, 0, SNAPSHOT_SIZE);
            EncodeSnapshot(records[i], slots + SNAPSHOT_SIZE * i);
        }
        GlobalUnlock(moveHistory.slots);
        moveHistory.count = static_cast<std::int16_t>(records.size());
        variation = saved;
        const std::string path = dir + "/" + name;
        std::strcpy(fileName, path.c_str());
        EXPECT_EQ(WriteSavedGame(), 0);
        return path;
    }

    std::string dir;
};

TEST_F(SavedGames, SolvedFromTheLastRecordUnderTheFilesVariation) {
    const Position lost = WonOnlyWithTakeBack();
    const Position dealt = DealtPosition(0, 1);  // winnable
    // Without take-back in the variation the last position is lost, whatever came before.
    CommandResult r = RunSolver("'" + Save("lost.sav", {dealt, lost}, 1) + "'");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "not winnable\n");
    // With it, the same position is won, and the moves start from that position.
    r = RunSolver("--moves '" + Save("won.sav", {dealt, lost}, 1 | FOUNDATION_MOVABLE) + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t count = 0;
    const std::vector<PileMove> moves = ParseMoves(r.out, count);
    EXPECT_EQ(moves.size(), count);
    EXPECT_TRUE(ReplaysToWin(lost, moves, true));
    // A bare name is found in the current directory.
    r = RunSolver("won.sav");
    EXPECT_NE(r.status, 3) << r.err;
}

TEST_F(SavedGames, BadFilesAreRefusedWithOneLine) {
    const std::string good = Save("good.sav", {DealtPosition(0, 1)}, 1);
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
        return dir + "/" + name;
    };
    std::string flipped = bytes;
    flipped[100] = static_cast<char>(flipped[100] ^ 1);
    std::string headerOnly = bytes.substr(0, 64);
    // The header alone, with its checksum mended: it passes the checks but holds no position.
    headerOnly[0] = static_cast<char>(headerOnly[0] - static_cast<char>(
        [&] { int s = 0; for (std::size_t i = 64; i < bytes.size(); ++i) s += static_cast<unsigned char>(bytes[i]); return s; }()));
    const std::string cases[] = {
        dir + "/missing.sav",
        dir,
        write("flipped.sav", flipped),
        write("short.sav", bytes.substr(0, bytes.size() - 1)),
        write("empty.sav", ""),
        write("header.sav", headerOnly),
        dir + "/" + std::string(80, 'n'),
    };
    for (const std::string& path : cases) {
        const CommandResult r = RunSolver("--moves '" + path + "'");
        EXPECT_EQ(r.status, 3) << path;
        EXPECT_EQ(r.out, "") << path;
        EXPECT_EQ(LineCount(r.err), 1) << path << ": " << r.err;
    }
    // And the good one is read.
    EXPECT_EQ(RunSolver("'" + good + "'").status, 0);
}

TEST_F(SavedGames, ReadUpToTheLargestSavedGameAndRefusedPastIt) {
    // A full history: 700 records, the largest file the game writes.
    const std::vector<Position> full(HISTORY_CAPACITY, DealtPosition(0, 1));
    const std::string largest = Save("full.sav", full, 1);
    std::string bytes;
    {
        std::ifstream in(largest, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(bytes.size(), 44864u);
    EXPECT_EQ(RunSolver("'" + largest + "'").status, 0);
    // One record more, its checksum mended: the game's reader would take it and drop the
    // record, but no game writes it.
    std::string longer = bytes + bytes.substr(bytes.size() - 64);
    for (std::size_t i = bytes.size(); i < longer.size(); ++i) {
        longer[0] = static_cast<char>(longer[0] + longer[i]);
    }
    const std::string path = dir + "/longer.sav";
    std::ofstream(path, std::ios::binary) << longer;
    // Files without end return at once.
    for (const std::string& name : {path, std::string("/dev/zero"), std::string("/dev/urandom")}) {
        const CommandResult r = RunSolver("'" + name + "'");
        EXPECT_EQ(r.status, 3) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_NE(r.err.find("longer than any saved game"), std::string::npos) << name << r.err;
    }
    // A pipe is read once, as the file it carries.
    const CommandResult piped = RunSolverAfter("cat '" + largest + "' | ", "/dev/stdin");
    EXPECT_EQ(piped.status, 0) << piped.err;
}

TEST(Command, AnAnswerThatCannotBeWrittenIsAnError) {
    const char* cases[] = {
        "--seed 0 --rule 1 --moves",
        "--seed 5 --rule 1",
        "--seed 36 --rule 2 --max-states 10",
        "--help",
        "--table --rule 1 --first 8 --last 40",
    };
    for (const char* args : cases) {
        const CommandResult r = RunSolverAfter("", args, "/dev/full");
        EXPECT_EQ(r.status, 3) << args;
        EXPECT_EQ(LineCount(r.err), 1) << args << ": " << r.err;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << args << ": " << r.err;
    }
}

// Shards of the table merge into the bytes one run over their whole range prints.
class Shards : public ::testing::Test {
protected:
    // The output of a --table run over first..last, kept in a file.
    std::string Run(const std::string& name, unsigned first, unsigned last,
                    const std::string& more = "") {
        const CommandResult r = RunSolver("--table --rule 2 --first " + std::to_string(first) +
                                          " --last " + std::to_string(last) + " --jobs 2 " + more);
        EXPECT_TRUE(r.status == 0 || r.status == 2) << r.err;
        const std::string path = RunDirectory() + "/" + name;
        std::ofstream(path) << r.out;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Shards, MergeIntoWhatOneRunPrints) {
    // Lane & Row 30..41: wins, losses and seed 36 undecided at this limit.
    const std::string limit = "--max-states 30000";
    const std::string whole = Run("whole.txt", 30, 41, limit);
    ASSERT_NE(Read(whole).find("36 undecided states\n"), std::string::npos) << Read(whole);
    const std::string low = Run("low.txt", 30, 35, limit);
    const std::string mid = Run("mid.txt", 36, 36, limit);
    const std::string high = Run("high.txt", 37, 41, limit);
    // In any order of the files.
    const CommandResult merged = RunSolver("--merge '" + high + "' '" + low + "' '" + mid + "'");
    EXPECT_EQ(merged.status, 2) << merged.err;
    EXPECT_EQ(merged.out, Read(whole));
    EXPECT_EQ(merged.err, "");

    // Lines with --stats are copied as they are; a range all decided gives 0.
    const std::string a = Run("a.txt", 30, 33, "--stats");
    const std::string b = Run("b.txt", 34, 35, "--stats");
    const std::string plain = Read(Run("ab.txt", 30, 35));
    const CommandResult stats = RunSolver("--merge '" + a + "' '" + b + "'");
    EXPECT_EQ(stats.status, 0) << stats.err;
    const auto lines = [](const std::string& text) { return text.substr(0, text.rfind("summary")); };
    EXPECT_EQ(stats.out, lines(Read(a)) + lines(Read(b)) + plain.substr(plain.rfind("summary")));
}

TEST_F(Shards, ThatDoNotFitTogetherAreRefused) {
    const std::string low = Run("r-low.txt", 30, 33);
    const std::string high = Run("r-high.txt", 34, 35);
    const std::string gap = Run("r-gap.txt", 35, 35);
    const std::string over = Run("r-over.txt", 33, 35);
    const std::string other = RunDirectory() + "/r-other.txt";
    std::ofstream(other) << RunSolver("--table --rule 1 --first 34 --last 35").out;
    const std::string movable = RunDirectory() + "/r-movable.txt";
    std::ofstream(movable) << RunSolver("--table --rule 2 --movable --first 34 --last 35").out;
    const std::string stats = Run("r-stats.txt", 34, 35, "--stats");
    std::string text = Read(high);
    const std::string cut = RunDirectory() + "/r-cut.txt";
    std::ofstream(cut) << text.substr(0, text.find('\n') + 1);
    const std::string edited = RunDirectory() + "/r-edited.txt";
    const std::size_t at = text.find("not-winnable");
    std::ofstream(edited) << (at == std::string::npos ? text : text.replace(at, 12, "winnable 99"));
    const std::string cases[] = {
        "'" + low + "' '" + gap + "'",     "'" + low + "' '" + over + "'",
        "'" + low + "' '" + other + "'",   "'" + low + "' '" + movable + "'",
        "'" + low + "' '" + stats + "'",   "'" + low + "' '" + cut + "'",
        "'" + low + "' '" + edited + "'",  "'" + low + "' missing.txt",
    };
    for (const std::string& files : cases) {
        const CommandResult r = RunSolver("--merge " + files);
        EXPECT_EQ(r.status, 3) << files;
        EXPECT_EQ(r.out, "") << files;
        EXPECT_EQ(LineCount(r.err), 1) << files << ": " << r.err;
    }
}

// A second pass: the seeds a table left undecided solved again under a larger budget.
TEST_F(Shards, AgainSolvesOnlyWhatWasLeftUndecided) {
    // Lane & Row 30..41 at 30 000 states leaves 36 undecided; at 100 000 it is lost.
    const std::string small = Run("again-small.txt", 30, 41, "--stats --max-states 30000");
    const std::string larger = "--max-states 100000";
    const std::string direct = Read(Run("again-direct.txt", 30, 41, "--stats " + larger));
    const CommandResult again = RunSolver("--table --again '" + small + "' --jobs 2 " + larger);
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string afterPath = RunDirectory() + "/again-after.txt";
    std::ofstream(afterPath) << again.out;
    TableFile before, alone, after;
    std::string error;
    ASSERT_TRUE(ReadTableFile(small, before, error)) << error;
    ASSERT_TRUE(ReadTableFile(RunDirectory() + "/again-direct.txt", alone, error)) << error;
    ASSERT_TRUE(ReadTableFile(afterPath, after, error)) << error;
    ASSERT_EQ(after.lines.size(), before.lines.size());
    ASSERT_EQ(alone.lines.size(), before.lines.size());
    int solvedAgain = 0;
    for (std::size_t i = 0; i < before.lines.size(); ++i) {
        const TableLine& first = before.lines[i];
        const TableLine& second = after.lines[i];
        const TableLine& single = alone.lines[i];
        if (first.verdict != Verdict::UNDECIDED) {
            // Decided lines are kept as they were, figures and all.
            EXPECT_EQ(FormatLine(second), FormatLine(first));
            continue;
        }
        ++solvedAgain;
        // The verdict a run at the larger limit gives, and the states of both passes.
        EXPECT_EQ(second.verdict, single.verdict) << FormatLine(second);
        EXPECT_EQ(second.limit, single.limit) << FormatLine(second);
        unsigned long long firstStates = 0, secondStates = 0, singleStates = 0;
        std::sscanf(first.stats.c_str(), "%llu", &firstStates);
        std::sscanf(second.stats.c_str(), "%llu", &secondStates);
        std::sscanf(single.stats.c_str(), "%llu", &singleStates);
        EXPECT_EQ(secondStates, firstStates + singleStates) << FormatLine(second);
    }
    EXPECT_EQ(solvedAgain, 1);
    EXPECT_EQ(again.out.substr(again.out.rfind("summary")), direct.substr(direct.rfind("summary")));
    EXPECT_NE(again.out.find("\n36 not-winnable "), std::string::npos) << again.out;

    // A part of the range; refused: a range the table does not hold, a rule or take-back of
    // one's own, --stats over a table without figures.
    const CommandResult part = RunSolver("--table --again '" + small + "' --first 37 --last 38");
    EXPECT_EQ(part.out.substr(0, part.out.find("summary")),
              FormatLine(after.lines[7]) + FormatLine(after.lines[8]));
    const std::string plain = Run("again-plain.txt", 30, 35, "--max-states 30000");
    const std::string refused[] = {
        "--first 29",        "--last 42",        "--rule 2",
        "--movable",         "--first 40 --last 35",
    };
    for (const std::string& args : refused) {
        const CommandResult r = RunSolver("--table --again '" + small + "' " + args);
        EXPECT_EQ(r.status, 3) << args;
        EXPECT_EQ(LineCount(r.err), 1) << args << ": " << r.err;
    }
    const CommandResult stats = RunSolver("--table --again '" + plain + "' --stats");
    EXPECT_EQ(stats.status, 3);
    EXPECT_EQ(LineCount(stats.err), 1) << stats.err;
}

}  // namespace

// The solver tests' helpers: an independent replay, random small positions, hand-made ones.
#include "solver_support.h"

#include "rules/card.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// A file that can't be opened gives an empty string rather than an error, so callers see a missing
// output file as no output.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Plays on the global position, which it overwrites with start and leaves as the last move made
// it, even when it fails part way. Callers that need the earlier position must save it.
testing::AssertionResult ReplaysToWin(const Position& start, const std::vector<PileMove>& moves,
                                      bool movable, int rankCount) {
    position = start;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const PileMove& m = moves[i];
        if (IsFoundation(m.from) && !movable) {
            return testing::AssertionFailure() << "move " << i << " takes a card back";
        }
        const Card card = TakeCard(m.from);
        // The card named in the move is checked against the one really taken, so a line that has
        // drifted from the board fails at the first wrong move, not at the end.
        if (card != m.card) {
            return testing::AssertionFailure() << "move " << i << ": pile " << int(m.from)
                                               << " gives " << CardText(card) << ", not "
                                               << CardText(m.card);
        }
        if (!CanPlace(card, m.to, m.from)) {
            return testing::AssertionFailure() << "move " << i << ": " << CardText(card)
                                               << " may not go to pile " << int(m.to);
        }
        PutCard(card, m.to);
    }
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        if (ColumnLength(c) != 0) {
            return testing::AssertionFailure() << "column " << c << " still holds cards";
        }
    }
    // Ranks count from 0 here, so a full foundation of a 13-rank game is topped by rank 12, and
    // one of a 5-rank game by rank 4. NO_CARD is tested first because it has no rank to ask for.
    for (Card top : position.foundationTops) {
        if (top == NO_CARD || RankOf(top) != rankCount - 1) {
            return testing::AssertionFailure() << "a foundation is topped by " << CardText(top);
        }
    }
    // Asked only of the full deck, since a smaller game ends with its foundations below the king.
    if (rankCount == RANK_COUNT && !IsGameWon()) {
        return testing::AssertionFailure() << "the game does not count it as won";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult LineWins(const Position& start, const SolveResult& result, bool movable,
                                  int rankCount) {
    if (result.verdict != Verdict::WINNABLE) {
        return testing::AssertionFailure() << "no winning line";
    }
    // ReplayLine is handed no start, so the global position must be set first. ReplaysToWin sets
    // it again, so the second check doesn't depend on what the first left behind.
    position = start;
    std::vector<PileMove> moves;
    if (!ReplayLine(result.line, movable, moves)) {
        return testing::AssertionFailure() << "the solver's line breaks the rules at move "
                                           << moves.size();
    }
    return ReplaysToWin(start, moves, movable, rankCount);
}

// Switches reductions off one by one. A reduction added to the struct keeps its default here until
// it gets its own line, and the plain search would then no longer be plain.
Reductions PlainReductions() {
    Reductions r;
    r.sameColumns = false;
    r.samePlaces = false;
    r.autoPlay = false;
    r.noLowTakeBack = false;
    r.noLoneToEmpty = false;
    r.takeBackChains = false;
    r.deadEnds = false;
    return r;
}

SolveOptions PlainSmallGame(bool movable, int ranks, int columns) {
    SolveOptions options;
    options.movable = movable;
    options.ranks = ranks;
    options.columns = columns;
    options.reductions = PlainReductions();
    return options;
}

SolveOptions WithoutDeadEnds() {
    SolveOptions options;
    options.reductions.deadEnds = false;
    return options;
}

// Needs rankCount of at least 2, as the number of cards up is drawn from 1 to rankCount - 1, and
// columnCount from 1 to COLUMN_COUNT. Each suit thus keeps at least one card in the columns. Some
// columns may come out empty.
Position RandomSmallPosition(std::mt19937& random, int rankCount, int columnCount) {
    Position p;
    for (auto& column : p.columns) {
        std::fill(std::begin(column), std::end(column), NO_CARD);
    }
    std::vector<Card> cards;
    int place = 0;
    for (int suit = 0; suit < SUIT_COUNT; ++suit) {
        // Half the suits start with some cards up, so that taking back has cards to give.
        const int up = std::uniform_int_distribution<int>(0, 1)(random) == 0
                           ? std::uniform_int_distribution<int>(1, rankCount - 1)(random)
                           : 0;
        // Tops are packed from place 0 in suit order, so a place doesn't tell the suit. At this
        // point place is at most suit, so clearing this entry can't wipe a top already set.
        p.foundationTops[suit] = NO_CARD;
        if (up > 0) {
            // With suit 1 and up 3 the top is 13 + 3 - 1 = 15, the suit's third card, and the loop
            // below deals the suit from card 16 on.
            p.foundationTops[place++] = static_cast<Card>(suit * RANK_COUNT + up - 1);
        }
        for (int rank = up; rank < rankCount; ++rank) {
            cards.push_back(static_cast<Card>(suit * RANK_COUNT + rank));
        }
    }
    for (; place < FOUNDATION_COUNT; ++place) {
        p.foundationTops[place] = NO_CARD;
    }
    std::shuffle(cards.begin(), cards.end(), random);
    int lengths[COLUMN_COUNT] = {};
    std::uniform_int_distribution<int> column(0, columnCount - 1);
    for (Card card : cards) {
        const int c = column(random);
        p.columns[c][lengths[c]++] = card;
    }
    return p;
}

// Rank counts from 1 here but from 0 inside a card: the five of spades is 0 * 13 + 5 - 1 = 4, the
// king of hearts 1 * 13 + 13 - 1 = 25.
Card CardOf(int rank, int suit) { return static_cast<Card>(suit * RANK_COUNT + rank - 1); }

// Tops past FOUNDATION_COUNT and columns past COLUMN_COUNT are dropped silently. The length of a
// single column isn't checked, so it must fit the position's array.
Position HandMadePosition(const std::vector<Card>& foundationTops,
                          const std::vector<std::vector<Card>>& columns) {
    Position p;
    for (auto& column : p.columns) {
        std::fill(std::begin(column), std::end(column), NO_CARD);
    }
    for (int f = 0; f < FOUNDATION_COUNT; ++f) {
        p.foundationTops[f] = f < static_cast<int>(foundationTops.size()) ? foundationTops[f] : NO_CARD;
    }
    for (std::size_t c = 0; c < columns.size() && c < COLUMN_COUNT; ++c) {
        std::copy(columns[c].begin(), columns[c].end(), p.columns[c]);
    }
    return p;
}

// The last cards have ranks 4, 13, 13, 6, 8, 8, 10 and 10, no two of them one apart. The way out
// is 5S down onto 6C, 4C onto 5S, then 3C, 4C and 5S up, which empties the first column for a
// king. Changing any last card may open another way.
Position WonOnlyWithTakeBack() {
    auto card = CardOf;
    constexpr int S = 0, H = 1, D = 2, C = 3;
    // Foundations: spades to the five, hearts and diamonds complete, clubs to the two.
    // The last cards: 4C, KS, KC, 6C, 8S, 8C, 10S, 10C. None goes onto another, nor up.
    return HandMadePosition({card(5, S), card(13, H), card(13, D), card(2, C)},
                            {
                                {card(3, C), card(4, C)},
                                {card(6, S), card(13, S)},
                                {card(5, C), card(13, C)},
                                {card(7, C), card(6, C)},
                                {card(7, S), card(8, S)},
                                {card(9, S), card(8, C)},
                                {card(9, C), card(11, S), card(10, S)},
                                {card(11, C), card(12, S), card(12, C), card(10, C)},
                            });
}

// Each call makes a new directory, as mkdtemp fills in the X's of the local array. If that fails,
// the shared /tmp is used instead.
std::string ScratchDirectory() {
    char pattern[] = "/tmp/solver-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? made : "/tmp";
}

// Made on the first call and kept for the whole process, so a file one run writes is found by the
// next.
const std::string& RunDirectory() {
    static const std::string dir = ScratchDirectory();
    return dir;
}

CommandResult RunSolverAfter(const std::string& before, const std::string& arguments,
                             const std::string& into) {
    const std::string& dir = RunDirectory();
    const std::string out = dir + "/out";
    const std::string err = dir + "/err";
    // Emptied beforehand because, when `into` is named, the shell doesn't touch this file and the
    // output of an earlier run would be read back.
    std::ofstream(out).close();
    // The cd comes before the `before` fragment, so bare names in it, in the arguments and in
    // `into` are all found in the run directory. The arguments go in unquoted, for the shell to
    // split and expand.
    const std::string command = "cd '" + dir + "' && " + before + "'" SOLVER_PROGRAM "' " +
                                arguments + " >'" + (into.empty() ? out : into) + "' 2>'" +
                                err + "'";
    const int raw = std::system(command.c_str());
    CommandResult result;
    // This is the status of the shell; -1 stands for a shell that didn't exit normally or couldn't
    // be started.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

CommandResult RunSolver(const std::string& arguments) { return RunSolverAfter("", arguments); }

// The limit is set in the shell that system starts, so the solver inherits it while the test
// process keeps its own.
CommandResult RunSolverWithin(long kib, const std::string& arguments) {
    return RunSolverAfter("ulimit -v " + std::to_string(kib) + " && ", arguments);
}

CommandResult RunSolverMeasured(const std::vector<std::string>& arguments, long& peakKiB) {
    const std::string out = RunDirectory() + "/measured-out";
    const std::string err = RunDirectory() + "/measured-err";
    std::vector<std::string> words{SOLVER_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must not change or go away before the
    // spawn. The list ends in a null pointer, as the call requires.
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    // The child opens its own output files, replacing what a shell's redirection would do. There
    // is no cd here: the program runs in the test's current directory, so bare file names aren't
    // looked up in RunDirectory().
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn starts the program without a copy of this process, whose memory would
    // count as the program's.
    pid_t pid = 0;
    // Status and peak stay -1 if the program can't be started or waited for.
    CommandResult result{-1, "", ""};
    peakKiB = -1;
    if (posix_spawn(&pid, SOLVER_PROGRAM, &files, nullptr, argv.data(), environ) == 0) {
        int raw = 0;
        rusage usage{};
        // wait4 gives the usage of this one child, where getrusage would give the largest of all
        // children waited for so far. On Linux ru_maxrss is in KiB.
        if (wait4(pid, &raw, 0, &usage) == pid) {
            result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            peakKiB = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

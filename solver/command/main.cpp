// tollvane-solve: says whether a deal or a saved game can still be won, and how.
#include "rules/position.h"
#include "rules/variation.h"
#include "solver/check/line_shortening.h"
#include "solver/check/replay.h"
#include "solver/limits/memory_size.h"
#include "solver/search/search.h"
#include "solver/strategy/escalation.h"
#include "solver/command/sources.h"
#include "solver/batch/batch_merge.h"
#include "solver/batch/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exit status: the verdict, or why there is none.
constexpr int EXIT_WINNABLE = 0;
constexpr int EXIT_NOT_WINNABLE = 1;
// Also the status when memory runs out outside the search, and what RunTable gives when some seed
// of a table stayed undecided.
constexpr int EXIT_UNDECIDED = 2;
// Same value as TABLE_UNWRITTEN, so a table whose output failed ends with the status main gives
// for any other answer it could not write.
constexpr int EXIT_BAD_INPUT = 3;
constexpr int EXIT_INTERNAL = 4;

// A deal of the table stops after this many seconds unless --max-seconds says otherwise: the
// deals the cheap stages leave take the sweeps' minutes, and the table has thousands of them.
constexpr double TABLE_SECONDS = 600;

// Printed as it stands by fputs. The figures in it are typed by hand: a change to the ranges in
// Parse or to TABLE_SECONDS has to be made here as well.
const char HELP[] =
    "Usage: tollvane-solve [OPTIONS] --seed N --rule R\n"
    "       tollvane-solve [OPTIONS] FILE\n"
    "       tollvane-solve --table --rule R [--movable] [--first A] [--last B] [OPTIONS]\n"
    "       tollvane-solve --table --again TABLE [--first A] [--last B] [OPTIONS]\n"
    "       tollvane-solve --merge SHARD...\n"
    "Says whether a game of Tollvane can be won, exactly. Cheap searches come first, larger\n"
    "ones only for what they leave undecided, up to the limits.\n"
    "\n"
    "  --seed N         the deal the game makes from shuffle seed N (0..65535)\n"
    "  --rule R         0 Harbour, 1 Tollvane, 2 Lane & Row\n"
    "  --movable        foundation cards may be taken back (a saved game brings its own)\n"
    "  FILE             a saved game: solved from its last position, under its variation\n"
    "  --moves          after the verdict, one move a line: FROM TO CARD, with piles 0..3\n"
    "                   the left columns, 4..7 the right ones, 8..11 the foundations\n"
    "  --max-states N   give up (undecided) once the searches stored N states in all\n"
    "  --max-seconds S  give up (undecided) after S seconds (with --table, 600 a deal)\n"
    "  --max-memory M   give up (undecided) before the search holds more than M bytes\n"
    "                   (suffix K, M or G; half the memory available by default)\n"
    "  --max-disk D     give up (undecided) before the walk on disk keeps more than D\n"
    "                   bytes in the temporary directory (suffix K, M or G; three\n"
    "                   quarters of its free space by default, leaving at least 4G\n"
    "                   free, or half of it on a small disk)\n"
    "  --threads T      processors for the widest searches of a deal (all of them, or\n"
    "                   for a table those of --jobs)\n"
    "  --table          every seed from --first (0) to --last (65535), one line a seed;\n"
    "                   the limits hold for each deal, the memory for all jobs together\n"
    "  --jobs J         with --table, deals at a time (all processors)\n"
    "  --stats          with --table, each line also gives states, seconds and table bytes\n"
    "  --again TABLE    with --table, the output of an earlier --table run: the seeds it\n"
    "                   decided keep its lines, those it left undecided are solved again\n"
    "                   under these limits (its rule, take-back and --stats hold)\n"
    "  --merge SHARD... the outputs of --table runs over parts of a range, printed as one\n"
    "                   run over the whole range prints them\n"
    "  --help           this text\n"
    "\n"
    "Exit status: 0 winnable, 1 not winnable, 2 a limit was reached, 3 bad input or\n"
    "an answer that could not be written, 4 a winning line that failed the rules (a\n"
    "fault of this program).\n";

// What the command line gave, before any default is filled in. In the whole numbers that start at
// -1, that value means "not given", since 0 is a real seed, rule or end of a range. The limits use
// 0 for it instead, as their smallest accepted value is above 0. CheckTogether, OptionsOf and Run
// tell a given option from an omitted one by these marks alone.
struct Arguments {
    bool help = false;
    bool table = false;
    bool moves = false;
    bool stats = false;
    bool movable = false;
    bool merge = false;
    std::string again;
    long long seed = -1;
    long long rule = -1;
    long long first = -1;
    long long last = -1;
    long long jobs = -1;
    long long threads = -1;
    long long maxStates = 0;
    double maxSeconds = 0;
    std::size_t maxBytes = 0;  // 0: the default share of the memory available
    std::size_t maxDisk = 0;   // 0: the default share of the free disk
    std::vector<std::string> files;
};

// Gives the status back so that a caller can report and leave in one return statement.
int BadInput(const std::string& why) {
    std::fprintf(stderr, "tollvane-solve: %s\n", why.c_str());
    return EXIT_BAD_INPUT;
}

// Reads a decimal number from low to high, both included; value changes only on success. low must
// not be negative, because the comparison is made unsigned.
bool ParseWhole(const char* text, long long low, long long high, long long& value) {
    // text is null when the option was the last word. The first character must be a digit because
    // strtoull would skip spaces and accept a sign, turning "-1" into a huge number.
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    // strtoull reports overflow through errno and never clears it, so an old error would otherwise
    // look like a failure here. The test of *end then refuses trailing text, as in "12x".
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < static_cast<unsigned long long>(low) ||
        v > static_cast<unsigned long long>(high)) {
        return false;
    }
    value = static_cast<long long>(v);
    return true;
}

// Unlike ParseWhole this may write value even when it fails; Parse gives up at once then, so the
// number is not used.
bool ParseSeconds(const char* text, double& value) {
    if (text == nullptr || *text == '\0' || *text == '-') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    // strtod also reads "nan" and "inf": the first fails value > 0 and the second fails the upper
    // bound. A negative number behind a leading space is caught by value > 0 too.
    return errno == 0 && *end == '\0' && value > 0 && value < 1e9;
}

// Declared ahead for Parse, which calls it once every word is read, so the order of the options on
// the command line does not matter.
std::string CheckTogether(const Arguments& a, int argc);

// Empty when the arguments make sense, else why not.
std::string Parse(int argc, char** argv, Arguments& a) {
    struct Number {
        const char* name;
        long long* value;
        long long low, high;
    };
    // Each row ties an option to the field it fills, so ParseWhole writes straight into a. A new
    // whole-number option needs only a row here, besides its field and its help text.
    const Number numbers[] = {
        {"--seed", &a.seed, 0, 65535},       {"--rule", &a.rule, 0, 2},
        {"--first", &a.first, 0, 65535},     {"--last", &a.last, 0, 65535},
        {"--jobs", &a.jobs, 1, 1024},        {"--max-states", &a.maxStates, 1, 1LL << 40},
        {"--threads", &a.threads, 1, 1024},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only a look ahead: the next word counts as a value when an option claims it, and that
        // branch then steps i over it. Without the step the value would be read again as a file or
        // an option.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool known = false;
        for (const Number& n : numbers) {
            if (arg == n.name) {
                if (!ParseWhole(value, n.low, n.high, *n.value)) {
                    return arg + " wants a number from " + std::to_string(n.low) + " to " +
                           std::to_string(n.high);
                }
                ++i;
                known = true;
            }
        }
        // A continue inside the loop over numbers would only go on with that loop, so the flag
        // carries the news out to this one.
        if (known) {
            continue;
        }
        if (arg == "--max-seconds") {
            if (!ParseSeconds(value, a.maxSeconds)) {
                return "--max-seconds wants a number of seconds above 0";
            }
            ++i;
        } else if (arg == "--max-memory") {
            if (!ParseSize(value, a.maxBytes)) {
                return "--max-memory wants a size above 0: bytes, or a number with K, M or G";
            }
            ++i;
        } else if (arg == "--max-disk") {
            if (!ParseSize(value, a.maxDisk)) {
                return "--max-disk wants a size above 0: bytes, or a number with K, M or G";
            }
            ++i;
        } else if (arg == "--again") {
            if (value == nullptr) {
                return "--again wants the file of an earlier --table run";
            }
            a.again = value;
            ++i;
        } else if (arg == "--merge") {
            // Takes no value of its own: the shard names that follow are gathered as files by the
            // last branch.
            a.merge = true;
        } else if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--table") {
            a.table = true;
        } else if (arg == "--moves") {
            a.moves = true;
        } else if (arg == "--stats") {
            a.stats = true;
        } else if (arg == "--movable") {
            // The size test lets a lone "-" through as a file name.
            a.movable = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg + " (see --help)";
        } else {
            a.files.push_back(arg);
        }
    }
    // With --help the options need not go together, so "--table --help" still prints the text. A
    // malformed or unknown option has already returned its error above, help or not.
    return a.help ? "" : CheckTogether(a, argc);
}

// Empty when the options read go together, else why not.
std::string CheckTogether(const Arguments& a, int argc) {
    if (a.merge) {
        // Counts words instead of testing each option: all words after the program's name must be
        // the files plus --merge itself. "--merge a b" has 3 words and 2 files, so it passes;
        // adding --stats makes 4 words against 2 files and is refused, as is a second --merge.
        if (argc - 1 != static_cast<int>(a.files.size()) + 1 || a.files.empty()) {
            return "--merge takes the shards' files and nothing else";
        }
        return "";
    }
    if (a.files.size() > 1) {
        return "one saved game at a time";
    }
    const bool hasFile = !a.files.empty();
    if (a.table) {
        if (hasFile || a.seed >= 0 || a.moves) {
            return "--table goes with --rule and a range, not with a seed, a file or --moves";
        }
        // Must come before the test for a missing rule, which --again makes legitimate.
        if (!a.again.empty() && (a.rule >= 0 || a.movable)) {
            return "--again brings its table's rule and take-back: no --rule or --movable";
        }
        if (a.rule < 0 && a.again.empty()) {
            return "--table needs --rule";
        }
        // The defaults are filled in only to compare the ends. With --again the true ends depend
        // on the earlier table, so Run checks the range once more after reading it.
        const long long first = a.first < 0 ? 0 : a.first;
        const long long last = a.last < 0 ? 65535 : a.last;
        if (first > last) {
            return "--first is after --last";
        }
        return "";
    }
    // From here on a single game is solved, so options that only a table reads are refused rather
    // than silently ignored.
    if (a.first >= 0 || a.last >= 0 || a.jobs >= 0 || a.stats || !a.again.empty()) {
        return "--first, --last, --jobs, --stats and --again go with --table";
    }
    if (hasFile) {
        if (a.seed >= 0 || a.rule >= 0 || a.movable) {
            return "a saved game brings its own deal and variation: no --seed, --rule or --movable";
        }
        return "";
    }
    if (a.seed < 0 || a.rule < 0) {
        return "give --seed and --rule, or a saved game (see --help)";
    }
    return "";
}

// hardware_concurrency may return 0 when the number is not known; at least one processor is then
// assumed.
unsigned Processors() { return std::max(1u, std::thread::hardware_concurrency()); }

// Deals at a time for a table: as asked, else one a processor.
unsigned JobsOf(const Arguments& a) { return a.jobs > 0 ? static_cast<unsigned>(a.jobs) : Processors(); }

// The processors of a deal's widest searches: as asked, else all of them for one deal and
// those of the table's jobs for a table.
unsigned ThreadsOf(const Arguments& a) {
    if (a.threads > 0) {
        return static_cast<unsigned>(a.threads);
    }
    // With "--table --jobs 4" and no --threads this gives 4, so the deals share no more processors
    // than there are jobs.
    return a.table ? JobsOf(a) : Processors();
}

// Turns the arguments into the solver's limits. The take-back set here comes from --movable alone:
// SolveOne replaces it with its own parameter, and Run with the earlier table's value under
// --again.
SolveOptions OptionsOf(const Arguments& a) {
    SolveOptions options;
    options.movable = a.movable;
    options.maxStates = static_cast<std::uint64_t>(a.maxStates);
    // Without --max-seconds a table's deal gets TABLE_SECONDS, while a single game passes on 0.
    options.maxSeconds = a.maxSeconds > 0 ? a.maxSeconds : a.table ? TABLE_SECONDS : 0;
    options.maxBytes = a.maxBytes != 0 ? a.maxBytes : DefaultMemoryLimit();
    // A 0 goes on as it is, whereas the memory default is settled on the line above.
    options.maxDisk = a.maxDisk;
    return options;
}

// Solves one game, prints the verdict and returns the matching exit status. A win is announced
// only after its line has been replayed on the real position, so nothing is printed to stdout when
// that replay fails.
int SolveOne(const Position& start, bool movable, const Arguments& a) {
    SolveOptions options = OptionsOf(a);
    options.movable = movable;
    Solver solver;
    const SolveResult result = SolveEscalating(solver, start, options, ThreadsOf(a));
    if (result.verdict == Verdict::NOT_WINNABLE) {
        std::printf("not winnable\n");
        return EXIT_NOT_WINNABLE;
    }
    if (result.verdict == Verdict::UNDECIDED) {
        std::printf("undecided: %s after %llu state%s\n",
                    StopText(result.limit), static_cast<unsigned long long>(result.states),
                    result.states == 1 ? "" : "s");
        return EXIT_UNDECIDED;
    }
    // The line a player is shown is shortened first. The table counts the moves of the line
    // as found: shortening one of a hundred moves takes about as long as most deals' solve.
    // The game's own rules have the last word on the line.
    // Memory that runs out while it shortens leaves the line as found: a win is never lost.
    const std::vector<BoardMove>* line = &result.line;
    // Declared outside the try because line may point to it afterwards. The pointer moves only
    // once the shortened line is complete, so an exception leaves it on result.line.
    std::vector<BoardMove> shorter;
    try {
        shorter = ShortenedLine(start, result.line, options);
        line = &shorter;
    } catch (const std::bad_alloc&) {
    }
    // ReplayLine plays on the global position, so the start has to be put there first. IsGameWon
    // is asked only after the whole line has gone through, as the || stops at a refused move.
    position = start;
    std::vector<PileMove> moves;
    if (!ReplayLine(*line, movable, moves) || !IsGameWon()) {
        std::fprintf(stderr, "tollvane-solve: internal error: the winning line breaks the rules\n");
        return EXIT_INTERNAL;
    }
    // Counts the replayed moves, so the figure is the length after shortening and matches the
    // number of lines --moves prints.
    std::printf("winnable in %zu moves\n", moves.size());
    if (a.moves) {
        for (const PileMove& m : moves) {
            std::printf("%u %u %s\n", m.from, m.to, CardText(m.card).c_str());
        }
    }
    return EXIT_WINNABLE;
}

// Picks the one job the arguments ask for and returns its exit status. It relies on CheckTogether
// having refused mixtures, so the order of the tests matters only for help, which skips that check
// and must come first.
int Run(const Arguments& a) {
    if (a.help) {
        std::fputs(HELP, stdout);
        return EXIT_WINNABLE;
    }
    if (a.merge) {
        int status = EXIT_BAD_INPUT;
        std::string error;
        // The status MergeTables sets is used only when it succeeds; otherwise its error text is
        // reported as bad input.
        return MergeTables(a.files, status, error) ? status : BadInput(error);
    }
    if (a.table) {
        TableRun run;
        // Still -1 under --again, where no --rule is allowed; the rule of the earlier table
        // replaces it below, before RunTable sees it.
        run.rule = static_cast<int>(a.rule);
        run.first = static_cast<std::uint32_t>(a.first < 0 ? 0 : a.first);
        run.last = static_cast<std::uint32_t>(a.last < 0 ? 65535 : a.last);
        run.threads = ThreadsOf(a);
        run.jobs = JobsOf(a);
        run.stats = a.stats;
        run.options = OptionsOf(a);
        // Lives outside the if because run.again points to it until RunTable returns.
        TableFile before;
        if (!a.again.empty()) {
            std::string error;
            if (!ReadTableFile(a.again, before, error)) {
                return BadInput(error);
            }
            run.rule = before.rule;
            run.options.movable = before.movable;
            // An end given on the command line stays, an omitted one comes from the earlier table
            // instead of 0 or 65535. Over a table of 100..400, --first 200 alone gives 200..400.
            run.first = a.first < 0 ? before.first : run.first;
            run.last = a.last < 0 ? before.last : run.last;
            // The last test is needed besides the other two: over a table of 100..400, --first 500
            // alone gives 500..400, which passes both of them.
            if (run.first < before.first || run.last > before.last || run.first > run.last) {
                return BadInput(a.again + ": seeds " + std::to_string(before.first) + ".." +
                                std::to_string(before.last) + " do not hold " +
                                std::to_string(run.first) + ".." + std::to_string(run.last));
            }
            if (a.stats && !before.HasStats()) {
                return BadInput(a.again + ": made without --stats, which this run keeps");
            }
            // The earlier table decides, even when --stats was not given, so the lines kept from
            // it and the new ones have the same columns.
            run.stats = before.HasStats();
            run.again = &before;
        }
        return RunTable(run);
    }
    if (!a.files.empty()) {
        Position start;
        Variation saved = 0;
        std::string error;
        if (!SavedPosition(a.files[0], start, saved, error)) {
            return BadInput(error);
        }
        // Take-back is one bit of the saved variation, so it is masked out rather than compared
        // with the whole value.
        return SolveOne(start, (saved & FOUNDATION_MOVABLE) != 0, a);
    }
    // Neither cast loses anything: Parse accepts seeds of 0..65535 and rules of 0..2 only, and
    // CheckTogether made sure that both were given.
    const Position start = DealtPosition(static_cast<std::uint16_t>(a.seed), static_cast<int>(a.rule));
    return SolveOne(start, a.movable, a);
}

}  // namespace

int main(int argc, char** argv) {
    // The search's tables grow in steps of many sizes. With the allocator's threshold for
    // mapping fixed, every large table is mapped alone and given back whole when freed, so
    // the memory limit counts what the process really holds (a moving threshold would keep
    // freed tables in the heap).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    int status = EXIT_INTERNAL;
    try {
        Arguments a;
        const std::string wrong = Parse(argc, argv, a);
        status = wrong.empty() ? Run(a) : BadInput(wrong);
    } catch (const std::bad_alloc&) {
        // Memory ran out outside the search (which stops at its limit by itself).
        std::printf("undecided: the memory limit was reached\n");
        // Goes on to the flush below instead of returning, so that this verdict too is checked for
        // having been written.
        status = EXIT_UNDECIDED;
    }
    // An answer that never reached its reader is no answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        // ferror also remembers a write that failed earlier, when the flush itself may succeed and
        // leave errno at 0; the message then falls back on EIO.
        const int error = errno;
        std::fprintf(stderr, "tollvane-solve: cannot write to standard output: %s\n",
                     std::strerror(error != 0 ? error : EIO));
        // Replaces whatever status the run had: a caller must not read "winnable" from the exit
        // code when the output was lost.
        return EXIT_BAD_INPUT;
    }
    return status;
}

// Writing and reading the table's lines.
#include "solver/batch/batch_lines.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// The word a table line gives for the limit that left a seed undecided.
const char* LimitWord(Stop why) {
    switch (why) {
    case Stop::STATES: return "states";
    case Stop::SECONDS: return "time";
    case Stop::BYTES: return "memory";
    case Stop::DISK_READ: return "disk-read";
    case Stop::DISK_WRITE: return "disk-write";
    case Stop::DISK_SPACE: return "disk-space";
    case Stop::NONE:
    case Stop::DONE: break;
    }
    // NONE and DONE both end up here and share this word.
    return "stopped";
}

// Reads a word back by trying LimitWord on each limit, so the two cannot drift apart. A new Stop
// value must be added to this list too. NONE is left out because it shares its word with DONE, so
// "stopped" reads back as DONE.
bool WordLimit(const std::string& word, Stop& why) {
    for (Stop s : {Stop::STATES, Stop::SECONDS, Stop::BYTES, Stop::DISK_READ, Stop::DISK_WRITE, Stop::DISK_SPACE,
                   Stop::DONE}) {
        if (word == LimitWord(s)) {
            why = s;
            return true;
        }
    }
    return false;
}

bool Whole(const std::string& text, std::uint64_t high, std::uint64_t& value) {
    // Digits only: stoull by itself would also take a leading blank or minus sign. Leading zeros
    // pass, so "007" gives 7.
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    value = std::stoull(text);
    return value <= high;
}

}  // namespace

// The move count is printed only for a won seed and the limit only for an undecided one; seed 12
// won in 85 moves gives "12 winnable 85".
std::string FormatLine(const TableLine& line) {
    std::string text = std::to_string(line.seed);
    switch (line.verdict) {
    case Verdict::WINNABLE:
        text += " winnable " + std::to_string(line.moves);
        break;
    case Verdict::NOT_WINNABLE:
        text += " not-winnable";
        break;
    case Verdict::UNDECIDED:
        text += std::string(" undecided ") + LimitWord(line.limit);
        break;
    }
    if (!line.stats.empty()) {
        text += " " + line.stats;
    }
    return text + "\n";
}

std::string FormatStats(std::uint64_t states, double seconds, std::size_t bytes) {
    char text[80];
    // ParseLine prints the figures again through this format and compares, so a change here makes
    // tables written earlier unreadable.
    std::snprintf(text, sizeof text, "%llu %.6f %zu", static_cast<unsigned long long>(states),
                  seconds, bytes);
    return text;
}

std::string AddedStats(const std::string& earlier, std::uint64_t states, double seconds,
                       std::size_t bytes) {
    unsigned long long s = 0;
    double t = 0;
    std::size_t b = 0;
    // An earlier text without three figures, such as the empty one of a run without --stats, adds
    // nothing. Otherwise "100 1.500000 4096" with 50 states, 0.5 seconds and 2048 bytes gives "150
    // 2.000000 4096".
    if (std::sscanf(earlier.c_str(), "%llu %lf %zu", &s, &t, &b) == 3) {
        states += s;
        seconds += t;
        bytes = std::max(bytes, b);
    }
    return FormatStats(states, seconds, bytes);
}

// Words are split at white space of any length, so a doubled blank passes here; ReadTableFile
// refuses it when it compares the line with FormatLine's. On false, line may already be partly
// overwritten.
bool ParseLine(const std::string& text, TableLine& line) {
    std::istringstream in(text);
    std::string seed, verdict;
    in >> seed >> verdict;
    std::uint64_t value = 0;
    if (!Whole(seed, 65535, value)) {
        return false;
    }
    line = TableLine{};
    line.seed = static_cast<std::uint32_t>(value);
    std::string word;
    if (verdict == "winnable") {
        in >> word;
        // The bound keeps the count within 32 bits, so the cast below loses nothing.
        if (!Whole(word, 0xFFFFFFFFu, value)) {
            return false;
        }
        line.verdict = Verdict::WINNABLE;
        line.moves = static_cast<std::uint32_t>(value);
    } else if (verdict == "not-winnable") {
        line.verdict = Verdict::NOT_WINNABLE;
    } else if (verdict == "undecided") {
        in >> word;
        line.verdict = Verdict::UNDECIDED;
        if (!WordLimit(word, line.limit)) {
            return false;
        }
    } else {
        return false;
    }
    // Words that are absent stay empty; the fourth is there only to catch surplus text.
    std::string states, seconds, bytes, more;
    in >> states >> seconds >> bytes >> more;
    if (states.empty()) {
        return true;
    }
    std::uint64_t s = 0, b = 0;
    char* end = nullptr;
    const double t = std::strtod(seconds.c_str(), &end);
    // Empty seconds need their own test, since strtod stops at once on the closing zero and *end
    // would look right.
    if (!more.empty() || !Whole(states, ~std::uint64_t{0} >> 1, s) || seconds.empty() ||
        *end != '\0' || !Whole(bytes, ~std::uint64_t{0} >> 1, b)) {
        return false;
    }
    // Printing the figures again shows whether they had the printed form: "1.5" comes back as
    // "1.500000" and the line is refused.
    line.stats = FormatStats(s, t, static_cast<std::size_t>(b));
    // Kept exactly as read: only a line in the form a run prints is taken.
    return line.stats == states + " " + seconds + " " + bytes;
}

void TableTally::Add(const TableLine& line) {
    winnable_ += line.verdict == Verdict::WINNABLE;
    lost_ += line.verdict == Verdict::NOT_WINNABLE;
    undecided_ += line.verdict == Verdict::UNDECIDED;
    // Only won seeds count toward the longest line, which stays 0 when there are none.
    if (line.verdict == Verdict::WINNABLE) {
        longest_ = std::max(longest_, line.moves);
    }
}

std::string TableTally::Summary(int rule, bool movable, std::uint32_t first,
                                std::uint32_t last) const {
    char text[256];
    // ReadTableFile scans the start of this text with a format of its own, so a change of wording
    // must be made in both.
    std::snprintf(text, sizeof text,
                  "summary: rule %d, take-back %s, seeds %u..%u: %u winnable, %u not winnable, "
                  "%u undecided, longest winning line %u moves\n",
                  rule, movable ? "on" : "off", first, last, winnable_, lost_, undecided_,
                  longest_);
    return text;
}

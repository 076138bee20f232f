// Merging shards of the table: each checked against its own summary, then joined in seed order.
#include "solver/table_merge.h"

#include "solver/table_lines.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// One input file as ReadShard takes it in: what its summary line states, and its seed lines. Once
// accepted, the lines run from first to last without a hole, so there is at least one.
struct Shard {
    std::string file;
    int rule = 0;
    bool movable = false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::vector<TableLine> lines;
};

bool ReadShard(const std::string& file, Shard& shard, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    shard.file = file;
    std::vector<std::string> texts;
    for (std::string text; std::getline(in, text);) {
        // getline drops the newline; it is put back so that a text can be compared whole with what
        // FormatLine and Summary build.
        texts.push_back(text + "\n");
    }
    char takeBack[4] = {};
    unsigned first = 0, last = 0;
    // The width of 3 leaves room in takeBack for the closing null. What follows the colon is not
    // parsed here but settled by the comparison with the tally's summary below.
    if (texts.empty() || std::sscanf(texts.back().c_str(), "summary: rule %d, take-back %3[onf], seeds %u..%u:",
                                     &shard.rule, takeBack, &first, &last) != 4 ||
        first > last || last > 65535) {
        error = file + ": not the whole output of a --table run (no summary line at its end)";
        return false;
    }
    shard.movable = std::string(takeBack) == "on";
    shard.first = first;
    shard.last = last;
    TableTally tally;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        TableLine line;
        if (!ParseLine(texts[i], line) || FormatLine(line) != texts[i]) {
            error = file + ": line " + std::to_string(i + 1) + " is not a line of the table";
            return false;
        }
        // Seeds must follow one by one: in a shard that starts at 100, the third line (i = 2) must
        // be seed 102, so a missing, repeated or swapped line is caught where it stands.
        if (line.seed != first + i || line.seed > last) {
            error = file + ": line " + std::to_string(i + 1) + " is not seed " + std::to_string(first + i);
            return false;
        }
        tally.Add(line);
        shard.lines.push_back(line);
    }
    // The summary must be the one its lines make: a shard cut short or edited is refused.
    if (shard.lines.size() != last - first + 1 ||
        tally.Summary(shard.rule, shard.movable, first, last) != texts.back()) {
        error = file + ": its lines do not make its summary";
        return false;
    }
    return true;
}

}  // namespace

bool MergeTables(const std::vector<std::string>& files, int& status, std::string& error) {
    std::vector<Shard> shards(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!ReadShard(files[i], shards[i], error)) {
            return false;
        }
    }
    std::sort(shards.begin(), shards.end(),
              [](const Shard& a, const Shard& b) { return a.first < b.first; });
    // The first line of the lowest shard decides whether statistics are expected on all the
    // others.
    const bool stats = !shards[0].lines[0].stats.empty();
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const Shard& s = shards[i];
        if (s.rule != shards[0].rule || s.movable != shards[0].movable) {
            error = s.file + ": another rule or take-back than " + shards[0].file;
            return false;
        }
        // Sorted by first seed, neighbours must touch: after 0..99 a shard from 100 fits, one from
        // 90 overlaps and one from 120 leaves a gap. The same file given twice overlaps itself.
        if (i > 0 && s.first != shards[i - 1].last + 1) {
            error = s.file + ": seeds " + std::to_string(s.first) + ".." + std::to_string(s.last) +
                    (s.first <= shards[i - 1].last ? " overlap " : " leave a gap after ") +
                    shards[i - 1].file;
            return false;
        }
        for (const TableLine& line : s.lines) {
            if (line.stats.empty() == stats) {
                error = s.file + ": made with --stats and without it mixed";
                return false;
            }
        }
    }
    TableTally tally;
    // Printing starts only after the last check, so a refused merge puts no lines on stdout. The
    // total is counted afresh from the lines, not added up from the summaries.
    for (const Shard& s : shards) {
        for (const TableLine& line : s.lines) {
            std::fputs(FormatLine(line).c_str(), stdout);
            tally.Add(line);
        }
    }
    std::fputs(tally.Summary(shards[0].rule, shards[0].movable, shards.front().first,
                             shards.back().last)
                   .c_str(),
               stdout);
    status = tally.Undecided() == 0 ? 0 : 2;
    return true;
}

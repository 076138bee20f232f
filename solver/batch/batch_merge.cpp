// Merging shards of the table: each checked against its own summary, then joined in seed order.
#include "solver/batch/batch_merge.h"

#include "solver/batch/batch_file.h"

#include <algorithm>
#include <cstdio>

// Reads and checks every shard, sorts them by first seed and compares each with the first and with
// the one before it. Printing starts only after all of that, so a refused set puts nothing on
// stdout. The summary is counted afresh from all the lines, not added up from the shards' own. The
// list must name at least one file, since shards[0] sets the rule, take-back and figures for the
// rest.
bool MergeTables(const std::vector<std::string>& files, int& status, std::string& error) {
    std::vector<TableFile> shards(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!ReadTableFile(files[i], shards[i], error)) {
            return false;
        }
    }
    std::sort(shards.begin(), shards.end(),
              [](const TableFile& a, const TableFile& b) { return a.first < b.first; });
    const bool stats = shards[0].HasStats();
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const TableFile& s = shards[i];
        if (s.rule != shards[0].rule || s.movable != shards[0].movable) {
            error = s.name + ": another rule or take-back than " + shards[0].name;
            return false;
        }
        // After a shard ending at 99 the next must start at 100: 90 is reported as an overlap, 120
        // as a gap.
        if (i > 0 && s.first != shards[i - 1].last + 1) {
            error = s.name + ": seeds " + std::to_string(s.first) + ".." + std::to_string(s.last) +
                    (s.first <= shards[i - 1].last ? " overlap " : " leave a gap after ") +
                    shards[i - 1].name;
            return false;
        }
        if (s.HasStats() != stats) {
            error = s.name + ": made with --stats and without it mixed";
            return false;
        }
    }
    TableTally tally;
    for (const TableFile& s : shards) {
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

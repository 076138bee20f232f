// Reading a table back: each line parsed and printed again to the same bytes, the summary
// made again from the lines.
#include "solver/batch/batch_file.h"

#include <cstdio>
#include <fstream>

// Reads the whole file before judging it, because the rule, the take-back and the seed range stand
// only in its last line. Each line above that is parsed, printed again and compared byte for byte,
// then counted in a tally that must print the same summary. On false, error says why and table may
// be left partly filled.
bool ReadTableFile(const std::string& name, TableFile& table, std::string& error) {
    std::ifstream in(name);
    if (!in) {
        error = name + ": cannot be read";
        return false;
    }
    table = TableFile{};
    table.name = name;
    std::vector<std::string> texts;
    for (std::string text; std::getline(in, text);) {
        // getline drops the newline; it is put back because FormatLine and Summary end their text
        // with one.
        texts.push_back(text + "\n");
    }
    char takeBack[4] = {};
    unsigned first = 0, last = 0;
    // Only the head of the summary is read here; its counts are checked at the end, by comparing
    // the whole text.
    if (texts.empty() || std::sscanf(texts.back().c_str(), "summary: rule %d, take-back %3[onf], seeds %u..%u:",
                                     &table.rule, takeBack, &first, &last) != 4 ||
        first > last || last > 65535) {
        error = name + ": not the whole output of a --table run (no summary line at its end)";
        return false;
    }
    table.movable = std::string(takeBack) == "on";
    table.first = first;
    table.last = last;
    TableTally tally;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        TableLine line;
        if (!ParseLine(texts[i], line) || FormatLine(line) != texts[i]) {
            error = name + ": line " + std::to_string(i + 1) + " is not a line of the table";
            return false;
        }
        // Line i must carry seed first + i: in a table from 100, the third line is seed 102. The
        // second test stops at a line beyond the range.
        if (line.seed != first + i || line.seed > last) {
            error = name + ": line " + std::to_string(i + 1) + " is not seed " + std::to_string(first + i);
            return false;
        }
        if (!table.lines.empty() && line.stats.empty() != table.lines[0].stats.empty()) {
            error = name + ": made with --stats and without it mixed";
            return false;
        }
        tally.Add(line);
        table.lines.push_back(line);
    }
    // The summary must be the one its lines make: a table cut short or edited is refused.
    if (table.lines.size() != last - first + 1 ||
        tally.Summary(table.rule, table.movable, first, last) != texts.back()) {
        error = name + ": its lines do not make its summary";
        return false;
    }
    return true;
}

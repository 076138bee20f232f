// The output of a --table run read back: its rule, range and lines, checked against its own
// summary, for the merge of shards and for a run that tries its undecided seeds again.
#pragma once

#include "solver/batch/batch_lines.h"

#include <cstdint>
#include <string>
#include <vector>

struct TableFile {
    std::string name;
    int rule = 0;
    bool movable = false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::vector<TableLine> lines;  // one a seed, from first to last
    bool HasStats() const { return !lines.empty() && !lines[0].stats.empty(); }
};

// False, with why, unless the file is the whole output of one run: every line one a run
// prints, in seed order, all with figures or none, and the summary the lines make last.
bool ReadTableFile(const std::string& name, TableFile& table, std::string& error);

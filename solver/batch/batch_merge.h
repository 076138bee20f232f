// The table in shards: the outputs of `--table` runs over parts of a range, merged into the
// text one run over the whole range prints.
#pragma once

#include <string>
#include <vector>

// Reads the shards' outputs, in any order; they must be whole runs (a summary line last)
// of one rule, with or without take-back alike, whose ranges meet without a gap or an
// overlap. Prints the merged table to stdout and returns what one run would (0 every seed
// decided, 2 some undecided); false, with why, when the shards do not fit together.
bool MergeTables(const std::vector<std::string>& files, int& status, std::string& error);

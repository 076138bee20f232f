// The table's text: one line a seed and the summary line, written by a run and read back by
// the merge of shards, so that both make the same bytes.
#pragma once

#include "solver/limits/budget.h"
#include "solver/search/search.h"

#include <cstdint>
#include <string>

struct TableLine {
    std::uint32_t seed = 0;
    Verdict verdict = Verdict::UNDECIDED;
    Stop limit = Stop::NONE;  // the limit that left it undecided
    std::uint32_t moves = 0;  // of the winning line
    // With --stats: states stored, processor seconds and bytes held; kept as the text that
    // was printed, so that a merge copies it exactly.
    std::string stats;
};

// "SEED winnable M", "SEED not-winnable" or "SEED undecided LIMIT" (states, time, memory,
// disk-read, disk-write), then the figures when there are any, and a newline.
std::string FormatLine(const TableLine& line);
// The figures of --stats as a line carries them.
std::string FormatStats(std::uint64_t states, double seconds, std::size_t bytes);
// The figures of a line that has them, added to what a later search of the same seed spent:
// states and seconds add up, bytes are the larger.
std::string AddedStats(const std::string& earlier, std::uint64_t states, double seconds,
                       std::size_t bytes);
// False when the text is not a line FormatLine makes.
bool ParseLine(const std::string& text, TableLine& line);

// The counts of the summary line, seed line by seed line.
class TableTally {
public:
    void Add(const TableLine& line);
    std::uint32_t Undecided() const { return undecided_; }
    // "summary: rule R, take-back on|off, seeds A..B: ..." and a newline.
    std::string Summary(int rule, bool movable, std::uint32_t first, std::uint32_t last) const;

private:
    std::uint32_t winnable_ = 0;
    std::uint32_t lost_ = 0;
    std::uint32_t undecided_ = 0;
    std::uint32_t longest_ = 0;
};

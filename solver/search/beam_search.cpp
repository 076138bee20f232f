// The quick look for a win: a beam search over a score of how near a position
// looks to the win, remembering only the hashes of the positions it kept.
//
// It never proves anything: it keeps a few positions of each level and drops the rest, and
// two positions whose hashes agree count as one. A line it finds is a line of legal moves all
// the same (each was generated from the board it was played on), and the caller replays it
// through the game's rules before it counts.
#include "solver/search/beam_search.h"

#include "solver/state/safe_cards.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint32_t NO_NODE = 0xFFFFFFFFu;

// The hashes of the positions already kept: open addressing, 0 for an empty slot.
class SeenSet {
public:
    SeenSet() : slots_(std::size_t{1} << 12, 0) {}
    // False when the hash was there already.
    bool Insert(std::uint64_t hash) {
        hash |= 1;
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            if (slots_[at] == hash) {
                return false;
            }
            if (slots_[at] == 0) {
                slots_[at] = hash;
                ++count_;
                return true;
            }
        }
    }
    // The bytes it holds, and the most while `more` hashes go in.
    std::size_t PeakBytes(std::size_t more) const {
        const std::size_t held = slots_.size() * sizeof(std::uint64_t);
        return (count_ + more) * 2 > slots_.size() ? 3 * held : held;
    }
    bool Contains(std::uint64_t hash) const {
        hash |= 1;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
            if (slots_[at] == hash) {
                return true;
            }
        }
        return false;
    }

private:
    void Grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        count_ = 0;
        for (std::uint64_t h : old) {
            if (h != 0) {
                Insert(h);
            }
        }
    }
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

// Every legal move but taking a card back, and but moving a column's only card to an empty
// column (it gains nothing); one empty column stands for all.
int Generate(const Board& board, BoardMove* moves) {
    int count = 0;
    int firstEmpty = -1;
    for (int c = 0; c < board.columnCount && firstEmpty < 0; ++c) {
        if (board.lengths[c] == 0) {
            firstEmpty = c;
        }
    }
    for (int from = 0; from < board.columnCount; ++from) {
        const Card card = TopOf(board, from);
        if (card == NO_CARD) {
            continue;
        }
        const auto add = [&](int to) {
            moves[count++] = BoardMove{card, static_cast<std::uint8_t>(from),
                                       static_cast<std::uint8_t>(to), NO_PLACE};
        };
        if (RankOf(card) == board.levels[SuitOf(card)]) {
            add(FOUNDATION_SIDE);
        }
        for (int to = 0; to < board.columnCount; ++to) {
            const Card top = TopOf(board, to);
            if (to != from && top != NO_CARD && RankOf(top) == RankOf(card) + 1) {
                add(to);
            }
        }
        if (firstEmpty >= 0 && board.lengths[from] > 1) {
            add(firstEmpty);
        }
    }
    return count;
}

int Score(const Board& board, const Weights& w) { return Weigh(Measure(board), w); }

// How a kept position was reached: from which kept position, by which move.
struct Step {
    std::uint32_t parent;
    BoardMove move;
};

// The line to a kept position followed by one last move, safe cards played after each.
std::vector<BoardMove> LineTo(const Board& start, const std::vector<Step>& steps, std::uint32_t node,
                              const BoardMove& last) {
    std::vector<BoardMove> chosen{last};
    for (std::uint32_t n = node; steps[n].parent != NO_NODE; n = steps[n].parent) {
        chosen.push_back(steps[n].move);
    }
    std::reverse(chosen.begin(), chosen.end());
    Board board = start;
    std::vector<BoardMove> line;
    PlaySafeCards(board, &line);
    for (const BoardMove& move : chosen) {
        ApplyMove(board, move);
        line.push_back(move);
        PlaySafeCards(board, &line);
    }
    return line;
}

// A look's spending: an expansion done, with the most bytes the look may hold before the next
// one is done; false when the look must stop.
class Look {
public:
    explicit Look(Budget& budget) : budget_(budget), holding_(budget) {}
    bool Expanded(std::size_t peakBytes) {
        if (!budget_.Spend(1) || !holding_.Hold(peakBytes)) {
            return false;  // refused: the look stops before it grows
        }
        most_ = std::max(most_, peakBytes);
        return true;
    }
    Budget& budget() { return budget_; }
    std::size_t MostHeld() const { return most_; }

private:
    Budget& budget_;
    Budget::Holding holding_;
    std::size_t most_ = 0;
};

struct Candidate {
    int score;
    std::uint64_t hash;
    std::uint32_t parent;  // the index of its parent in the level
    BoardMove move;
};

bool Beam(const Board& start, const Board& root, int width, const Weights& weights,
          int perParent, Look& look, FinderResult& result) {
    SeenSet seen;
    std::vector<Step> steps{Step{NO_NODE, {}}};
    std::vector<Board> level{root};
    std::vector<std::uint32_t> levelNodes{0};
    seen.Insert(HashOfKey(root.key));
    std::vector<Candidate> candidates;
    BoardMove moves[MAX_BOARD_MOVES];
    while (!level.empty()) {
        candidates.clear();
        for (std::uint32_t i = 0; i < level.size(); ++i) {
            const int count = Generate(level[i], moves);
            for (int m = 0; m < count; ++m) {
                Board child = level[i];
                ApplyMove(child, moves[m]);
                PlaySafeCards(child, nullptr);
                if (IsWon(child)) {
                    result.line = LineTo(start, steps, levelNodes[i], moves[m]);
                    return true;
                }
                const std::uint64_t hash = HashOfKey(child.key);
                if (!seen.Contains(hash)) {
                    candidates.push_back(Candidate{Score(child, weights), hash, i, moves[m]});
                }
            }
            // What the look holds, and will hold while it picks the next level of at most
            // `width` positions.
            const std::size_t peak =
                PeakBytesOf(level, 0) + PeakBytesOf(levelNodes, 0) + PeakBytesOf(candidates, MAX_BOARD_MOVES) +
                PeakBytesOf(steps, static_cast<std::size_t>(width)) + seen.PeakBytes(static_cast<std::size_t>(width)) +
                static_cast<std::size_t>(width) * (sizeof(Board) + sizeof(std::uint32_t)) +
                level.size() * sizeof(int) + candidates.size() / 8;
            if (!look.Expanded(peak)) {
                return false;
            }
        }
        // The best first; equals in the order of their hashes, which is fixed but unbiased.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.score != b.score ? a.score < b.score : a.hash < b.hash;
        });
        const std::size_t kept = std::min(candidates.size(), static_cast<std::size_t>(width));
        std::vector<Board> next;
        std::vector<std::uint32_t> nextNodes;
        next.reserve(kept);
        nextNodes.reserve(kept);
        const auto keep = [&](const Candidate& c) {
            Board child = level[c.parent];
            ApplyMove(child, c.move);
            PlaySafeCards(child, nullptr);
            next.push_back(child);
            nextNodes.push_back(static_cast<std::uint32_t>(steps.size()));
            steps.push_back(Step{levelNodes[c.parent], c.move});
        };
        // The best of each parent first, up to the cap; then the rest, best first, to fill
        // the width.
        std::vector<int> taken(level.size(), 0);
        std::vector<bool> passed(candidates.size(), false);
        for (std::size_t k = 0; k < candidates.size() && static_cast<int>(next.size()) < width; ++k) {
            const Candidate& c = candidates[k];
            if (perParent > 0 && taken[c.parent] >= perParent) {
                passed[k] = true;
                continue;
            }
            if (seen.Insert(c.hash)) {
                ++taken[c.parent];
                keep(c);
            }
        }
        for (std::size_t k = 0; k < candidates.size() && static_cast<int>(next.size()) < width; ++k) {
            if (passed[k] && seen.Insert(candidates[k].hash)) {
                keep(candidates[k]);
            }
        }
        level.swap(next);
        levelNodes.swap(nextNodes);
    }
    return false;
}

}  // namespace

FinderResult FindWin(const Position& from, const FinderOptions& options) {
    Budget whole(BudgetLimits{});
    return FindWin(from, options, whole);
}

FinderResult FindWin(const Position& from, const FinderOptions& options, Budget& within) {
    FinderResult result;
    Board start;
    if (!BoardFromPosition(from, RANK_COUNT, COLUMN_COUNT, true, true, start)) {
        return result;
    }
    Board root = start;
    PlaySafeCards(root, nullptr);
    if (IsWon(root)) {
        result.won = true;
        PlaySafeCards(start, &result.line);
        return result;
    }
    // The positions it expands are its own count, not states stored.
    Budget budget(within, BudgetLimits{options.maxExpanded, options.maxSeconds, 0});
    try {
        for (std::size_t i = 0; i < options.runs.size(); ++i) {
            if (!budget.Check()) {
                break;
            }
            const FinderRun& run = options.runs[i];
            const int runsLeft = static_cast<int>(options.runs.size() - i);
            Budget share(budget, options.shareRuns ? budget.PartOfStatesLeft(runsLeft, options.runStates)
                                                   : Budget::NO_LIMIT);
            Look look(share);
            const bool won = Beam(start, root, run.width, run.weights, options.perParent, look, result);
            result.bytes = std::max(result.bytes, look.MostHeld());
            if (won) {
                result.won = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        budget.Halt(Stop::BYTES);
    }
    result.expanded = budget.States();
    result.limit = result.won ? Stop::NONE : budget.Reason();
    return result;
}

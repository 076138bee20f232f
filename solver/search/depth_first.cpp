// The depth-first search: one board played forward and taken back, the moves of each position
// tried from the one that leaves the best-looking position, every position entered once, as
// far as its table of hashes can tell.
//
// The plateau cut: a line that goes too many moves without reaching a position of lower
// weight is not followed further. It leaves positions out, so a pass that cut a line proves
// nothing; the passes widen the plateau until one wins or cuts nothing, and only that one
// may prove a loss. The cut is what keeps the lines short: a search that follows any move
// that looks no worse wanders for tens of thousands of moves among positions of one weight.
//
// Two positions whose hashes agree count as one, and once the table forgets a position may be
// entered twice, so running out of moves proves nothing; a line found is a line of legal moves
// all the same.
// A forgotten position may also be met again further down its own line: the positions of the
// current line are then kept in a set of their own, so that the search never walks in a
// circle.
#include "solver/search/depth_first.h"

#include "solver/search/heuristic.h"
#include "solver/state/safe_cards.h"
#include "solver/store/seen_table.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace {

constexpr int FIRST_PLATEAU = 4;

// The weighings of the orders, on the measures of heuristic.h: the first is the win finder's
// beam's own; the second counts the cards off the foundations, the blocking ones and the
// empty columns for more, the third the blocking and the disordered ones; the roaming one
// two for each empty column and one for each buried card, nothing else.
constexpr Weights WEIGHINGS[DEPTH_FIRST_ORDERS] = {
    {1, 3, 1, 2, 1, 0},
    {2, 2, 2, 1, 2, 0},
    {1, 1, 3, 3, 0, 0},
    {0, 0, 0, 0, 2, 1},
};

int ScoreOf(const Board& board, const Weights& weights) { return Weigh(Measure(board), weights); }

// Plays a move and the safe cards after it onto the line.
void Play(Board& board, const BoardMove& move, bool autoPlay, std::vector<BoardMove>& line) {
    ApplyMove(board, move);
    line.push_back(move);
    if (autoPlay) {
        PlaySafeCards(board, &line);
    }
}

// Takes the line back to its first `length` moves.
void TakeBackTo(Board& board, std::vector<BoardMove>& line, std::size_t length) {
    while (line.size() > length) {
        UndoMove(board, line.back());
        line.pop_back();
    }
}

class DepthFirst {
public:
    DepthFirst(const DepthFirstOptions& options, Budget& budget)
        : options_(options), weighing_(WEIGHINGS[std::clamp(options.order, 0, DEPTH_FIRST_ORDERS - 1)]),
          budget_(budget), holding_(budget), seen_(options.tableBytes, budget) {}

    // One pass under the options' plateau, within the budget.
    SolveResult Run(const Position& from) {
        SolveResult result;
        const SolveOptions& solve = options_.solve;
        const Reductions& r = solve.reductions;
        if (!BoardFromPosition(from, solve.ranks, solve.columns, r.sameColumns, r.samePlaces,
                               board_)) {
            result.verdict = Verdict::NOT_WINNABLE;
            return result;
        }
        if (r.autoPlay) {
            PlaySafeCards(board_, &line_);
        }
        bool won = IsWon(board_);
        bool stopped = false;
        try {
            if (!won) {
                seen_.Insert(HashOfKey(board_.key));
                stopped = Spent();
                if (!stopped) {
                    Enter(HashOfKey(board_.key), line_.size(), ScoreOf(board_, weighing_), 0);
                }
            }
            while (!won && !stopped && !frames_.empty()) {
                Frame& top = frames_.back();
                if (top.next == top.end) {
                    Leave();
                    continue;
                }
                const Scored next = waiting_[top.next++];
                const BoardMove move = next.move;
                const bool better = next.weight < top.best;
                const int best = better ? next.weight : top.best;
                const int flat = better ? 0 : top.flat + 1;
                if (options_.plateau > 0 && flat > options_.plateau) {
                    cut_ = true;
                    continue;
                }
                const std::size_t before = line_.size();
                Play(board_, move, r.autoPlay, line_);
                if (IsWon(board_)) {
                    won = true;
                    break;
                }
                const std::uint64_t hash = HashOfKey(board_.key);
                if (OnLine(hash) || !seen_.Insert(hash)) {
                    TakeBackTo(board_, line_, before);
                    continue;
                }
                if (Spent()) {
                    stopped = true;
                    break;
                }
                Enter(hash, before, best, flat);
            }
        } catch (const std::bad_alloc&) {
            // The machine gave no more memory before the budget's limit: the memory limit
            // all the same.
            budget_.Halt(Stop::BYTES);
            stopped = true;
        }
        result.states = entered_;
        result.bytes = seen_.Bytes() + OwnBytes();
        result.limit = stopped ? budget_.Reason() : Stop::NONE;
        if (won) {
            result.verdict = Verdict::WINNABLE;
            result.line = line_;
        }
        stopped_ = stopped;
        return result;
    }

private:
    // A position on the line, its moves not yet tried in waiting_[next, end), and the length
    // of the line before the move that reached it.
    struct Frame {
        std::uint32_t next;
        std::uint32_t end;
        std::size_t reachedAt;
        std::uint64_t hash;
        int best;  // the lowest weight of a position on the line up to here
        int flat;  // moves since the line last reached a lower weight
    };

    // Opens the board's position: its moves, most helpful first, those to positions already
    // seen left out.
    void Enter(std::uint64_t hash, std::size_t reachedAt, int best, int flat) {
        const SolveOptions& solve = options_.solve;
        BoardMove moves[MAX_BOARD_MOVES];
        const int count = GenerateMoves(board_, solve, moves);
        scored_.clear();
        const std::size_t length = line_.size();
        for (int m = 0; m < count; ++m) {
            Play(board_, moves[m], solve.reductions.autoPlay, line_);
            // A win goes first whatever its weight.
            const int weight = IsWon(board_) ? -1000000 : ScoreOf(board_, weighing_);
            const bool seen = seen_.Contains(HashOfKey(board_.key));
            TakeBackTo(board_, line_, length);
            if (!seen) {
                scored_.push_back({weight, moves[m]});
            }
        }
        std::stable_sort(scored_.begin(), scored_.end(),
                         [](const Scored& a, const Scored& b) { return a.weight < b.weight; });
        const auto begin = static_cast<std::uint32_t>(waiting_.size());
        waiting_.insert(waiting_.end(), scored_.begin(), scored_.end());
        frames_.push_back(Frame{begin, static_cast<std::uint32_t>(waiting_.size()), reachedAt, hash,
                                best, flat});
        if (tracking_) {
            onLine_.insert(hash);
        }
    }

    // Steps back past the position on top of the line: its moves in waiting are all tried,
    // and the move that reached it is taken back.
    void Leave() {
        const Frame top = frames_.back();
        frames_.pop_back();
        if (tracking_) {
            onLine_.erase(top.hash);
        }
        waiting_.resize(frames_.empty() ? 0 : frames_.back().end);
        TakeBackTo(board_, line_, top.reachedAt);
    }

    bool OnLine(std::uint64_t hash) {
        if (!tracking_ && seen_.Forgot()) {
            // From the first forgotten position on, the line's positions are watched apart.
            tracking_ = true;
            for (const Frame& f : frames_) {
                onLine_.insert(f.hash);
            }
        }
        return tracking_ && onLine_.count(hash) != 0;
    }

    // A position entered: true when the budget, or one above it, is spent or stopped, or
    // will not hold what the line and its moves in waiting may grow to before the next one
    // (the table holds its own bytes).
    bool Spent() {
        ++entered_;
        return !budget_.Spend(1) || !holding_.Hold(PeakBytesOf(waiting_, MAX_BOARD_MOVES) +
                                                   PeakBytesOf(frames_, 1) +
                                                   PeakBytesOf(line_, MAX_BOARD_MOVES) +
                                                   PeakBytesOf(scored_, MAX_BOARD_MOVES) +
                                                   (onLine_.size() + 1) * ON_LINE_BYTES);
    }

    // What the search holds besides its table.
    std::size_t OwnBytes() const {
        return waiting_.capacity() * sizeof(Scored) + frames_.capacity() * sizeof(Frame) +
               line_.capacity() * sizeof(BoardMove) + scored_.capacity() * sizeof(Scored) +
               onLine_.size() * ON_LINE_BYTES;
    }

    // A hash in the set of the line's positions, with its node and its share of the buckets.
    static constexpr std::size_t ON_LINE_BYTES = 32;

    struct Scored {
        int weight;
        BoardMove move;
    };

    const DepthFirstOptions& options_;
    const Weights& weighing_;
    Budget& budget_;
    Budget::Holding holding_;
    SeenTable seen_;
    Board board_;
    std::vector<BoardMove> line_;
    std::vector<Scored> waiting_;
    std::vector<Frame> frames_;
    std::vector<Scored> scored_;
    std::unordered_set<std::uint64_t> onLine_;
    bool tracking_ = false;
    bool cut_ = false;      // a line was cut at the plateau
    bool stopped_ = false;  // a limit ended the pass
    std::uint64_t entered_ = 0;  // positions entered, the first one too

public:
    bool Cut() const { return cut_; }
    bool Stopped() const { return stopped_; }
};

SolveResult Widen(const Position& from, const DepthFirstOptions& options, Budget& budget) {
    if (options.plateau != WIDENING_PLATEAU) {
        return DepthFirst(options, budget).Run(from);
    }
    // Passes that cut a line after 4, 8, 16 ... moves without a better weight, each from an
    // empty table and all within the one budget, until one wins, is stopped, or cuts nothing:
    // a wider plateau would walk no further.
    SolveResult total;
    DepthFirstOptions pass = options;
    for (pass.plateau = FIRST_PLATEAU;; pass.plateau *= 2) {
        DepthFirst search(pass, budget);
        SolveResult r = search.Run(from);
        total.states += r.states;
        total.bytes = std::max(total.bytes, r.bytes);
        if (r.verdict != Verdict::UNDECIDED || search.Stopped() || !search.Cut()) {
            total.verdict = r.verdict;
            total.line = std::move(r.line);
            total.limit = r.limit;
            return total;
        }
    }
}

}  // namespace

SolveResult SearchDepthFirst(const Position& from, const DepthFirstOptions& options) {
    Budget budget(LimitsOf(options.solve));
    return SearchDepthFirst(from, options, budget);
}

SolveResult SearchDepthFirst(const Position& from, const DepthFirstOptions& options, Budget& budget) {
    return Widen(from, options, budget);
}

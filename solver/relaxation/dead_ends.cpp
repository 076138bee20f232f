// Dead ends by relaxed games.
//
// Why a state the test calls lost is lost: relaxation.cpp shows that every line of real moves
// maps, move by move, to a line of the relaxed game from the image of its first state, and a
// won state to the won one; nothing in that argument asks that the first state be a deal's.
// So when no won state is reachable in the relaxed game from a state's image, no line wins
// the real game from the state. The relaxed search here walks the relaxed game with its safe
// cards up, which reaches a won state whenever the state it starts from can be won
// (relaxation.cpp, "Safe cards"), so its losses are the relaxed game's.
//
// Why a loss is remembered for every relaxed state the search stored: each of them is
// reachable from the first, so the states reachable from it are among those the search
// walked, and none is won.
//
// Why the answer is a function of the relaxed position: the search starts from the state its
// key decodes to, whose columns come in the key's order, and stores its children in the order
// of ForEachMove; a budget of states then ends it at the same place each time. It never reads
// what is remembered (a remembered loss would shorten one search and not another), so a
// verdict forgotten and found again is the same verdict. The walks need that (see
// breadth_first_layers.cpp).
#include "solver/relaxation/dead_ends.h"

#include "solver/state/hash.h"

#include <algorithm>
#include <cstring>

using namespace relaxed;

namespace {

bool SameKey(const Key& a, const Key& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool EmptyKey(const Key& key) {
    for (const std::uint64_t word : key.words) {
        if (word != 0) {
            return false;
        }
    }
    return true;
}

std::size_t PowerOfTwoAtLeast(std::size_t n) {
    std::size_t p = 1;
    while (p < n) {
        p *= 2;
    }
    return p;
}

}  // namespace

// The verdicts remembered: buckets of a few ways, each bucket under one of many locks, the
// oldest way of a full bucket given up for a new verdict. A key is never all zero (only the
// won state's is, and it is never asked about), so a zero key is a free way.
class DeadEnds::Cache {
public:
    explicit Cache(std::size_t bytes) {
        std::size_t buckets = 1;
        while (buckets * 2 * sizeof(Bucket) <= bytes) {
            buckets *= 2;
        }
        buckets_.resize(buckets);
        mask_ = buckets - 1;
    }

    DeadEnds::Verdict Find(int game, const Key& key, std::uint64_t hash) {
        Shard& shard = shards_[hash & (SHARDS - 1)];
        const std::lock_guard<std::mutex> lock(shard.lock);
        ++shard.asked;
        const Bucket& bucket = buckets_[hash >> 16 & mask_];
        for (const Entry& e : bucket.ways) {
            if (e.game == game && SameKey(e.key, key) && e.verdict != DeadEnds::Verdict::NONE) {
                ++shard.remembered;
                return e.verdict;
            }
        }
        return DeadEnds::Verdict::NONE;
    }

    void Put(int game, const Key& key, std::uint64_t hash, DeadEnds::Verdict verdict) {
        Shard& shard = shards_[hash & (SHARDS - 1)];
        const std::lock_guard<std::mutex> lock(shard.lock);
        Bucket& bucket = buckets_[hash >> 16 & mask_];
        Entry* free = nullptr;
        for (Entry& e : bucket.ways) {
            if (e.game == game && SameKey(e.key, key)) {
                e.verdict = verdict;
                return;
            }
            if (free == nullptr && EmptyKey(e.key)) {
                free = &e;
            }
        }
        if (free == nullptr) {
            free = &bucket.ways[bucket.oldest];
            bucket.oldest = static_cast<std::uint8_t>((bucket.oldest + 1) % WAYS);
        }
        free->key = key;
        free->game = static_cast<std::uint8_t>(game);
        free->verdict = verdict;
    }

    std::size_t Bytes() const { return buckets_.size() * sizeof(Bucket) + sizeof shards_; }

    void Count(std::uint64_t& asked, std::uint64_t& remembered) {
        for (Shard& shard : shards_) {
            const std::lock_guard<std::mutex> lock(shard.lock);
            asked += shard.asked;
            remembered += shard.remembered;
        }
    }

private:
    // Locks by the low bits of the hash, buckets by the bits above them: a shard's buckets
    // are spread over the whole table.
    static constexpr std::size_t SHARDS = 1024;
    static constexpr int WAYS = 4;
    struct Entry {
        Key key{};
        std::uint8_t game = 0;
        DeadEnds::Verdict verdict = DeadEnds::Verdict::NONE;
    };
    struct Bucket {
        Entry ways[WAYS];
        std::uint8_t oldest = 0;
    };
    struct alignas(64) Shard {
        std::mutex lock;
        std::uint64_t asked = 0;
        std::uint64_t remembered = 0;
    };
    std::vector<Bucket> buckets_;
    std::size_t mask_ = 0;
    Shard shards_[SHARDS];
};

// One thread's relaxed search, its table and stack made once and used for test after test.
// Depth first: the last state stored is expanded next, so that cards going up come first.
class DeadEnds::Probe {
public:
    explicit Probe(std::uint64_t states) : slots_(PowerOfTwoAtLeast(2 * (states + 1))) {
        stack_.reserve(states + 1);
        stored_.reserve(states + 1);
    }

    // The relaxed game of r from the state of start (its safe cards up): LOST when every state
    // reachable from it was stored within `states`, WON when one was won, OPEN otherwise.
    DeadEnds::Verdict Run(const Relaxed& r, const Key& start, std::uint64_t states) {
        NewSearch();
        Add(start);
        stack_.push_back(start);
        const Game& g = r.game;
        DeadEnds::Verdict verdict = DeadEnds::Verdict::LOST;
        while (!stack_.empty() && verdict == DeadEnds::Verdict::LOST) {
            const Key key = stack_.back();
            stack_.pop_back();
            r.encoder.Decode(key, b_);
            Encoder::ColumnCode codes[COLUMN_COUNT];
            r.encoder.CodesOf(b_, codes);
            const Foundations f = FoundationsOf(b_, g);
            const InColumns in = InColumnsOf(b_, g);
            ForEachMove(b_, g, f, in.lowest, [&](int from, int to, Token t) {
                child_ = b_;
                InColumns childIn = in;
                // The lowest rank stays: a card taken back or going up is above it.
                if (from >= 0) {
                    --child_.lengths[from];
                } else {
                    ++childIn.cards[RankOfToken(t)];
                }
                if (to >= 0) {
                    child_.cards[to][child_.lengths[to]++] = t;
                } else {
                    --childIn.cards[RankOfToken(t)];
                }
                PutUpSafeCards(child_, g, childIn, safeFrom_);
                // A column as long as before is the same column: a column only gains the card
                // moved, and loses it again if it goes up.
                Encoder::ColumnCode childCodes[COLUMN_COUNT];
                for (int c = 0; c < g.columns; ++c) {
                    childCodes[c] = child_.lengths[c] == b_.lengths[c] ? codes[c]
                                                                         : r.encoder.CodeOf(child_.cards[c], child_.lengths[c]);
                }
                Key childKey;
                if (!r.encoder.EncodeWith(child_, childCodes, childKey)) {
                    verdict = DeadEnds::Verdict::WON;
                    return false;
                }
                if (Add(childKey)) {
                    if (stored_.size() > states) {
                        verdict = DeadEnds::Verdict::OPEN;
                        return false;
                    }
                    stack_.push_back(childKey);
                }
                return true;
            });
        }
        return verdict;
    }

    std::uint64_t Stored() const { return stored_.size(); }

    // Each key the last search stored.
    template <class Visit>
    void ForEachStored(Visit&& visit) const {
        for (const std::uint32_t slot : stored_) {
            visit(slots_[slot].key);
        }
    }

    std::size_t Bytes() const {
        return slots_.capacity() * sizeof(Slot) + stack_.capacity() * sizeof(Key) +
               stored_.capacity() * sizeof(std::uint32_t) + sizeof *this;
    }

private:
    struct Slot {
        Key key;
        std::uint32_t search = 0;  // the search that stored it; another's is a free slot
    };

    void NewSearch() {
        stack_.clear();
        stored_.clear();
        if (++search_ == 0) {
            for (Slot& slot : slots_) {
                slot.search = 0;
            }
            search_ = 1;
        }
    }

    // True when the key was not stored yet. The table is never more than half full.
    bool Add(const Key& key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.search != search_) {
                slot.key = key;
                slot.search = search_;
                stored_.push_back(static_cast<std::uint32_t>(i));
                return true;
            }
            if (SameKey(slot.key, key)) {
                return false;
            }
        }
    }

    std::vector<Slot> slots_;
    std::vector<Key> stack_;
    std::vector<std::uint32_t> stored_;  // the slots of this search's keys
    std::uint32_t search_ = 0;
    RelaxedBoard b_{};
    RelaxedBoard child_{};
    std::uint8_t safeFrom_[DECK_SIZE];
};

DeadEnds::DeadEnds(const Board& root, bool movable, const DeadEndLimits& limits)
    : limits_(limits), cache_(std::make_unique<Cache>(limits.cacheBytes)) {
    games_.reserve(limits.games.size());
    for (const int blindFrom : limits.games) {
        const Game g{std::min<int>(blindFrom, root.rankCount), root.rankCount, root.columnCount, movable};
        games_.push_back(Relaxed{g, Encoder(RelaxedBoardOf(root, g.blindFrom), g)});
    }
}

DeadEnds::~DeadEnds() = default;

bool DeadEnds::Lost(const Board& board) {
    boards_.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t game = 0; game < games_.size(); ++game) {
        const Relaxed& r = games_[game];
        RelaxedBoard b = RelaxedBoardOf(board, r.game.blindFrom);
        InColumns in = InColumnsOf(b, r.game);
        std::uint8_t from[DECK_SIZE];
        PutUpSafeCards(b, r.game, in, from);
        Key key;
        if (!r.encoder.Encode(b, key)) {
            continue;  // won there: a closer game may still be lost
        }
        const int tag = static_cast<int>(game);
        const std::uint64_t hash = MixBits(HashOf(key) ^ static_cast<std::uint64_t>(tag));
        // Sampling, only the positions of one hash in SAMPLE_EVERY are tested: by the relaxed
        // key, so that a position gets the same answer however it is reached.
        if (sampling_.load(std::memory_order_relaxed) && (hash >> 58) % SAMPLE_EVERY != 0) {
            continue;
        }
        tested_.fetch_add(1, std::memory_order_relaxed);
        Verdict verdict = cache_->Find(tag, key, hash);
        if (verdict == Verdict::NONE) {
            std::unique_ptr<Probe> probe = TakeProbe();
            verdict = probe->Run(r, key, limits_.states);
            searched_.fetch_add(probe->Stored(), std::memory_order_relaxed);
            if (verdict == Verdict::LOST) {
                probe->ForEachStored([&](const Key& lost) {
                    cache_->Put(tag, lost, MixBits(HashOf(lost) ^ static_cast<std::uint64_t>(tag)), Verdict::LOST);
                });
            } else {
                cache_->Put(tag, key, hash, verdict);
            }
            GiveProbe(std::move(probe));
        }
        if (verdict == Verdict::LOST) {
            lost_.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

std::unique_ptr<DeadEnds::Probe> DeadEnds::TakeProbe() {
    {
        const std::lock_guard<std::mutex> lock(probesLock_);
        if (!probes_.empty()) {
            std::unique_ptr<Probe> probe = std::move(probes_.back());
            probes_.pop_back();
            return probe;
        }
    }
    auto probe = std::make_unique<Probe>(limits_.states);
    probeBytes_.store(probe->Bytes(), std::memory_order_relaxed);
    probesMade_.fetch_add(1, std::memory_order_relaxed);
    return probe;
}

void DeadEnds::GiveProbe(std::unique_ptr<Probe> probe) {
    const std::lock_guard<std::mutex> lock(probesLock_);
    probes_.push_back(std::move(probe));
}

std::size_t DeadEnds::Bytes() const {
    // Every probe is as large as the first: their tables are made whole.
    return cache_->Bytes() + probesMade_.load(std::memory_order_relaxed) * probeBytes_.load(std::memory_order_relaxed);
}

void DeadEnds::BeginLayer() {
    const std::uint64_t tested = tested_.load(std::memory_order_relaxed);
    const std::uint64_t lost = lost_.load(std::memory_order_relaxed);
    if (tested - testedAtMark_ < TESTS_TO_JUDGE) {
        return;
    }
    sampling_.store((lost - lostAtMark_) * PAYS_FROM < tested - testedAtMark_, std::memory_order_relaxed);
    testedAtMark_ = tested;
    lostAtMark_ = lost;
}

DeadEnds::Counts DeadEnds::Tally() const {
    Counts counts;
    cache_->Count(counts.asked, counts.remembered);
    counts.lost = lost_.load(std::memory_order_relaxed);
    counts.boards = boards_.load(std::memory_order_relaxed);
    counts.tested = tested_.load(std::memory_order_relaxed);
    counts.searched = searched_.load(std::memory_order_relaxed);
    return counts;
}

DeadEndLimits DeadEndLimitsWithin(std::size_t bytesLimit) {
    DeadEndLimits limits;
    const std::size_t most = std::size_t{32} << 20;
    limits.cacheBytes = bytesLimit != 0 ? std::min(most, bytesLimit / 16) : most;
    return limits;
}

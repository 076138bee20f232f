// The walk on disk: its limits (memory, states, the disk's), a failure of the disk that ends
// it undecided, and the temporary directory it leaves as it found it. Its verdicts, lines and
// states are held to the best-first search's with the sweeps (sweep_test.cpp).
#include "solver/command/sources.h"
#include "solver/search/external_layers.h"
#include "failing_disk.h"
#include "solver_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Lane & Row 62 is lost after 247 474 states walked by layers.
constexpr std::uint64_t LOST_62_STATES = 247474;

// Every file on disk, however small, runs of a few dozen children merged three at a time,
// and a level's merge shared among the threads from a few children on.
DiskWalkSettings AllOnDisk() {
    DiskWalkSettings settings;
    settings.sortBytes = 1024;
    settings.fanIn = 3;
    settings.inMemoryBytes = 0;
    settings.partRecords = 8;
    return settings;
}

// The names in a directory but . and ..
std::vector<std::string> NamesIn(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

// $TMPDIR set to a directory for as long as it lives.
class TemporaryDirectoryAt {
public:
    explicit TemporaryDirectoryAt(const std::string& directory) {
        const char* was = std::getenv("TMPDIR");
        had_ = was != nullptr;
        was_ = had_ ? was : "";
        setenv("TMPDIR", directory.c_str(), 1);
    }
    ~TemporaryDirectoryAt() {
        if (had_) {
            setenv("TMPDIR", was_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    TemporaryDirectoryAt(const TemporaryDirectoryAt&) = delete;
    TemporaryDirectoryAt& operator=(const TemporaryDirectoryAt&) = delete;

private:
    bool had_ = false;
    std::string was_;
};

TEST(WalkOnDisk, StopsAtEachLimitNamingIt) {
    // Lane & Row 62 under limits it fits and limits it does not: memory the buffers need
    // (some 27 MiB a thread, and 16 MiB more for sorting, from half the limit), the states
    // of its space, and the bytes its files hold at once (a few megabytes).
    const std::size_t mib = std::size_t{1} << 20;
    struct Limit {
        const char* name;
        BudgetLimits budget;
        std::uint64_t disk;
        Stop reached;  // NONE: the loss is proved
    };
    const Limit limits[] = {
        {"memory for the buffers alone", {0, 0, 64 * mib}, 0, Stop::BYTES},
        {"memory enough", {0, 0, 512 * mib}, 0, Stop::NONE},
        {"states too few", {100000, 0, 0}, 0, Stop::STATES},
        {"states enough", {LOST_62_STATES + 1, 0, 0}, 0, Stop::NONE},
        {"disk too small", {}, 256 << 10, Stop::DISK_SPACE},
        {"disk enough", {}, 64 * mib, Stop::NONE},
    };
    for (const Limit& l : limits) {
        for (unsigned threads : {1u, 3u}) {
            const std::string what = std::string(l.name) + ", " + std::to_string(threads) + " threads";
            SolveOptions options = WithoutDeadEnds();
            options.maxDisk = l.disk;
            Budget budget(l.budget);
            const SolveResult r = WalkLayersOnDisk(DealtPosition(62, 2), options, threads, budget);
            if (l.reached == Stop::NONE) {
                EXPECT_EQ(r.verdict, Verdict::NOT_WINNABLE) << what;
                EXPECT_EQ(r.states, LOST_62_STATES) << what;
            } else {
                EXPECT_EQ(r.verdict, Verdict::UNDECIDED) << what;
                EXPECT_EQ(r.limit, l.reached) << what;
                EXPECT_EQ(budget.Reason(), l.reached) << what;
            }
            if (l.budget.bytes != 0) {
                EXPECT_LE(r.bytes, l.budget.bytes) << what;
            }
            if (l.disk != 0) {
                EXPECT_LE(r.disk, l.disk) << what;
            }
        }
    }
}

TEST(WalkOnDisk, AFailedOrShortReadOrWriteEndsUndecidedNamingIt) {
    // Small games with every file on disk (failing_disk.h). A short call is a failed one: a level read or written in
    // part would be a level with states missing, and a loss proved of a won game.
    struct Failure {
        const char* name;
        bool reads;
        int fromWrite;
        bool shortened;
        Stop named;
    };
    const Failure failures[] = {
        {"reads", true, 0, false, Stop::DISK_READ},
        {"short reads", true, 0, true, Stop::DISK_READ},
        {"writes", false, 1, false, Stop::DISK_WRITE},
        {"writes from the tenth", false, 10, false, Stop::DISK_WRITE},
        {"short writes from the tenth", false, 10, true, Stop::DISK_WRITE},
    };
    for (const Failure& f : failures) {
        const FailuresMet met = WalkOnAFailingDisk(
            f.name, f.reads, f.fromWrite, f.shortened, f.named,
            [](const Position& start, const SolveOptions& options, Budget& budget) {
                return WalkLayersOnDisk(start, options, 2, budget, AllOnDisk());
            });
        // Failures met in won games and in lost ones, or the table says nothing.
        EXPECT_GT(met.won, 3) << f.name;
        EXPECT_GT(met.lost, 3) << f.name;
    }
}

TEST(WalkOnDisk, LeavesNothingInTheTemporaryDirectory) {
    // Walks that write their files to disk and end every way a walk ends: a loss, wins, a
    // state limit, the disk's limit, a failed write. Afterwards the directory is as empty as
    // before. The files are made there: where it does not exist, none can be.
    const std::string directory = ScratchDirectory() + "/walk";
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    const TemporaryDirectoryAt at(directory);
    SolveOptions small;
    small.ranks = 5;
    small.columns = 3;
    std::mt19937 random(4);
    int won = 0;
    for (int i = 0; i < 10; ++i) {
        Budget budget(BudgetLimits{});
        const Position start = RandomSmallPosition(random, small.ranks, small.columns);
        const SolveResult r = WalkLayersOnDisk(start, small, 2, budget, AllOnDisk());
        won += r.verdict == Verdict::WINNABLE ? 1 : 0;
        EXPECT_GT(r.disk, 0u);
    }
    EXPECT_GT(won, 0);
    {
        Budget budget(BudgetLimits{});
        const SolveResult lost = WalkLayersOnDisk(DealtPosition(62, 2), SolveOptions{}, 3, budget, AllOnDisk());
        EXPECT_EQ(lost.verdict, Verdict::NOT_WINNABLE);
        EXPECT_GT(lost.disk, std::uint64_t{256} << 10);
    }
    {
        Budget budget(BudgetLimits{50000, 0, 0});
        EXPECT_EQ(WalkLayersOnDisk(DealtPosition(62, 2), SolveOptions{}, 3, budget).limit, Stop::STATES);
    }
    {
        SolveOptions tight;
        tight.maxDisk = 256 << 10;
        Budget budget(BudgetLimits{});
        EXPECT_EQ(WalkLayersOnDisk(DealtPosition(62, 2), tight, 3, budget).limit, Stop::DISK_SPACE);
    }
    {
        const FailingDisk disk(false, 50);
        Budget budget(BudgetLimits{});
        EXPECT_EQ(WalkLayersOnDisk(DealtPosition(62, 2), SolveOptions{}, 3, budget).limit, Stop::DISK_WRITE);
    }
    EXPECT_TRUE(NamesIn(directory).empty());

    const TemporaryDirectoryAt missing(directory + "/missing");
    Budget budget(BudgetLimits{});
    const SolveResult r = WalkLayersOnDisk(DealtPosition(62, 2), SolveOptions{}, 1, budget);
    EXPECT_EQ(r.verdict, Verdict::UNDECIDED);
    EXPECT_EQ(r.limit, Stop::DISK_WRITE);
}

}  // namespace

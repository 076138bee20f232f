// The disk of the walks that keep files (spill_file.h, step_log.h, record_file.h), failing
// for as long as a FailingDisk lives: every read, or every write from the n-th on (1: the
// first), with EIO, or short (half the bytes done, the rest not); it counts the calls it
// failed.
#pragma once

#include "solver/store/disk_calls.h"
#include "solver_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <random>
#include <string>

class FailingDisk {
public:
    FailingDisk(bool reads, int fromWrite, bool shortened = false) : saved_(Disk()) {
        fromWrite_ = fromWrite;
        shortened_ = shortened;
        writes_ = 0;
        failed_ = 0;
        real_ = saved_;
        Disk() = DiskCalls{reads ? FailedRead : saved_.read, fromWrite > 0 ? CountedWrite : saved_.write};
    }
    ~FailingDisk() { Disk() = saved_; }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
    static int Failed() { return failed_; }

private:
    static ssize_t FailedRead(int fd, void* bytes, std::size_t size, off_t at) {
        ++failed_;
        if (shortened_ && size > 1) {
            return real_.read(fd, bytes, size / 2, at);
        }
        errno = EIO;
        return -1;
    }
    static ssize_t CountedWrite(int fd, const void* bytes, std::size_t size, off_t at) {
        if (++writes_ < fromWrite_) {
            return real_.write(fd, bytes, size, at);
        }
        ++failed_;
        if (shortened_ && size > 1) {
            return real_.write(fd, bytes, size / 2, at);
        }
        errno = EIO;
        return -1;
    }

    DiskCalls saved_;
    static inline DiskCalls real_{};
    static inline int fromWrite_ = 0;
    static inline bool shortened_ = false;
    static inline int writes_ = 0;
    static inline int failed_ = 0;
};

// The failures a walk met on a failing disk: in won games, in lost ones.
struct FailuresMet {
    int won = 0;
    int lost = 0;
};

// walk(start, options, budget) on small games (5 ranks, 3 columns) on a disk failing as
// FailingDisk(reads, fromWrite, shortened) fails, against the same walk on a disk that works:
// where a call failed, the walk is undecided and names the failure; where none failed, the
// verdict is the same.
template <class Walk>
FailuresMet WalkOnAFailingDisk(const std::string& name, bool reads, int fromWrite, bool shortened, Stop named,
                               const Walk& walk) {
    SolveOptions options;
    options.ranks = 5;
    options.columns = 3;
    std::mt19937 random(4);
    FailuresMet met;
    for (int i = 0; i < 30; ++i) {
        const Position start = RandomSmallPosition(random, options.ranks, options.columns);
        const std::string what = name + ", position " + std::to_string(i);
        Budget working(BudgetLimits{0, 0, std::size_t{1} << 30});
        const SolveResult sound = walk(start, options, working);
        EXPECT_NE(sound.verdict, Verdict::UNDECIDED) << what;
        const FailingDisk disk(reads, fromWrite, shortened);
        Budget budget(BudgetLimits{0, 0, std::size_t{1} << 30});
        const SolveResult r = walk(start, options, budget);
        if (FailingDisk::Failed() == 0) {
            EXPECT_EQ(r.verdict, sound.verdict) << what;
            continue;
        }
        (sound.verdict == Verdict::WINNABLE ? met.won : met.lost) += 1;
        EXPECT_EQ(r.verdict, Verdict::UNDECIDED) << what;
        EXPECT_EQ(r.limit, named) << what;
        EXPECT_EQ(budget.Reason(), named) << what;
        EXPECT_TRUE(r.line.empty()) << what;
    }
    return met;
}

// The disk a walk keeps its files on: the temporary directory, a limit on the bytes its files
// hold at once, the free space of the file system watched as they grow, and the first
// failure met (a read, a write, or no room), which ends the walk undecided.
#pragma once

#include "solver/limits/budget.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Of what the file system has free when a walk starts, the share it may fill by default;
// and at most so much that this much stays free, unless that would leave the walk less than
// half of the free space.
constexpr std::uint64_t DEFAULT_DISK_SHARE_PERCENT = 75;
constexpr std::uint64_t DISK_KEPT_FREE = std::uint64_t{4} << 30;

class ScratchDisk {
public:
    // A limit of 0 is the default: three quarters of what is free in the temporary directory
    // now, but never so much that less than DISK_KEPT_FREE would be left (on a disk of less
    // than 8 GiB free, half of it).
    // Files of no more than inMemory bytes stay in memory (record_file.h).
    explicit ScratchDisk(std::uint64_t limit = 0, std::size_t inMemory = 0);
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    const std::string& Directory() const { return directory_; }
    std::uint64_t Limit() const { return limit_; }
    std::size_t InMemoryBytes() const { return inMemory_; }
    // Room for more bytes in the walk's files: false (and the failure DISK_SPACE) when they
    // would pass the limit, or the file system has less free than it kept free at the start
    // (others fill it too). Safe from several threads.
    bool Take(std::uint64_t bytes);
    void Give(std::uint64_t bytes);
    std::uint64_t Held() const { return held_.load(std::memory_order_relaxed); }
    std::uint64_t MostHeld() const { return most_.load(std::memory_order_relaxed); }

    // The first failure is kept: DISK_READ, DISK_WRITE, DISK_SPACE or BYTES.
    void Fail(Stop why);
    bool Failed() const { return Failure() != Stop::NONE; }
    Stop Failure() const { return failure_.load(std::memory_order_relaxed); }

private:
    // Bytes taken between two looks at the file system's free space.
    static constexpr std::uint64_t LOOK_EVERY = std::uint64_t{64} << 20;

    std::string directory_;
    std::uint64_t limit_ = 0;
    std::uint64_t keptFree_ = 0;
    std::size_t inMemory_ = 0;
    std::atomic<std::uint64_t> held_{0};
    std::atomic<std::uint64_t> most_{0};
    std::atomic<std::uint64_t> sinceLook_{0};
    std::atomic<Stop> failure_{Stop::NONE};
};

// The disk of the walks that keep files (spill_file.h, step_log.h, record_file.h), failing
// for as long as a FailingDisk lives: every read, or every write from the n-th on (1: the
// first), with EIO, or short (half the bytes done, the rest not); it counts the calls it
// failed.
#pragma once

#include "solver/store/disk_calls.h"

#include <cerrno>
#include <cstddef>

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

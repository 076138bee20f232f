// A file with no name in the temporary directory ($TMPDIR, else /tmp): made unlinked (or
// unlinked the moment it is made where the file system cannot), so that it is gone when it
// is closed, and when the process ends, however it ends. Its reads and writes go through
// Disk() (disk_calls.h), whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// $TMPDIR when it is set and not empty, else /tmp.
std::string TemporaryDirectory();
// The bytes an unprivileged user may still write in the directory's file system (0 when
// that cannot be told).
std::uint64_t FreeBytesIn(const std::string& directory);

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& directory = TemporaryDirectory());
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // False when no file could be made.
    bool Good() const { return fd_ >= 0; }
    // False unless every byte was written (a short write is a failed one) or read. Safe from
    // several threads at once on parts that do not overlap.
    bool WriteAt(std::uint64_t at, const void* bytes, std::size_t size) const;
    bool ReadAt(std::uint64_t at, void* bytes, std::size_t size) const;
    // Gives the disk under the bytes back to the file system; they read as zeros after.
    void Drop(std::uint64_t at, std::uint64_t size) const;

private:
    int fd_ = -1;
};

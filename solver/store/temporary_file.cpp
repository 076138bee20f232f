/*
 * Opens a file reachable only through its descriptor and moves blocks to and from it at explicit
 * offsets, so callers share no file position. When neither way of opening works, fd_ stays
 * negative; reads and writes then return false, and Drop and the destructor do nothing.
 */
#include "solver/store/temporary_file.h"

#include "solver/store/disk_calls.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

std::string TemporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

std::uint64_t FreeBytesIn(const std::string& directory) {
    struct statvfs fs {};
    if (::statvfs(directory.c_str(), &fs) != 0) {
        return 0;
    }
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 give 4096000. The cast makes
    // the product 64 bits wide.
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

TemporaryFile::TemporaryFile(const std::string& directory) {
    fd_ = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        return;
    }
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = directory + "/tollvane-XXXXXX";
    // mkostemp writes the name it chose over the Xs in place, so unlink below gets the real one.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) {
        ::unlink(name.c_str());
    }
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool TemporaryFile::WriteAt(std::uint64_t at, const void* bytes, std::size_t size) const {
    // A size of 0 succeeds without a disk call, but only when the file is open.
    return fd_ >= 0 && (size == 0 || Disk().write(fd_, bytes, size, static_cast<off_t>(at)) ==
                                         static_cast<ssize_t>(size));
}

bool TemporaryFile::ReadAt(std::uint64_t at, void* bytes, std::size_t size) const {
    return fd_ >= 0 && (size == 0 || Disk().read(fd_, bytes, size, static_cast<off_t>(at)) ==
                                         static_cast<ssize_t>(size));
}

void TemporaryFile::Drop(std::uint64_t at, std::uint64_t size) const {
    // Where holes cannot be punched the bytes stay until the file is closed: no harm but the
    // space.
    if (fd_ >= 0 && size > 0) {
        (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at),
                          static_cast<off_t>(size));
    }
}

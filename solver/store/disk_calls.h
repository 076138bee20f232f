// The reads and writes of the files a walk keeps on disk (spill_file.h, step_log.h): pread and
// pwrite, unless a test puts calls that fail in their place, to see that a failure of the disk
// ends a walk undecided.
#pragma once

#include <sys/types.h>

#include <cstddef>

struct DiskCalls {
    ssize_t (*read)(int fd, void* bytes, std::size_t size, off_t at);
    ssize_t (*write)(int fd, const void* bytes, std::size_t size, off_t at);
};

// The calls in use. Set only while no walk runs.
DiskCalls& Disk();

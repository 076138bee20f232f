#include "solver/store/scratch_disk.h"

#include "solver/store/temporary_file.h"

#include <algorithm>

ScratchDisk::ScratchDisk(std::uint64_t limit, std::size_t inMemory)
    : directory_(TemporaryDirectory()), inMemory_(inMemory) {
    const std::uint64_t free = FreeBytesIn(directory_);
    const std::uint64_t share = free / 100 * DEFAULT_DISK_SHARE_PERCENT;
    // On a small disk, keeping DISK_KEPT_FREE free would leave the walk nothing: half of it then.
    const std::uint64_t keeping = std::max(free > DISK_KEPT_FREE ? free - DISK_KEPT_FREE : 0, free / 2);
    limit_ = limit != 0 ? limit : std::min(share, keeping);
    // What a walk within its limit would leave free, halved: below that, others are filling
    // the disk too. A limit past the free space keeps a sixteenth of it, so that the walk
    // ends at its limit before a write fails for want of room.
    keptFree_ = std::max((free - std::min(free, limit_)) / 2, free / 16);
}

bool ScratchDisk::Take(std::uint64_t bytes) {
    const std::uint64_t held = held_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    bool room = held <= limit_;
    if (room && sinceLook_.fetch_add(bytes, std::memory_order_relaxed) + bytes >= LOOK_EVERY) {
        sinceLook_.store(0, std::memory_order_relaxed);
        room = FreeBytesIn(directory_) >= keptFree_;
    }
    if (!room) {
        held_.fetch_sub(bytes, std::memory_order_relaxed);
        Fail(Stop::DISK_SPACE);
        return false;
    }
    std::uint64_t most = most_.load(std::memory_order_relaxed);
    while (held > most && !most_.compare_exchange_weak(most, held, std::memory_order_relaxed)) {
    }
    return true;
}

void ScratchDisk::Give(std::uint64_t bytes) { held_.fetch_sub(bytes, std::memory_order_relaxed); }

void ScratchDisk::Fail(Stop why) {
    Stop none = Stop::NONE;
    failure_.compare_exchange_strong(none, why, std::memory_order_relaxed);
}

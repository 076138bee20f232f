// Records waiting on disk for their layer's turn: appended in chunks under a layer by any
// thread, read back by chunk, and dropped once their layer is walked, so that the disk under
// them is given back as the walk goes (one file, holes punched where layers are done).
#pragma once

#include "solver/store/scratch_disk.h"
#include "solver/store/temporary_file.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

template <class R>
class LayerChunks {
public:
    struct Chunk {
        std::uint64_t first;  // the first record's place in the file
        std::uint64_t count;
    };

    LayerChunks(ScratchDisk& disk, int layers)
        : disk_(disk), file_(disk.Directory()), chunks_(static_cast<std::size_t>(layers)) {
        if (!file_.Good()) {
            disk_.Fail(Stop::DISK_WRITE);
        }
    }
    ~LayerChunks() { disk_.Give(held_ * sizeof(R)); }
    LayerChunks(const LayerChunks&) = delete;
    LayerChunks& operator=(const LayerChunks&) = delete;

    // Appends the records under the layer; false, the failure kept on the disk, when there
    // was no room or the write failed. Safe from several threads.
    bool Put(int layer, const R* records, std::size_t count) {
        if (count == 0) {
            return true;
        }
        const std::uint64_t bytes = count * sizeof(R);
        if (disk_.Failed() || !disk_.Take(bytes)) {
            return false;
        }
        std::uint64_t first = 0;
        {
            const std::lock_guard<std::mutex> lock(lock_);
            first = end_;
            end_ += count;
            held_ += count;
        }
        if (!file_.WriteAt(first * sizeof(R), records, bytes)) {
            disk_.Fail(Stop::DISK_WRITE);
            return false;
        }
        const std::lock_guard<std::mutex> lock(lock_);
        chunks_[static_cast<std::size_t>(layer)].push_back(Chunk{first, count});
        return true;
    }
    // Only while no thread puts.
    const std::vector<Chunk>& ChunksOf(int layer) const { return chunks_[static_cast<std::size_t>(layer)]; }
    std::uint64_t Records(int layer) const {
        std::uint64_t records = 0;
        for (const Chunk& chunk : ChunksOf(layer)) {
            records += chunk.count;
        }
        return records;
    }
    // Records first .. first + count - 1 of the file; false, the failure kept on the disk,
    // when the read failed or came short.
    bool Read(std::uint64_t first, R* records, std::size_t count) const {
        if (!file_.ReadAt(first * sizeof(R), records, count * sizeof(R))) {
            disk_.Fail(Stop::DISK_READ);
            return false;
        }
        return true;
    }
    // The layer's chunks are done with: their disk goes back.
    void Drop(int layer) {
        auto& chunks = chunks_[static_cast<std::size_t>(layer)];
        for (const Chunk& chunk : chunks) {
            file_.Drop(chunk.first * sizeof(R), chunk.count * sizeof(R));
            held_ -= chunk.count;
            disk_.Give(chunk.count * sizeof(R));
        }
        chunks.clear();
        chunks.shrink_to_fit();
    }

private:
    ScratchDisk& disk_;
    TemporaryFile file_;
    std::mutex lock_;
    std::uint64_t end_ = 0;   // records written or being written
    std::uint64_t held_ = 0;  // records not dropped
    std::vector<std::vector<Chunk>> chunks_;
};

// Records waiting on disk for their layer's turn: appended in chunks under a layer by any
// thread, each chunk sorted by key with each key once, front-coded (front_coding.h) and
// compressed (block_compression.h), read back a chunk at a time, and dropped once their
// layer is walked, so that the disk under them is given back as the walk goes (one file,
// holes punched where layers are done).
#pragma once

#include "solver/store/block_compression.h"
#include "solver/store/front_coding.h"
#include "solver/store/scratch_disk.h"
#include "solver/store/sorted_runs.h"
#include "solver/store/temporary_file.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

template <class R>
class LayerChunks {
public:
    struct Chunk {
        std::uint64_t at;     // its first byte in the file
        std::uint64_t bytes;  // compressed, on disk
        std::uint64_t coded;  // front-coded, before it was compressed
        std::uint64_t count;  // records
    };

    LayerChunks(ScratchDisk& disk, int layers)
        : disk_(disk), file_(disk.Directory()), chunks_(static_cast<std::size_t>(layers)) {
        if (!file_.Good()) {
            disk_.Fail(Stop::DISK_WRITE);
        }
    }
    ~LayerChunks() { disk_.Give(held_); }
    LayerChunks(const LayerChunks&) = delete;
    LayerChunks& operator=(const LayerChunks&) = delete;

    // The records, sorted with each key once, as a chunk under the layer; false, the failure
    // kept on the disk, when there was no room or the write failed. Safe from several
    // threads.
    bool Put(int layer, std::vector<R>& records) {
        if (records.empty()) {
            return true;
        }
        SortUnique(records);
        std::vector<std::uint8_t> coded;
        coded.reserve(records.size() * CodedBytes<R>());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EncodeRecord(records[i], i == 0 ? nullptr : &records[i - 1], coded);
        }
        std::vector<std::uint8_t> packed;
        if (!CompressBlock(coded.data(), coded.size(), packed)) {
            disk_.Fail(Stop::BYTES);
            return false;
        }
        const std::uint64_t bytes = packed.size();
        if (disk_.Failed() || !disk_.Take(bytes)) {
            return false;
        }
        Chunk chunk{0, bytes, coded.size(), records.size()};
        {
            const std::lock_guard<std::mutex> lock(lock_);
            chunk.at = end_;
            end_ += bytes;
            held_ += bytes;
        }
        if (!file_.WriteAt(chunk.at, packed.data(), packed.size())) {
            disk_.Fail(Stop::DISK_WRITE);
            return false;
        }
        const std::lock_guard<std::mutex> lock(lock_);
        chunks_[static_cast<std::size_t>(layer)].push_back(chunk);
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
    // The chunk's records, in place of what records held; false, the failure kept on the
    // disk, when the read failed or came short.
    bool Read(const Chunk& chunk, std::vector<R>& records) const {
        std::vector<std::uint8_t> packed(static_cast<std::size_t>(chunk.bytes));
        std::vector<std::uint8_t> coded(static_cast<std::size_t>(chunk.coded));
        records.resize(static_cast<std::size_t>(chunk.count));
        if (!file_.ReadAt(chunk.at, packed.data(), packed.size()) ||
            DecompressBlock(packed.data(), packed.size(), coded.data(), coded.size()) != coded.size()) {
            disk_.Fail(Stop::DISK_READ);
            return false;
        }
        std::size_t at = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::size_t took =
                DecodeRecord(coded.data() + at, coded.size() - at, i == 0 ? nullptr : &records[i - 1], records[i]);
            if (took == 0) {
                disk_.Fail(Stop::DISK_READ);
                return false;
            }
            at += took;
        }
        return true;
    }
    // The layer's chunks are done with: their disk goes back.
    void Drop(int layer) {
        auto& chunks = chunks_[static_cast<std::size_t>(layer)];
        for (const Chunk& chunk : chunks) {
            file_.Drop(chunk.at, chunk.bytes);
            held_ -= chunk.bytes;
            disk_.Give(chunk.bytes);
        }
        chunks.clear();
        chunks.shrink_to_fit();
    }

private:
    ScratchDisk& disk_;
    TemporaryFile file_;
    std::mutex lock_;
    std::uint64_t end_ = 0;   // bytes written or being written
    std::uint64_t held_ = 0;  // bytes not dropped
    std::vector<std::vector<Chunk>> chunks_;
};

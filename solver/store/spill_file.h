// States set aside on disk until their layer's turn: the records of stores, each put under a
// layer, read back by layer. One file in the temporary directory, gone when the file goes.
#pragma once

#include "solver/store/shared_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

class SpillFile {
public:
    // For layers 0..layers - 1 and records of recordBytes bytes.
    SpillFile(int layers, int recordBytes);
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // False once the file could not be made or a write failed (the disk is full).
    bool Good() const { return good_; }
    // Appends the record of every state of the store under the layer (only while no thread
    // stores); false when that failed.
    bool Put(int layer, const SharedStateStore& store);
    // The records put under the layer.
    std::uint64_t Records(int layer) const;
    // fn(record) for each record put under the layer, until fn returns false; false when a
    // read failed.
    template <class Fn>
    bool ForEach(int layer, Fn&& fn);
    // The bytes written in all.
    std::uint64_t Bytes() const { return end_; }

private:
    struct Chunk {
        std::uint64_t at;     // the first byte
        std::uint64_t count;  // records
    };
    static constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 20;

    bool Write(const std::uint8_t* bytes, std::size_t size);
    bool ReadAt(std::uint64_t at, std::uint8_t* bytes, std::size_t size);

    std::FILE* file_ = nullptr;
    bool good_ = true;
    const int recordBytes_;
    std::uint64_t end_ = 0;
    std::vector<std::vector<Chunk>> chunks_;
    std::vector<std::uint8_t> buffer_;
};

template <class Fn>
bool SpillFile::ForEach(int layer, Fn&& fn) {
    const auto bytes = static_cast<std::size_t>(recordBytes_);
    const std::size_t perRead = BUFFER_BYTES / bytes;
    buffer_.resize(perRead * bytes);
    for (const Chunk& chunk : chunks_[static_cast<std::size_t>(layer)]) {
        for (std::uint64_t done = 0; done < chunk.count;) {
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(perRead, chunk.count - done));
            if (!ReadAt(chunk.at + done * bytes, buffer_.data(), count * bytes)) {
                return false;
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (!fn(buffer_.data() + i * bytes)) {
                    return true;
                }
            }
            done += count;
        }
    }
    return true;
}

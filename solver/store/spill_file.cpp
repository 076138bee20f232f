/*
 * Appends the records of whole stores to one temporary file and notes, under the layer given,
 * where each stretch begins and how many records it holds. Reads go by these notes at explicit
 * offsets, so layers may be put in any order and one layer several times. After the first failed
 * write, Write and ReadAt refuse all further work.
 */
#include "solver/store/spill_file.h"

#include "solver/store/disk_calls.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

SpillFile::SpillFile(int layers, int recordBytes)
    : file_(std::tmpfile()), good_(file_ != nullptr), recordBytes_(recordBytes),
      chunks_(static_cast<std::size_t>(layers)) {}

SpillFile::~SpillFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool SpillFile::Write(const std::uint8_t* bytes, std::size_t size) {
    if (!good_ || Disk().write(fileno(file_), bytes, size, static_cast<off_t>(end_)) != static_cast<ssize_t>(size)) {
        good_ = false;
        return false;
    }
    end_ += size;
    return true;
}

bool SpillFile::ReadAt(std::uint64_t at, std::uint8_t* bytes, std::size_t size) {
    return good_ && Disk().read(fileno(file_), bytes, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
}

bool SpillFile::Put(int layer, const SharedStateStore& store) {
    const auto bytes = static_cast<std::size_t>(recordBytes_);
    std::vector<std::uint8_t> out;
    // One record more than the limit, since the buffer is written out only once it has reached the
    // limit.
    out.reserve(BUFFER_BYTES + bytes);
    Chunk chunk{end_, 0};
    bool written = true;
    store.ForEachStateInParts(0, SharedStateStore::PARTS, [&](std::uint32_t state) {
        const std::uint8_t* record = store.RecordOf(state);
        out.insert(out.end(), record, record + bytes);
        ++chunk.count;
        if (out.size() >= BUFFER_BYTES) {
            // After a failure the walk goes on without writing, but the buffer is still emptied,
            // so it stays small.
            written = written && Write(out.data(), out.size());
            out.clear();
        }
    });
    written = written && Write(out.data(), out.size());
    // Noted only when every byte was written, so that a read by layer never meets half a chunk.
    if (written && chunk.count > 0) {
        chunks_[static_cast<std::size_t>(layer)].push_back(chunk);
    }
    return written;
}

std::uint64_t SpillFile::Records(int layer) const {
    std::uint64_t records = 0;
    for (const Chunk& chunk : chunks_[static_cast<std::size_t>(layer)]) {
        records += chunk.count;
    }
    return records;
}

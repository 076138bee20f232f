// A file of records of one fixed size on the walk's scratch disk (scratch_disk.h), their keys
// front-coded (front_coding.h) in blocks and each block compressed (block_compression.h):
// appended in order by one writer, read back by ranges (several threads at once) or in
// order. Every byte it holds on disk is counted there, and given back when the file goes; a
// file of few records stays in memory.
#pragma once

#include "solver/store/block_compression.h"
#include "solver/store/front_coding.h"
#include "solver/store/key_order.h"
#include "solver/store/scratch_disk.h"
#include "solver/store/temporary_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <class R>
class RecordFile {
public:
    // Records a block: each block's first key is whole, so a block is read alone.
    static constexpr std::size_t BLOCK = 4096;

    // The file is made only once its records pass the disk's bytes kept in memory: a walk
    // makes many small files, and making one costs more than filling it.
    explicit RecordFile(ScratchDisk& disk) : disk_(disk) {}
    ~RecordFile() { disk_.Give(written_); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Appended after the records before them, written once a megabyte is compressed or at
    // Flush. False, the failure kept on the disk, when there was no room or a write failed
    // (a short one too). One thread at a time.
    bool Append(const R* records, std::size_t count) {
        if (file_ == nullptr && (count_ + count) * sizeof(R) <= disk_.InMemoryBytes()) {
            inMemory_.insert(inMemory_.end(), records, records + count);
            count_ += count;
            return true;
        }
        if (file_ == nullptr && !MakeFile()) {
            return false;
        }
        ReopenLastBlock();
        for (std::size_t i = 0; i < count; ++i) {
            if (count_ % BLOCK == 0) {
                blockFirst_.push_back(records[i]);
            }
            EncodeRecord(records[i], count_ % BLOCK == 0 ? nullptr : &last_, block_);
            last_ = records[i];
            ++count_;
            if (count_ % BLOCK == 0 && (!SealBlock() || (coded_.size() >= FLUSH_BYTES && !WriteOut()))) {
                return false;
            }
        }
        return true;
    }
    // What is appended, to the file; needed before a read. A block left part full is
    // written as it is, and written again over itself if more records come.
    bool Flush() {
        if (file_ != nullptr && !block_.empty() && openBytes_ == 0) {
            openAt_ = written_ + coded_.size();
            if (!SealBlock()) {
                return false;
            }
            openBytes_ = written_ + coded_.size() - openAt_;
        }
        return WriteOut();
    }
    // Records first .. first + count - 1, flushed; false, the failure kept on the disk,
    // when the read failed or came short. Safe from several threads.
    bool Read(std::uint64_t first, R* records, std::size_t count) const {
        if (file_ == nullptr) {
            std::copy_n(inMemory_.data() + first, count, records);
            return true;
        }
        if (count == 0) {
            return true;
        }
        const std::size_t block = static_cast<std::size_t>(first / BLOCK);
        const std::size_t last = static_cast<std::size_t>((first + count - 1) / BLOCK);
        const std::uint64_t from = blockAt_[block];
        const std::uint64_t to = EndOf(last);
        std::vector<std::uint8_t> packed(static_cast<std::size_t>(to - from));
        std::vector<std::uint8_t> coded(BLOCK * CodedBytes<R>());
        if (!file_->ReadAt(from, packed.data(), packed.size())) {
            disk_.Fail(Stop::DISK_READ);
            return false;
        }
        R record{};
        R previous{};
        for (std::size_t b = block; b <= last; ++b) {
            const std::size_t size =
                DecompressBlock(packed.data() + (blockAt_[b] - from), EndOf(b) - blockAt_[b], coded.data(), coded.size());
            std::size_t at = 0;
            const std::uint64_t end = std::min<std::uint64_t>(first + count, std::uint64_t{b + 1} * BLOCK);
            for (std::uint64_t n = std::uint64_t{b} * BLOCK; n < end; ++n) {
                const std::size_t took =
                    DecodeRecord(coded.data() + at, size - at, n % BLOCK == 0 ? nullptr : &previous, record);
                if (took == 0) {
                    disk_.Fail(Stop::DISK_READ);
                    return false;
                }
                at += took;
                previous = record;
                if (n >= first) {
                    records[n - first] = record;
                }
            }
        }
        return true;
    }
    // In a file sorted by key: the number of the first record whose key is not below key
    // (Count() when there is none), by the blocks' first records, kept in memory, and a read
    // of one block; false, the failure kept on the disk, when that read failed.
    template <std::size_t N>
    bool LowerBound(const std::uint8_t (&key)[N], std::uint64_t& at) const {
        const auto below = [&](const R& record) { return CompareKeyBytes(record.key, key) < 0; };
        if (file_ == nullptr) {
            at = static_cast<std::uint64_t>(std::partition_point(inMemory_.begin(), inMemory_.end(), below) -
                                            inMemory_.begin());
            return true;
        }
        // The blocks before `after` begin below key: the first record not below lies in the
        // last of them, or starts the next.
        const auto after = static_cast<std::size_t>(
            std::partition_point(blockFirst_.begin(), blockFirst_.end(), below) - blockFirst_.begin());
        if (after == 0) {
            at = 0;
            return true;
        }
        const std::uint64_t first = std::uint64_t{after - 1} * BLOCK;
        std::vector<R> block(static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK, count_ - first)));
        if (!Read(first, block.data(), block.size())) {
            return false;
        }
        at = first + static_cast<std::uint64_t>(std::partition_point(block.begin(), block.end(), below) - block.begin());
        return true;
    }
    // The first record of each block, in order (none while the file is in memory): a sample of
    // a sorted file's keys, one in BLOCK.
    const std::vector<R>& BlockFirsts() const { return blockFirst_; }
    std::uint64_t Count() const { return count_; }
    // The bytes written to disk.
    std::uint64_t Bytes() const { return written_; }

private:
    static constexpr std::size_t FLUSH_BYTES = std::size_t{1} << 20;

    // The file, with the records kept in memory so far.
    bool MakeFile() {
        file_ = std::make_unique<TemporaryFile>(disk_.Directory());
        if (!file_->Good()) {
            disk_.Fail(Stop::DISK_WRITE);
            return false;
        }
        std::vector<R> held;
        held.swap(inMemory_);
        count_ = 0;
        return Append(held.data(), held.size());
    }
    // The block being filled, compressed after the others; its records start the next.
    bool SealBlock() {
        blockAt_.push_back(written_ + coded_.size());
        if (!CompressBlock(block_.data(), block_.size(), coded_)) {
            blockAt_.pop_back();
            disk_.Fail(Stop::BYTES);
            return false;
        }
        if (count_ % BLOCK == 0) {
            block_.clear();
        }
        return true;
    }
    // A block part full that Flush wrote is filled on: its bytes are written again later.
    void ReopenLastBlock() {
        if (openBytes_ == 0) {
            return;
        }
        blockAt_.pop_back();
        if (openAt_ >= written_) {
            coded_.resize(static_cast<std::size_t>(openAt_ - written_));
        } else {
            disk_.Give(written_ - openAt_);
            written_ = openAt_;
        }
        openBytes_ = 0;
    }
    bool WriteOut() {
        if (coded_.empty()) {
            return !disk_.Failed();
        }
        const std::uint64_t bytes = coded_.size();
        if (disk_.Failed() || !disk_.Take(bytes)) {
            return false;
        }
        if (!file_->WriteAt(written_, coded_.data(), coded_.size())) {
            disk_.Give(bytes);
            disk_.Fail(Stop::DISK_WRITE);
            return false;
        }
        written_ += bytes;
        coded_.clear();
        return true;
    }
    std::uint64_t EndOf(std::size_t block) const { return block + 1 < blockAt_.size() ? blockAt_[block + 1] : written_; }

    ScratchDisk& disk_;
    std::unique_ptr<TemporaryFile> file_;
    std::vector<R> inMemory_;
    std::vector<std::uint8_t> block_;     // the block being filled, front-coded
    std::vector<std::uint8_t> coded_;     // blocks compressed, not yet written
    std::vector<std::uint64_t> blockAt_;  // where each block begins in the file
    std::vector<R> blockFirst_;           // each block's first record
    std::uint64_t openAt_ = 0;            // where Flush wrote a block part full ...
    std::uint64_t openBytes_ = 0;         // ... and its bytes (0: none)
    R last_{};
    std::uint64_t count_ = 0;
    std::uint64_t written_ = 0;
};

// The bytes a writer of records keeps in memory beside its file's, and the most a reader
// holds (a block, its bytes coded, and compressed as read).
constexpr std::size_t RECORD_BUFFER_BYTES = std::size_t{128} << 10;
constexpr std::size_t RECORD_FILE_BYTES = (std::size_t{1} << 20) + 2 * RECORD_BUFFER_BYTES;
template <class R>
constexpr std::size_t RECORD_READER_BYTES = RecordFile<R>::BLOCK * (sizeof(R) + 3 * CodedBytes<R>());

// Records appended to a file through a buffer.
template <class R>
class RecordWriter {
public:
    explicit RecordWriter(RecordFile<R>& file) : file_(file) {}
    // False once a write failed.
    bool Put(const R& record) {
        // The buffer grows to its size as it fills: most files of a walk are small.
        buffer_.push_back(record);
        if (buffer_.size() < BUFFER_RECORDS) {
            return good_;
        }
        good_ = good_ && file_.Append(buffer_.data(), buffer_.size());
        buffer_.clear();
        return good_;
    }
    bool Flush() {
        good_ = good_ && file_.Append(buffer_.data(), buffer_.size()) && file_.Flush();
        buffer_.clear();
        return good_;
    }

private:
    static constexpr std::size_t BUFFER_RECORDS = std::max<std::size_t>(1, RECORD_BUFFER_BYTES / sizeof(R));

    RecordFile<R>& file_;
    std::vector<R> buffer_;
    bool good_ = true;
};

// The records of a file (none for no file), in order, through a buffer: all of them, or
// those numbered first .. end - 1.
template <class R>
class RecordReader {
public:
    explicit RecordReader(const RecordFile<R>* file) : RecordReader(file, 0, file != nullptr ? file->Count() : 0) {}
    RecordReader(const RecordFile<R>* file, std::uint64_t first, std::uint64_t end)
        : file_(file), end_(end), read_(first) {
        // A block at a time, and no more than the file: most files of a walk are small.
        buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(end_ - read_, RecordFile<R>::BLOCK)));
    }
    // The next record, null past the last or once a read failed (the disk then says so).
    const R* Next() {
        if (at_ == filled_) {
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), end_ - read_));
            if (count == 0 || !file_->Read(read_, buffer_.data(), count)) {
                return nullptr;
            }
            read_ += count;
            filled_ = count;
            at_ = 0;
        }
        return &buffer_[at_++];
    }

private:
    const RecordFile<R>* file_;
    const std::uint64_t end_;
    std::uint64_t read_;
    std::vector<R> buffer_;
    std::size_t filled_ = 0;
    std::size_t at_ = 0;
};

// A file of records of one fixed size on the walk's scratch disk (scratch_disk.h): appended
// in order by one writer, read back by ranges (several threads at once) or in order. Every
// byte it holds on disk is counted there, and given back when the file goes; a file of few
// records stays in memory.
#pragma once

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
    // The file is made only once its records pass the disk's bytes kept in memory: a walk
    // makes many small files, and making one costs more than filling it.
    explicit RecordFile(ScratchDisk& disk) : disk_(disk) {}
    ~RecordFile() { disk_.Give(onDisk_ * sizeof(R)); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // False, the failure kept on the disk, when there was no room or a write failed (a
    // short one too). One thread at a time.
    bool Append(const R* records, std::size_t count) {
        if (file_ == nullptr && (count_ + count) * sizeof(R) <= disk_.InMemoryBytes()) {
            inMemory_.insert(inMemory_.end(), records, records + count);
            count_ += count;
            return true;
        }
        if (file_ == nullptr && !MakeFile()) {
            return false;
        }
        for (std::size_t done = 0; done < count;) {
            const std::size_t part = std::min(count - done, WRITE_RECORDS);
            if (!Write(records + done, part)) {
                return false;
            }
            done += part;
        }
        return true;
    }
    // Records first .. first + count - 1; false, the failure kept on the disk, when the read
    // failed or came short.
    bool Read(std::uint64_t first, R* records, std::size_t count) const {
        if (file_ == nullptr) {
            std::copy_n(inMemory_.data() + first, count, records);
            return true;
        }
        if (!file_->ReadAt(first * sizeof(R), records, count * sizeof(R))) {
            disk_.Fail(Stop::DISK_READ);
            return false;
        }
        return true;
    }
    std::uint64_t Count() const { return count_; }

private:
    // A write of a few megabytes at most: the kernel writes no more than 2 GiB at once.
    static constexpr std::size_t WRITE_RECORDS = std::max<std::size_t>(1, (std::size_t{8} << 20) / sizeof(R));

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
        return Write(held.data(), held.size());
    }
    bool Write(const R* records, std::size_t count) {
        const std::uint64_t bytes = count * sizeof(R);
        if (disk_.Failed() || !disk_.Take(bytes)) {
            return false;
        }
        if (!file_->WriteAt(count_ * sizeof(R), records, bytes)) {
            disk_.Give(bytes);
            disk_.Fail(Stop::DISK_WRITE);
            return false;
        }
        count_ += count;
        onDisk_ += count;
        return true;
    }

    ScratchDisk& disk_;
    std::unique_ptr<TemporaryFile> file_;
    std::vector<R> inMemory_;
    std::uint64_t count_ = 0;
    std::uint64_t onDisk_ = 0;
};

// The bytes a reader or writer of records keeps in memory.
constexpr std::size_t RECORD_BUFFER_BYTES = std::size_t{128} << 10;

// Records appended to a file through a buffer.
template <class R>
class RecordWriter {
public:
    explicit RecordWriter(RecordFile<R>& file) : file_(file) {}
    // False once a write failed.
    bool Put(const R& record) {
        // The buffer grows to its size as it fills: most files of a walk are small.
        buffer_.push_back(record);
        return buffer_.size() < BUFFER_RECORDS || Flush();
    }
    bool Flush() {
        good_ = good_ && file_.Append(buffer_.data(), buffer_.size());
        buffer_.clear();
        return good_;
    }

private:
    static constexpr std::size_t BUFFER_RECORDS = std::max<std::size_t>(1, RECORD_BUFFER_BYTES / sizeof(R));

    RecordFile<R>& file_;
    std::vector<R> buffer_;
    bool good_ = true;
};

// The records of a file (none for no file), in order, through a buffer.
template <class R>
class RecordReader {
public:
    explicit RecordReader(const RecordFile<R>* file)
        : file_(file), end_(file != nullptr ? file->Count() : 0) {
        // No larger than the file: most files of a walk are small.
        buffer_.resize(static_cast<std::size_t>(
            std::min<std::uint64_t>(end_, std::max<std::size_t>(1, RECORD_BUFFER_BYTES / sizeof(R)))));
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
    std::uint64_t read_ = 0;
    std::vector<R> buffer_;
    std::size_t filled_ = 0;
    std::size_t at_ = 0;
};

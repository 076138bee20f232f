// A sorted file in parts: each part a range of its keys, sorted, written by a thread of its
// own, and the parts in the order of their ranges, so that read through they are the whole
// file sorted. The walk on disk makes each level so, its merge shared among its threads.
#pragma once

#include "solver/store/record_file.h"

#include <cstdint>
#include <memory>
#include <vector>

template <class R>
class PartedFile {
public:
    // The next range's part.
    void Add(std::unique_ptr<RecordFile<R>> part) {
        firstOf_.push_back(count_);
        count_ += part->Count();
        parts_.push_back(std::move(part));
    }
    std::uint64_t Count() const { return count_; }
    // Records first .. first + count - 1, across parts; false, the failure kept on the disk,
    // when a read failed or came short. Safe from several threads.
    bool Read(std::uint64_t first, R* records, std::size_t count) const {
        std::size_t part = PartOf(first);
        while (count > 0) {
            const std::uint64_t within = first - firstOf_[part];
            const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(count, parts_[part]->Count() - within));
            if (!parts_[part]->Read(within, records, take)) {
                return false;
            }
            records += take;
            first += take;
            count -= take;
            ++part;
        }
        return true;
    }

    // The records of a file (none for no file) in order, from the first whose key is not
    // below `from` (null: from the first record). Null past the last, or once a read failed
    // (the disk then says so).
    class Reader {
    public:
        template <std::size_t N>
        Reader(const PartedFile* file, const std::uint8_t (*from)[N]) : file_(file) {
            if (file_ == nullptr) {
                return;
            }
            for (; part_ < file_->parts_.size(); ++part_) {
                std::uint64_t at = 0;
                const RecordFile<R>& part = *file_->parts_[part_];
                if (from != nullptr && !part.LowerBound(*from, at)) {
                    part_ = file_->parts_.size();
                    return;
                }
                if (at < part.Count()) {
                    reader_ = std::make_unique<RecordReader<R>>(&part, at, part.Count());
                    return;
                }
            }
        }
        const R* Next() {
            while (reader_ != nullptr) {
                if (const R* record = reader_->Next()) {
                    return record;
                }
                reader_.reset();
                while (++part_ < file_->parts_.size() && file_->parts_[part_]->Count() == 0) {
                }
                if (part_ < file_->parts_.size()) {
                    const RecordFile<R>* part = file_->parts_[part_].get();
                    reader_ = std::make_unique<RecordReader<R>>(part, 0, part->Count());
                }
            }
            return nullptr;
        }

    private:
        const PartedFile* file_;
        std::size_t part_ = 0;
        std::unique_ptr<RecordReader<R>> reader_;
    };

private:
    // The part that holds record n (n < Count()).
    std::size_t PartOf(std::uint64_t n) const {
        std::size_t part = 0;
        while (part + 1 < parts_.size() && firstOf_[part + 1] <= n) {
            ++part;
        }
        return part;
    }

    std::vector<std::unique_ptr<RecordFile<R>>> parts_;
    std::vector<std::uint64_t> firstOf_;
    std::uint64_t count_ = 0;
};

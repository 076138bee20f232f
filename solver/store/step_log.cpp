#include "solver/store/step_log.h"

#include "solver/store/block_compression.h"

#include <cstring>

StepLog::StepLog(int parentBytes)
    : parentBytes_(parentBytes),
      stepBytes_(parentBytes + 1),
      noParent_((std::uint64_t{1} << (8 * parentBytes)) - 1),
      buffer_(std::make_unique<std::uint8_t[]>(BUFFER_STEPS * static_cast<std::size_t>(stepBytes_))) {}

void StepLog::Write(std::uint64_t parent, std::uint8_t child) {
    if (buffered_ == BUFFER_STEPS) {
        WriteFrame();
        buffered_ = 0;
        openWritten_ = false;
    }
    std::uint8_t* at = buffer_.get() + buffered_ * static_cast<std::size_t>(stepBytes_);
    // Little-endian on every machine: the log is read back by this same process alone.
    std::memcpy(at, &parent, static_cast<std::size_t>(parentBytes_));
    at[parentBytes_] = child;
    ++buffered_;
    ++steps_;
}

bool StepLog::WriteFrame() {
    if (!file_.Good()) {
        good_ = false;
    }
    if (!good_ || buffered_ == 0) {
        return good_;
    }
    packed_.clear();
    const std::uint64_t at = openWritten_ ? frameAt_.back() : written_;
    if (!CompressBlock(buffer_.get(), buffered_ * static_cast<std::size_t>(stepBytes_), packed_) ||
        !file_.WriteAt(at, packed_.data(), packed_.size())) {
        good_ = false;
        return false;
    }
    if (!openWritten_) {
        frameAt_.push_back(at);
        openWritten_ = true;
    }
    written_ = at + packed_.size();
    flushed_ = steps_;
    return true;
}

bool StepLog::Flush() { return WriteFrame(); }

bool StepLog::Read(std::uint64_t step, std::uint64_t& parent, std::uint8_t& child) {
    if (!Good() || step >= flushed_) {
        return false;
    }
    const auto frame = static_cast<std::size_t>(step / BUFFER_STEPS);
    const std::uint64_t from = frameAt_[frame];
    const std::uint64_t to = frame + 1 < frameAt_.size() ? frameAt_[frame + 1] : written_;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(to - from));
    std::vector<std::uint8_t> steps(BUFFER_STEPS * static_cast<std::size_t>(stepBytes_));
    if (!file_.ReadAt(from, packed.data(), packed.size())) {
        return false;
    }
    const std::size_t size = DecompressBlock(packed.data(), packed.size(), steps.data(), steps.size());
    const std::size_t at = static_cast<std::size_t>(step % BUFFER_STEPS) * static_cast<std::size_t>(stepBytes_);
    if (at + static_cast<std::size_t>(stepBytes_) > size) {
        return false;
    }
    parent = 0;
    std::memcpy(&parent, steps.data() + at, static_cast<std::size_t>(parentBytes_));
    child = steps[at + static_cast<std::size_t>(parentBytes_)];
    return true;
}

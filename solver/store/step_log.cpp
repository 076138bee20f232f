#include "solver/store/step_log.h"

#include <cstring>

StepLog::StepLog(int parentBytes)
    : parentBytes_(parentBytes),
      stepBytes_(parentBytes + 1),
      noParent_((std::uint64_t{1} << (8 * parentBytes)) - 1),
      buffer_(std::make_unique<std::uint8_t[]>(BUFFER_STEPS * static_cast<std::size_t>(stepBytes_))) {}

void StepLog::Write(std::uint64_t parent, std::uint8_t child) {
    if (buffered_ == BUFFER_STEPS) {
        Flush();
    }
    std::uint8_t* at = buffer_.get() + buffered_ * static_cast<std::size_t>(stepBytes_);
    // Little-endian on every machine: the log is read back by this same process alone.
    std::memcpy(at, &parent, static_cast<std::size_t>(parentBytes_));
    at[parentBytes_] = child;
    ++buffered_;
    ++steps_;
}

bool StepLog::Flush() {
    if (!file_.Good()) {
        good_ = false;
        return false;
    }
    const std::size_t bytes = buffered_ * static_cast<std::size_t>(stepBytes_);
    const std::uint64_t at = (steps_ - buffered_) * static_cast<std::uint64_t>(stepBytes_);
    if (good_ && bytes > 0 && !file_.WriteAt(at, buffer_.get(), bytes)) {
        good_ = false;
    }
    buffered_ = 0;
    return good_;
}

bool StepLog::Read(std::uint64_t step, std::uint64_t& parent, std::uint8_t& child) {
    if (!Good() || step >= steps_ - buffered_) {
        return false;
    }
    std::uint8_t bytes[8] = {};
    if (!file_.ReadAt(step * static_cast<std::uint64_t>(stepBytes_), bytes, static_cast<std::size_t>(stepBytes_))) {
        return false;
    }
    parent = 0;
    std::memcpy(&parent, bytes, static_cast<std::size_t>(parentBytes_));
    child = bytes[parentBytes_];
    return true;
}

#include "solver/store/step_log.h"

#include "solver/store/disk_calls.h"

#include <cstring>

StepLog::StepLog() : file_(std::tmpfile()) {}

StepLog::~StepLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void StepLog::Write(std::uint32_t parent, std::uint8_t child) {
    if (buffered_ == BUFFER_STEPS) {
        Flush();
    }
    std::uint8_t* at = buffer_.get() + buffered_ * STEP_BYTES;
    // Little-endian on every machine: the log is read back by this same process alone.
    std::memcpy(at, &parent, 4);
    at[4] = child;
    ++buffered_;
    ++steps_;
}

bool StepLog::Flush() {
    if (file_ == nullptr) {
        good_ = false;
        return false;
    }
    const std::size_t bytes = buffered_ * STEP_BYTES;
    const auto at = static_cast<off_t>((steps_ - buffered_) * STEP_BYTES);
    if (good_ && bytes > 0 && Disk().write(fileno(file_), buffer_.get(), bytes, at) != static_cast<ssize_t>(bytes)) {
        good_ = false;
    }
    buffered_ = 0;
    return good_;
}

bool StepLog::Read(std::uint64_t step, std::uint32_t& parent, std::uint8_t& child) {
    if (!Good() || step >= steps_ - buffered_) {
        return false;
    }
    std::uint8_t bytes[STEP_BYTES];
    const auto at = static_cast<off_t>(step * STEP_BYTES);
    if (Disk().read(fileno(file_), bytes, STEP_BYTES, at) != static_cast<ssize_t>(STEP_BYTES)) {
        return false;
    }
    std::memcpy(&parent, bytes, 4);
    child = bytes[4];
    return true;
}

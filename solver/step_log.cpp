/*
 * Appends fixed-size records of a parent and a child byte to a temporary file through a memory
 * buffer, and reads them back by index. Write fills the buffer and Flush empties it into the file,
 * which must happen before Read can return those steps. A failed flush clears good_, and nothing
 * here sets it again.
 */
#include "solver/step_log.h"

#include <cstring>
#include <unistd.h>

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
    if (buffered_ > 0 && std::fwrite(buffer_.get(), STEP_BYTES, buffered_, file_) != buffered_) {
        good_ = false;
    }
    buffered_ = 0;
    // Read goes to the descriptor beneath the stream, so bytes left in stdio's own buffer would be
    // invisible to it.
    if (std::fflush(file_) != 0) {
        good_ = false;
    }
    return good_;
}

bool StepLog::Read(std::uint64_t step, std::uint32_t& parent, std::uint8_t& child) {
    // steps_ also counts the buffered steps: with 10 written and 3 buffered, only steps 0 to 6 can
    // be read.
    if (!Good() || step >= steps_ - buffered_) {
        return false;
    }
    std::uint8_t bytes[STEP_BYTES];
    const auto at = static_cast<off_t>(step * STEP_BYTES);
    // pread leaves the file offset alone, so later writes still append.
    if (pread(fileno(file_), bytes, STEP_BYTES, at) != static_cast<ssize_t>(STEP_BYTES)) {
        return false;
    }
    std::memcpy(&parent, bytes, 4);
    child = bytes[4];
    return true;
}

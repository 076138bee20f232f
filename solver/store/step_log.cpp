/*
 * Packs steps into fixed-width records, compresses them a buffer at a time, and finds a single one
 * again by its number. Write goes through a part the log owns, and parts filled by other threads
 * send their frames to the same file; a frame's number stays relative to its part until Append
 * shifts it. A step can be read only once Flush or Append has moved its frame into the log's list.
 * A failed write clears good_ for the life of the log, and Read then refuses every step.
 */
#include "solver/store/step_log.h"

#include "solver/store/block_compression.h"

#include <algorithm>
#include <cstring>

// With 4-byte parents a step takes 5 bytes and noParent_ is 2^32 - 1. own_ must be made last,
// because Part's constructor sizes its buffer from stepBytes_.
StepLog::StepLog(int parentBytes)
    : parentBytes_(parentBytes),
      stepBytes_(parentBytes + 1),
      noParent_((std::uint64_t{1} << (8 * parentBytes)) - 1),
      own_(std::make_unique<Part>(*this)) {}

StepLog::~StepLog() = default;

std::uint64_t StepLog::Steps() const { return steps_ + own_->Steps(); }

void StepLog::Write(std::uint64_t parent, std::uint8_t child) { own_->Write(parent, child); }

bool StepLog::Flush() {
    const bool written = own_->Finish();
    Append(*own_);
    own_ = std::make_unique<Part>(*this);
    return written && Good();
}

void StepLog::Append(Part& part) {
    for (const Frame& frame : part.frames_) {
        // A frame that began at step 65536 of its part, appended when steps_ is 100000, now begins
        // at 165536. This keeps frames_ sorted by first, as Read's search requires.
        frames_.push_back(Frame{steps_ + frame.first, frame.at, frame.bytes, frame.steps});
    }
    steps_ += part.steps_;
    part.frames_.clear();
    part.steps_ = 0;
}

std::size_t StepLog::PartBytes() const {
    const std::size_t frame = FRAME_STEPS * static_cast<std::size_t>(stepBytes_);
    return frame + CompressedBound(frame);
}

bool StepLog::WriteFrame(const std::uint8_t* steps, std::size_t count, Frame& frame) {
    std::vector<std::uint8_t> packed;
    if (!file_.Good() || !CompressBlock(steps, count * static_cast<std::size_t>(stepBytes_), packed)) {
        good_ = false;
        return false;
    }
    {
        // The lock covers only the claim on a range of the file, so parts compress and write at
        // the same time without overlapping.
        const std::lock_guard<std::mutex> lock(lock_);
        frame.at = end_;
        end_ += packed.size();
    }
    frame.bytes = static_cast<std::uint32_t>(packed.size());
    frame.steps = static_cast<std::uint32_t>(count);
    if (!file_.WriteAt(frame.at, packed.data(), packed.size())) {
        good_ = false;
        return false;
    }
    bytes_.fetch_add(packed.size(), std::memory_order_relaxed);
    return true;
}

bool StepLog::Read(std::uint64_t step, std::uint64_t& parent, std::uint8_t& child) {
    if (!Good() || step >= steps_) {
        return false;
    }
    // The last frame that begins at or before the step holds it.
    const auto after = std::partition_point(frames_.begin(), frames_.end(),
                                            [step](const Frame& frame) { return frame.first <= step; });
    if (after == frames_.begin()) {
        return false;
    }
    const Frame& frame = *(after - 1);
    if (step - frame.first >= frame.steps) {
        return false;
    }
    std::vector<std::uint8_t> packed(frame.bytes);
    std::vector<std::uint8_t> steps(std::size_t{frame.steps} * static_cast<std::size_t>(stepBytes_));
    if (!file_.ReadAt(frame.at, packed.data(), packed.size()) ||
        DecompressBlock(packed.data(), packed.size(), steps.data(), steps.size()) != steps.size()) {
        return false;
    }
    // With 5-byte steps, step 70000 in a frame that begins at 65536 has index 4464 there and
    // starts at byte 22320.
    const std::size_t at = static_cast<std::size_t>(step - frame.first) * static_cast<std::size_t>(stepBytes_);
    parent = 0;
    std::memcpy(&parent, steps.data() + at, static_cast<std::size_t>(parentBytes_));
    child = steps[at + static_cast<std::size_t>(parentBytes_)];
    return true;
}

StepLog::Part::Part(StepLog& log)
    : log_(log), buffer_(std::make_unique<std::uint8_t[]>(FRAME_STEPS * static_cast<std::size_t>(log.stepBytes_))) {}

void StepLog::Part::Write(std::uint64_t parent, std::uint8_t child) {
    if (buffered_ == FRAME_STEPS) {
        // A failure here is not lost: WriteFrame clears good_, which Flush and Read check.
        Finish();
    }
    std::uint8_t* at = buffer_.get() + buffered_ * static_cast<std::size_t>(log_.stepBytes_);
    // Little-endian on every machine: the log is read back by this same process alone.
    std::memcpy(at, &parent, static_cast<std::size_t>(log_.parentBytes_));
    at[log_.parentBytes_] = child;
    ++buffered_;
    ++steps_;
}

bool StepLog::Part::Finish() {
    if (buffered_ == 0) {
        return log_.Good();
    }
    Frame frame{steps_ - buffered_, 0, 0, 0};
    const bool written = log_.WriteFrame(buffer_.get(), buffered_, frame);
    buffered_ = 0;
    if (written) {
        frames_.push_back(frame);
    }
    return written;
}

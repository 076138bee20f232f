// How each state of a search that forgets its states was reached, kept on disk: for every
// state, by a number the log gives it, the number of the state it was reached from and which
// of that state's children it was. Five bytes a state (a parent of 4 bytes), or six for a
// walk of more states than 32 bits number, before the steps are compressed in frames of
// BUFFER_STEPS; written once and read back only to make a winning line.
#pragma once

#include "solver/store/temporary_file.h"

#include <cstdint>
#include <memory>
#include <vector>

class StepLog {
public:
    // The first state's parent, and the most steps, of a log of 4-byte parents.
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    static constexpr std::uint64_t MAX_STEPS = NONE;

    // A file of its own in the temporary directory, gone when the log goes (or the process);
    // parents of parentBytes bytes (4 or 5).
    explicit StepLog(int parentBytes = 4);
    StepLog(const StepLog&) = delete;
    StepLog& operator=(const StepLog&) = delete;

    // False when the file could not be made, or a write failed (the disk is full).
    bool Good() const { return file_.Good() && good_; }
    // The first state's parent (NONE with 4-byte parents); no step has a number past it.
    std::uint64_t NoParent() const { return noParent_; }
    std::uint64_t MaxSteps() const { return noParent_; }
    // The bytes of a step before it is compressed.
    int StepBytes() const { return stepBytes_; }
    // The bytes on disk: the frames written so far.
    std::uint64_t Bytes() const { return written_; }
    // The number the next step written gets.
    std::uint64_t Steps() const { return steps_; }
    // The next step: its parent's number (NoParent() for the first state) and its child's index.
    void Write(std::uint64_t parent, std::uint8_t child);
    // Sends what is written to the file; false when that failed.
    bool Flush();
    // Of a step written and flushed.
    bool Read(std::uint64_t step, std::uint64_t& parent, std::uint8_t& child);

private:
    static constexpr std::size_t BUFFER_STEPS = std::size_t{1} << 16;

    // The frame being filled, compressed and written in its place (over what a Flush wrote
    // of it before).
    bool WriteFrame();

    TemporaryFile file_;
    const int parentBytes_;
    const int stepBytes_;
    const std::uint64_t noParent_;
    bool good_ = true;
    std::uint64_t steps_ = 0;
    std::uint64_t flushed_ = 0;  // the steps that can be read
    std::uint64_t written_ = 0;
    std::vector<std::uint64_t> frameAt_;  // where each frame begins in the file
    bool openWritten_ = false;            // the frame being filled has a place in frameAt_
    std::vector<std::uint8_t> packed_;
    // On the heap: a third of a megabyte would crowd the stack of the thread that walks.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t buffered_ = 0;
};

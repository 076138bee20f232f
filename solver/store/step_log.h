// How each state of a search that forgets its states was reached, kept on disk: for every
// state, by a number the log gives it, the number of the state it was reached from and which
// of that state's children it was. Five bytes a state, written once and read back only to
// make a winning line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

class StepLog {
public:
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    // At most this many steps (a parent is a 32-bit number, NONE kept for the first state).
    static constexpr std::uint64_t MAX_STEPS = NONE;

    // A file of its own in the temporary directory, gone when the log goes (or the process).
    StepLog();
    ~StepLog();
    StepLog(const StepLog&) = delete;
    StepLog& operator=(const StepLog&) = delete;

    // False when the file could not be made, or a write failed (the disk is full).
    bool Good() const { return file_ != nullptr && good_; }
    // The number the next step written gets.
    std::uint64_t Steps() const { return steps_; }
    // The next step: its parent's number (NONE for the first state) and its child's index.
    void Write(std::uint32_t parent, std::uint8_t child);
    // Sends what is written to the file; false when that failed.
    bool Flush();
    // Of a step written and flushed.
    bool Read(std::uint64_t step, std::uint32_t& parent, std::uint8_t& child);

private:
    static constexpr std::size_t STEP_BYTES = 5;
    static constexpr std::size_t BUFFER_STEPS = std::size_t{1} << 16;

    std::FILE* file_ = nullptr;
    bool good_ = true;
    std::uint64_t steps_ = 0;
    // On the heap: a third of a megabyte would crowd the stack of the thread that walks.
    std::unique_ptr<std::uint8_t[]> buffer_ = std::make_unique<std::uint8_t[]>(BUFFER_STEPS * STEP_BYTES);
    std::size_t buffered_ = 0;
};

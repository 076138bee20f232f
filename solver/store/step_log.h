// How each state of a search that forgets its states was reached, kept on disk: for every
// state, by a number the log gives it, the number of the state it was reached from and which
// of that state's children it was. Five bytes a state (a parent of 4 bytes), or six for a
// walk of more states than 32 bits number, before the steps are compressed in frames of at
// most FRAME_STEPS; written once and read back only to make a winning line.
//
// Steps are written in order by one thread (Write), or by several at once in parts (Part),
// each numbered only when it is appended: the parts of a level, each a range of its keys,
// are written side by side and appended in the level's order.
#pragma once

#include "solver/store/temporary_file.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class StepLog {
    struct Frame {
        std::uint64_t first;  // its first step's number (in a part: within the part)
        std::uint64_t at;     // its bytes in the file
        std::uint32_t bytes;
        std::uint32_t steps;
    };

public:
    // The first state's parent, and the most steps, of a log of 4-byte parents.
    static constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    static constexpr std::uint64_t MAX_STEPS = NONE;
    static constexpr std::size_t FRAME_STEPS = std::size_t{1} << 16;

    // A file of its own in the temporary directory, gone when the log goes (or the process);
    // parents of parentBytes bytes (4 or 5).
    explicit StepLog(int parentBytes = 4);
    ~StepLog();
    StepLog(const StepLog&) = delete;
    StepLog& operator=(const StepLog&) = delete;

    // False when the file could not be made, or a write failed (the disk is full).
    bool Good() const { return file_.Good() && good_.load(); }
    // The first state's parent (NONE with 4-byte parents); no step has a number past it.
    std::uint64_t NoParent() const { return noParent_; }
    std::uint64_t MaxSteps() const { return noParent_; }
    // The bytes of a step before it is compressed.
    int StepBytes() const { return stepBytes_; }
    // The bytes on disk: the frames written so far, by Write and by every part.
    std::uint64_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }
    // The number the next step written gets (not counting parts not yet appended).
    std::uint64_t Steps() const;
    // The next step: its parent's number (NoParent() for the first state) and its child's index.
    void Write(std::uint64_t parent, std::uint8_t child);
    // Sends what is written to the file; false when that failed.
    bool Flush();
    // Of a step written and flushed, or appended.
    bool Read(std::uint64_t step, std::uint64_t& parent, std::uint8_t& child);

    // Steps written by one thread apart from the others'.
    class Part {
    public:
        explicit Part(StepLog& log);
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;
        void Write(std::uint64_t parent, std::uint8_t child);
        // The steps buffered, to the file; false when a write failed.
        bool Finish();
        std::uint64_t Steps() const { return steps_; }

    private:
        friend class StepLog;
        StepLog& log_;
        std::unique_ptr<std::uint8_t[]> buffer_;
        std::size_t buffered_ = 0;
        std::uint64_t steps_ = 0;
        std::vector<Frame> frames_;
    };
    // A finished part's steps, numbered from Steps() on. Only while no step is buffered by
    // Write, and from one thread.
    void Append(Part& part);

    // The memory a part holds.
    std::size_t PartBytes() const;

private:
    // count steps compressed into a frame at the file's end; false when that failed.
    bool WriteFrame(const std::uint8_t* steps, std::size_t count, Frame& frame);

    TemporaryFile file_;
    const int parentBytes_;
    const int stepBytes_;
    const std::uint64_t noParent_;
    std::atomic<bool> good_{true};
    std::mutex lock_;           // the file's end
    std::uint64_t end_ = 0;     // bytes of the file given to frames
    std::atomic<std::uint64_t> bytes_{0};
    std::uint64_t steps_ = 0;   // steps appended
    std::vector<Frame> frames_;  // by number
    std::unique_ptr<Part> own_;  // Write's steps, not yet flushed
};

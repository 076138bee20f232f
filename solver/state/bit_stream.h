// Bits laid one after another into the words of a key, low bits first, a value running over
// two words where it must; and read back in the same order.
#pragma once

#include <cstdint>

class BitWriter {
public:
    // Into words already zero, of room enough.
    explicit BitWriter(std::uint64_t* words) : words_(words) {}
    // value has no bits at or above `bits` (64 at most).
    void Put(std::uint64_t value, int bits) {
        const int word = at_ / 64;
        const int shift = at_ % 64;
        words_[word] |= value << shift;
        if (shift != 0 && shift + bits > 64) {
            words_[word + 1] |= value >> (64 - shift);
        }
        at_ += bits;
    }

private:
    std::uint64_t* words_;
    int at_ = 0;
};

class BitReader {
public:
    explicit BitReader(const std::uint64_t* words) : words_(words) {}
    std::uint64_t Get(int bits) {
        const int word = at_ / 64;
        const int shift = at_ % 64;
        std::uint64_t value = words_[word] >> shift;
        if (shift != 0 && shift + bits > 64) {
            value |= words_[word + 1] << (64 - shift);
        }
        at_ += bits;
        return bits == 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
    }

private:
    const std::uint64_t* words_;
    int at_ = 0;
};

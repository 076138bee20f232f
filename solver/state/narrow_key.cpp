// Counting a packed key's fields each in its own radix, a run of fields to a chunk of bits.
#include "solver/state/narrow_key.h"

#include "solver/state/bit_stream.h"
#include "solver/state/hash.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int PLACE_BITS = 2;
// KeyCoder's layout at 3 bits a field: 21 fields a word, none split over two. Read at fixed
// places, the fields of a key cost a shift each.
constexpr int WIDTH = 3;
constexpr int PER_WORD = 64 / WIDTH;
// A field holds at most 7 values, and 7^22 < 2^64: 22 fields to a chunk, summed in a register
// each.
constexpr int MOST_VALUES = 7;
constexpr int CHUNK_FIELDS = 22;
constexpr int CHUNKS = (DECK_SIZE + CHUNK_FIELDS - 1) / CHUNK_FIELDS;

template <int FIRST, int LAST>
std::uint64_t SumOfChunk(const std::uint64_t (&adds)[DECK_SIZE][8], const PackedKey& key) {
    std::uint64_t sum = 0;
#pragma GCC unroll 22
    for (int f = FIRST; f < LAST; ++f) {
        sum += adds[f][key.words[f / PER_WORD] >> (f % PER_WORD * WIDTH) & 7];
    }
    return sum;
}

bool LaidOutAsExpected(const KeyCoder& coder) {
    for (int f = 0; f < coder.Fields(); ++f) {
        PackedKey key{};
        coder.SetField(key, f, 5);
        if ((key.words[f / PER_WORD] >> (f % PER_WORD * WIDTH) & 7) != 5) {
            return false;
        }
    }
    return true;
}

// The lowest digit of value in the radix, taken off: by a constant for each radix a field
// can have, so that the division is a multiplication.
int TakeDigit(std::uint64_t& value, int radix) {
    std::uint64_t digit = 0;
    switch (radix) {
    case 1: return 0;
    case 2: digit = value % 2; value /= 2; break;
    case 3: digit = value % 3; value /= 3; break;
    case 4: digit = value % 4; value /= 4; break;
    case 5: digit = value % 5; value /= 5; break;
    case 6: digit = value % 6; value /= 6; break;
    case 7: digit = value % 7; value /= 7; break;
    default: digit = value % 8; value /= 8; break;
    }
    return static_cast<int>(digit);
}

// Bits for the values 0 .. count - 1.
int BitsFor(std::uint64_t count) {
    int bits = 0;
    while (bits < 64 && (std::uint64_t{1} << bits) < count) {
        ++bits;
    }
    return bits;
}

}  // namespace

void NarrowCoder::Init(const KeyCoder& coder) {
    coder_ = coder;
    counted_ = coder.Width() == WIDTH && LaidOutAsExpected(coder);
    places_ = coder.Fields() > DECK_SIZE;
    if (!counted_) {
        bytes_ = coder.Bytes();
        return;
    }
    std::uint8_t digitOf[DECK_SIZE][8] = {};
    for (Card c = 0; c < DECK_SIZE; ++c) {
        int digits = 0;
        for (int code = 0; code < 8; ++code) {
            if (coder.CanHold(c, code)) {
                digitOf[c][code] = static_cast<std::uint8_t>(digits);
                codeOf_[c][digits++] = static_cast<std::uint8_t>(code);
            }
        }
        radix_[c] = static_cast<std::uint8_t>(digits);
        if (digits > MOST_VALUES) {
            counted_ = false;
            bytes_ = coder.Bytes();
            return;
        }
    }
    int bits = 0;
    for (int chunk = 0; chunk < CHUNKS; ++chunk) {
        std::uint64_t values = 1;
        for (int f = chunk * CHUNK_FIELDS; f < std::min(DECK_SIZE, (chunk + 1) * CHUNK_FIELDS); ++f) {
            for (int code = 0; code < 8; ++code) {
                adds_[f][code] = digitOf[f][code] * values;
            }
            values *= radix_[f];
        }
        chunkBits_[chunk] = static_cast<std::uint8_t>(BitsFor(values));
        bits += chunkBits_[chunk];
    }
    bits += places_ ? SUIT_COUNT * PLACE_BITS : 0;
    bytes_ = (bits + 7) / 8;
}

void NarrowCoder::Narrow(const PackedKey& key, NarrowKey& narrow) const {
    std::memset(&narrow, 0, sizeof narrow);
    if (!counted_) {
        static_assert(sizeof narrow.words == sizeof key.words);
        std::memcpy(narrow.words, key.words, sizeof key.words);
        return;
    }
    static_assert(CHUNKS == 3);
    BitWriter out(narrow.words);
    out.Put(SumOfChunk<0, CHUNK_FIELDS>(adds_, key), chunkBits_[0]);
    out.Put(SumOfChunk<CHUNK_FIELDS, 2 * CHUNK_FIELDS>(adds_, key), chunkBits_[1]);
    out.Put(SumOfChunk<2 * CHUNK_FIELDS, DECK_SIZE>(adds_, key), chunkBits_[2]);
    for (int s = 0; places_ && s < SUIT_COUNT; ++s) {
        out.Put(static_cast<std::uint64_t>(coder_.Field(key, DECK_SIZE + s)), PLACE_BITS);
    }
}

void NarrowCoder::Widen(const NarrowKey& narrow, PackedKey& key) const {
    std::memset(&key, 0, sizeof key);
    if (!counted_) {
        std::memcpy(key.words, narrow.words, sizeof key.words);
        return;
    }
    BitReader in(narrow.words);
    for (int chunk = 0; chunk < CHUNKS; ++chunk) {
        std::uint64_t value = in.Get(chunkBits_[chunk]);
        for (int f = chunk * CHUNK_FIELDS; f < std::min(DECK_SIZE, (chunk + 1) * CHUNK_FIELDS); ++f) {
            coder_.OrField(key, f, codeOf_[f][TakeDigit(value, radix_[f])]);
        }
    }
    for (int s = 0; places_ && s < SUIT_COUNT; ++s) {
        coder_.OrField(key, DECK_SIZE + s, static_cast<int>(in.Get(PLACE_BITS)));
    }
}

std::uint64_t HashOfNarrow(const NarrowKey& key) { return HashOfWords(key.words); }

// Records coded by the bytes of their key they do not share with the record before them: a
// level's keys are sorted, and neighbours share some 8 of their 18 bytes. A record is a
// struct of bytes whose first member is `key`; what follows the key is kept as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The most bytes a record takes coded.
template <class R>
constexpr std::size_t CodedBytes() {
    return sizeof(R) + 1;
}

// The record appended to out, coded after previous (null: the first of a block, in full).
template <class R>
void EncodeRecord(const R& record, const R* previous, std::vector<std::uint8_t>& out) {
    constexpr std::size_t KEY = sizeof record.key;
    std::size_t shared = 0;
    if (previous != nullptr) {
        while (shared < KEY && shared < 255 && previous->key[shared] == record.key[shared]) {
            ++shared;
        }
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    out.push_back(static_cast<std::uint8_t>(shared));
    out.insert(out.end(), bytes + shared, bytes + sizeof(R));
}

// One record decoded from the `size` bytes at `bytes`, after previous (null: the first of a
// block); the bytes it took, 0 when they do not hold a whole record.
template <class R>
std::size_t DecodeRecord(const std::uint8_t* bytes, std::size_t size, const R* previous, R& record) {
    constexpr std::size_t KEY = sizeof record.key;
    if (size == 0) {
        return 0;
    }
    const std::size_t shared = bytes[0];
    if (shared > KEY || (shared > 0 && previous == nullptr) || size < 1 + sizeof(R) - shared) {
        return 0;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(&record);
    if (shared > 0) {
        std::memcpy(out, previous->key, shared);
    }
    std::memcpy(out + shared, bytes + 1, sizeof(R) - shared);
    return 1 + sizeof(R) - shared;
}

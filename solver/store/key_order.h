// The order of the walks' keys on disk: that of their bytes, as memcmp gives it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Keys in the order of their bytes, as memcmp orders them, compared eight bytes at a time:
// the walks on disk compare keys more than they do anything else but expand states, and a
// call of memcmp for 18 bytes costs several times these loads.
template <std::size_t N>
int CompareKeyBytes(const std::uint8_t (&a)[N], const std::uint8_t (&b)[N]) {
    std::size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            // The first byte most significant, whatever the machine's order.
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
    }
    for (; i < N; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}


// The one hash of the solver's keys, whatever their width: each word mixed in turn by the
// finalizer of SplitMix64, so that every bit of every word reaches every bit of the hash (the
// stores place a state by some of its bits and tell states apart by others).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint64_t MixBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

template <std::size_t N>
constexpr std::uint64_t HashOfWords(const std::uint64_t (&words)[N]) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < N; ++i) {
        h = MixBits(h ^ words[i]) + static_cast<std::uint64_t>(i);
    }
    return h;
}

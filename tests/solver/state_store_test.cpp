// The search's storage: states found again by key through every growth of the index, keys
// that share a hash kept apart, and the frontier's order across its blocks.
#include "solver/frontier.h"
#include "solver/state_store.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

PackedKey KeyOf(std::uint64_t n) {
    PackedKey key{};
    key.words[0] = n;
    key.words[1] = n * 0x9E3779B97F4A7C15ull;
    key.words[2] = n & 0xFFFFFFFFull;  // 20 bytes: the third word's upper half stays clear
    return key;
}

TEST(StateStore, FindsEveryStateAgainThroughEveryGrowth) {
    StateStore store;
    store.Reset(20);
    constexpr std::uint32_t COUNT = 300000;  // past a block, and many growths of every part
    for (std::uint32_t n = 0; n < COUNT; ++n) {
        const PackedKey key = KeyOf(n);
        std::uint32_t state = 0;
        ASSERT_TRUE(store.Insert(key, HashOfPacked(key), n == 0 ? NO_STATE : n - 1, state));
        ASSERT_EQ(state, n);
    }
    EXPECT_EQ(store.Size(), COUNT);
    for (std::uint32_t n = 0; n < COUNT; n += 7) {
        const PackedKey key = KeyOf(n);
        std::uint32_t state = 0;
        EXPECT_FALSE(store.Insert(key, HashOfPacked(key), 0, state));
        EXPECT_EQ(state, n);
        EXPECT_EQ(store.Parent(n), n == 0 ? NO_STATE : n - 1);
        PackedKey back;
        store.Key(n, back);
        EXPECT_EQ(std::vector<std::uint64_t>(back.words, back.words + PACKED_WORDS),
                  std::vector<std::uint64_t>(key.words, key.words + PACKED_WORDS));
    }
    EXPECT_EQ(store.Size(), COUNT);
    // Records, index at four fifths to 64 % full, all counted: about 34 bytes a state.
    EXPECT_LT(store.Bytes(), std::size_t{COUNT} * 40);
}

TEST(StateStore, KeepsApartKeysThatShareAHashOrDifferInTheLastByte) {
    StateStore store;
    store.Reset(20);
    std::uint32_t state = 0;
    PackedKey a = KeyOf(5);
    PackedKey b = a;
    b.words[2] ^= std::uint64_t{1} << 31;  // the 20th byte
    ASSERT_TRUE(store.Insert(a, 42, NO_STATE, state));
    EXPECT_TRUE(store.Insert(b, 42, 0, state));
    EXPECT_EQ(state, 1u);
    EXPECT_FALSE(store.Insert(b, 42, 0, state));
    EXPECT_EQ(state, 1u);
    store.Reset(20);
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_TRUE(store.Insert(a, 42, NO_STATE, state));
}

TEST(Frontier, GivesTheLowestPriorityFirstAndTheNewestAmongEquals) {
    Frontier frontier;
    frontier.Reset(16);
    // More than a block at one priority, so its stack crosses blocks both ways.
    for (std::uint32_t n = 0; n < 2500; ++n) {
        frontier.Push(n, 9);
    }
    frontier.Push(7000, 3);
    frontier.Push(7001, 12);
    std::vector<std::uint32_t> popped;
    std::uint32_t state = 0;
    while (frontier.Pop(state)) {
        popped.push_back(state);
        if (popped.size() == 1000) {
            frontier.Push(8000, 2);  // a lower priority pushed half way through
        }
    }
    ASSERT_EQ(popped.size(), 2503u);
    EXPECT_EQ(popped[0], 7000u);
    EXPECT_EQ(popped[1], 2499u);
    EXPECT_EQ(popped[999], 1501u);
    EXPECT_EQ(popped[1000], 8000u);
    EXPECT_EQ(popped[1001], 1500u);
    EXPECT_EQ(popped[2501], 0u);
    EXPECT_EQ(popped[2502], 7001u);
}

}  // namespace

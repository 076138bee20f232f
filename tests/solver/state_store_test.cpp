// The search's storage: states found again by key through every growth of the index, keys
// that share a hash kept apart, the sweep's store shared by threads, and the frontier's order
// across its blocks.
#include "solver/store/frontier.h"
#include "solver/store/shared_store.h"
#include "solver/command/sources.h"
#include "solver/store/state_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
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

// A packed key of the deal's coder made from a number: each field a value it can hold, drawn
// from the number, so that keys of different numbers differ (140 bits drawn).
PackedKey DrawnKey(const KeyCoder& coder, std::uint64_t n) {
    std::uint64_t drawn = n;
    const auto draw = [&drawn] {  // SplitMix64
        std::uint64_t z = (drawn += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    PackedKey key{};
    for (Card c = 0; c < DECK_SIZE; ++c) {
        int codes[8];
        int count = 0;
        for (int code = 0; code < 8; ++code) {
            if (coder.CanHold(c, code)) {
                codes[count++] = code;
            }
        }
        coder.SetField(key, c, codes[draw() % static_cast<std::uint64_t>(count)]);
    }
    return key;
}

// Three threads store the same keys, each in its own order, through every growth of every
// part (past the size where parts grow by a quarter): each key is new to exactly one of them,
// all three get its one number, and the store gives back its key and its parent.
TEST(SharedStateStore, StoresEachKeyOnceForAllThreadsThroughEveryGrowth) {
    Board root;
    ASSERT_TRUE(BoardFromPosition(DealtPosition(36, 2), RANK_COUNT, COLUMN_COUNT, true, true, root));
    KeyCoder coder;
    coder.Init(root);
    constexpr std::uint32_t COUNT = 4000000;
    constexpr unsigned THREADS = 3;
    // Room for the numbers each writer takes ahead and may leave unused.
    constexpr std::uint32_t ROOM = COUNT + THREADS * 64;
    SharedStateStore store(coder, ROOM);
    std::vector<std::vector<std::uint32_t>> states(THREADS, std::vector<std::uint32_t>(COUNT, NO_STATE));
    std::atomic<std::uint64_t> fresh{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            SharedStateStore::Writer writer(store);
            // Steps prime to COUNT (2^8 5^6), so that every number comes.
            const std::uint64_t step = t == 0 ? 1 : t == 1 ? 3 : 7;
            for (std::uint64_t k = 0; k < COUNT; ++k) {
                const auto n = static_cast<std::uint32_t>((k * step + t * 1234567) % COUNT);
                SharedStateStore::Prepared prepared;
                store.Prepare(DrawnKey(coder, n), prepared);
                store.Prefetch(prepared);
                if (writer.Insert(prepared, n, states[t][n])) {
                    fresh.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(fresh.load(), COUNT);
    EXPECT_EQ(store.Size(), COUNT);
    for (std::uint32_t n = 0; n < COUNT; ++n) {
        const std::uint32_t state = states[0][n];
        ASSERT_LT(state, ROOM);
        for (unsigned t = 1; t < THREADS; ++t) {
            ASSERT_EQ(states[t][n], state) << "key " << n << ", thread " << t;
        }
        if (n % 97 == 0) {
            ASSERT_EQ(store.Parent(state), n);
            PackedKey back;
            store.Key(state, back);
            const PackedKey key = DrawnKey(coder, n);
            ASSERT_EQ(std::vector<std::uint64_t>(back.words, back.words + PACKED_WORDS),
                      std::vector<std::uint64_t>(key.words, key.words + PACKED_WORDS))
                << "key " << n;
        }
    }
    // Records of 4 + 18 bytes and slots of 5, four fifths to 64 % full: under 30 bytes a
    // state, the last block counted whole.
    EXPECT_LT(store.Bytes(), std::size_t{COUNT} * 30);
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

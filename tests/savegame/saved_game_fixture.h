// A game to save and load in tests: a fresh directory per test, a history block, a game
// played to a given number of records, and the bytes of files and of the game's state.
#pragma once

#include "platform/platform.h"
#include "platform/testing.h"
#include "rules/card.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/score.h"
#include "rules/variation.h"
#include "savegame/saved_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Everything a load may change: a refused load must leave all of it as it was.
struct GameState {
    Bytes deal;
    Variation rules;
    Bytes block;
    std::int16_t count;
    bool operator==(const GameState&) const = default;
};

// A short line for a failure message instead of the raw bytes of the vectors' pointers.
inline void PrintTo(const GameState& state, std::ostream* out) {
    unsigned blockSum = 0;
    for (std::uint8_t b : state.block) {
        blockSum = blockSum * 31 + b;
    }
    *out << "{deal starts " << int(state.deal[0]) << "," << int(state.deal[1]) << ","
         << int(state.deal[2]) << " variation " << int(state.rules) << " count " << state.count
         << " block hash " << blockSum << "}";
}

class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_platform::Reset();
        char pattern[] = "/tmp/savegame-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        testing_platform::SetCurrentDirectory(dir);
        fileName[0] = '\0';
        moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
        ASSERT_NE(moveHistory.slots, nullptr);
        // Slots are never cleared in the game; a pattern shows that the bytes after a
        // column area travel through the file untouched.
        auto* block = static_cast<std::uint8_t*>(GlobalLock(moveHistory.slots));
        std::memset(block, 0xA5, HISTORY_BLOCK_SIZE);
        GlobalUnlock(moveHistory.slots);
        moveHistory.count = 0;
    }

    void TearDown() override {
        testing_platform::FailWritesAfter(-1);
        GlobalFree(moveHistory.slots);
        moveHistory.slots = nullptr;
        moveHistory.count = 0;
        std::filesystem::remove_all(dir);
    }

    // Deals from a fixed seed and makes moves until the history holds `records` snapshots.
    // The moves shift a column's last card to another column: not always legal, but every
    // position keeps each card once, which is all a saved game has to hold.
    static void PlayGame(int records, Variation rules = 1, std::uint16_t seed = 7) {
        variation = rules;
        ShuffleDeckWithSeed(seed);
        DealGame(false);
        ResetHistory();
        for (int step = 1; step < records; ++step) {
            for (int k = 0; k < 8; ++k) {
                int from = (step + k) % 8;
                if (ColumnLength(from) > 0) {
                    PutCard(TakeCard(static_cast<Pile>(from)),
                            static_cast<Pile>((from + 1 + step % 7) % 8));
                    break;
                }
            }
            RecordMove();
        }
    }

    static GameState State() {
        GameState state{Bytes(dealOrder, dealOrder + 52), variation, {}, moveHistory.count};
        auto* block = static_cast<const std::uint8_t*>(GlobalLock(moveHistory.slots));
        state.block.assign(block, block + HISTORY_BLOCK_SIZE);
        GlobalUnlock(moveHistory.slots);
        return state;
    }

    static Bytes Slots(int first, int count) {
        auto* block = static_cast<const std::uint8_t*>(GlobalLock(moveHistory.slots));
        Bytes slots(block + 64 * first, block + 64 * (first + count));
        GlobalUnlock(moveHistory.slots);
        return slots;
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    Bytes FileBytes(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    void PutFile(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    bool Exists(const std::string& name) const {
        return std::filesystem::exists(PathOf(name));
    }

    std::vector<std::string> DirectoryNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    static void SetFileName(const std::string& name) {
        std::strncpy(fileName, name.c_str(), sizeof fileName - 1);
        fileName[sizeof fileName - 1] = '\0';
    }

    // Byte 0 made the sum of everything after byte 1 again, as a forger would.
    static void Mend(Bytes& bytes) {
        std::uint8_t sum = 0;
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            sum = static_cast<std::uint8_t>(sum + bytes[i]);
        }
        bytes[0] = sum;
    }

    // Plays a game of `records` snapshots, saves it as "game.sav" and gives its bytes.
    Bytes SavedGame(int records) {
        PlayGame(records);
        SetFileName("game.sav");
        EXPECT_EQ(WriteSavedGame(), 0);
        return FileBytes("game.sav");
    }

    std::string dir;
};

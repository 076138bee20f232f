// Reads that go wrong after the file has passed its check: a failed or short read, a file
// that grew, or bytes that changed between the two passes. The layer's _lread is wrapped
// at link time (--wrap) so that a test can spoil one chosen call.
#include "saved_game_fixture.h"

#include <functional>

namespace {

// Given the call's number (0 = the first read of the load) and what the real read did,
// returns what the reader is to see.
std::function<UINT(int call, void* buffer, UINT got)> spoilRead;
int readCalls = 0;

}  // namespace

// The mangled name of _lread(HFILE, void*, UINT).
extern "C" UINT __real__Z6_lreadiPvj(HFILE file, void* buffer, UINT count);

extern "C" UINT __wrap__Z6_lreadiPvj(HFILE file, void* buffer, UINT count) {
    UINT got = __real__Z6_lreadiPvj(file, buffer, count);
    int call = readCalls++;
    return spoilRead ? spoilRead(call, buffer, got) : got;
}

namespace {

class ReadFault : public SavedGameTest {
protected:
    void TearDown() override {
        spoilRead = nullptr;
        SavedGameTest::TearDown();
    }

    // Loads fileName with one read spoiled and gives the result.
    std::int16_t LoadSpoiled(std::function<UINT(int, void*, UINT)> spoil) {
        readCalls = 0;
        spoilRead = std::move(spoil);
        std::int16_t result = ReadSavedGame();
        spoilRead = nullptr;
        return result;
    }
};

// A game of two records (a file of 192 bytes) is checked by one read of 1024 bytes (call 0)
// and loaded by calls 1, 2, 3 (the header and two records) and call 4, the read of nothing
// at the end.
TEST_F(ReadFault, SecondPassThatGoesWrongLoadsNothing) {
    SavedGame(2);
    ASSERT_EQ(LoadSpoiled([](int, void*, UINT got) { return got; }), 1);
    ASSERT_EQ(readCalls, 5);

    PlayGame(5, 2, 31);
    GameState before = State();
    struct Case {
        const char* what;
        std::function<UINT(int, void*, UINT)> spoil;
    } cases[] = {
        {"header read fails",
         [](int call, void*, UINT got) { return call == 1 ? static_cast<UINT>(HFILE_ERROR) : got; }},
        {"last record read fails",
         [](int call, void*, UINT got) { return call == 3 ? static_cast<UINT>(HFILE_ERROR) : got; }},
        {"last record read is short",
         [](int call, void*, UINT got) { return call == 3 ? 40u : got; }},
        {"the file ends early",
         [](int call, void*, UINT got) { return call == 3 ? 0u : got; }},
        {"the file grew by a record",
         [](int call, void*, UINT got) { return call == 4 ? 64u : got; }},
        {"a byte changed after the check",
         [](int call, void* buffer, UINT got) {
             if (call == 2) {
                 static_cast<std::uint8_t*>(buffer)[59] ^= 0x10;
             }
             return got;
         }},
        {"the first pass's read fails",
         [](int call, void*, UINT got) { return call == 0 ? static_cast<UINT>(HFILE_ERROR) : got; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadSpoiled(c.spoil), -2);
        EXPECT_EQ(State(), before);
    }
}

}  // namespace

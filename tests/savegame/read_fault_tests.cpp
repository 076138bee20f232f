// Reads that go wrong after the file has passed its check: a failed or short read, a file
// that grew, or bytes that changed between the two passes, through the layer's read fault.
#include "tests/savegame/saved_game_fixture.h"

#include "platform/testing.h"

#include <functional>

namespace {

// A saved game is a header and its records, 64 bytes each. What a read is for follows from
// what it asks: the check reads the file in larger chunks, the load a record at a time.
constexpr UINT RECORD_BYTES = 64;
constexpr int CHECK = -1;  // a read of the check

// Given which record the read is for (0 the header, CHECK for the check) and what the real
// read did, returns what the reader is to see.
using Spoil = std::function<UINT(int record, void* buffer, UINT got)>;

class ReadFault : public SavedGameTest {
protected:
    void TearDown() override {
        testing_platform::SetReadFault(nullptr);
        SavedGameTest::TearDown();
    }

    // Loads fileName with its reads handed to `spoil` and gives the result.
    std::int16_t LoadSpoiled(Spoil spoil) {
        int record = 0;
        testing_platform::SetReadFault([&](void* buffer, UINT count, UINT got) {
            return spoil(count == RECORD_BYTES ? record++ : CHECK, buffer, got);
        });
        std::int16_t result = ReadSavedGame();
        testing_platform::SetReadFault(nullptr);
        return result;
    }
};

// A game of two records: the file holds the header and records 1 and 2; a read for record 3
// finds the end.
TEST_F(ReadFault, SecondPassThatGoesWrongLoadsNothing) {
    SavedGame(2);
    ASSERT_EQ(LoadSpoiled([](int, void*, UINT got) { return got; }), 1);

    PlayGame(5, 2, 31);
    GameState before = State();
    struct Case {
        const char* what;
        Spoil spoil;
    } cases[] = {
        {"header read fails",
         [](int record, void*, UINT got) { return record == 0 ? static_cast<UINT>(HFILE_ERROR) : got; }},
        {"last record read fails",
         [](int record, void*, UINT got) { return record == 2 ? static_cast<UINT>(HFILE_ERROR) : got; }},
        {"last record read is short",
         [](int record, void*, UINT got) { return record == 2 ? 40u : got; }},
        {"the file ends early",
         [](int record, void*, UINT got) { return record == 2 ? 0u : got; }},
        {"the file grew by a record",
         [](int record, void*, UINT got) { return record == 3 ? RECORD_BYTES : got; }},
        {"a byte changed after the check",
         [](int record, void* buffer, UINT got) {
             if (record == 1) {
                 static_cast<std::uint8_t*>(buffer)[59] ^= 0x10;
             }
             return got;
         }},
        {"the first pass's read fails",
         [](int record, void*, UINT got) { return record == CHECK ? static_cast<UINT>(HFILE_ERROR) : got; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadSpoiled(c.spoil), -2);
        EXPECT_EQ(State(), before);
    }
}

}  // namespace

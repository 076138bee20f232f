// The saved-game file: its bytes, the checks that refuse a damaged or forged file, and the
// guarantee that a failed save keeps the file it was to replace.
#include "tests/savegame/saved_game_fixture.h"

#include <algorithm>
#include <numeric>

namespace {

using SavedGameFile = SavedGameTest;

constexpr std::uint8_t MARKER = 0x8F;

TEST_F(SavedGameFile, FreshDealIsHeaderAndOneRecordAndLoadsToZero) {
    Bytes file = SavedGame(1);
    ASSERT_EQ(file.size(), 128u);
    EXPECT_EQ(ReadSavedGame(), 0);
}

TEST_F(SavedGameFile, FullHistoryIs44864BytesAndLoadsTo699) {
    Bytes file = SavedGame(HISTORY_CAPACITY);
    ASSERT_EQ(moveHistory.count, HISTORY_CAPACITY);
    EXPECT_EQ(file.size(), 44864u);
    Bytes slots = Slots(0, HISTORY_CAPACITY);
    PlayGame(3, 2, 99);
    EXPECT_EQ(ReadSavedGame(), 699);
    EXPECT_EQ(Slots(0, HISTORY_CAPACITY), slots);
}

TEST_F(SavedGameFile, HeaderHoldsSumMarkerDealAndVariationThenTheSlots) {
    PlayGame(5, 5);  // Tollvane with foundation cards movable: all eight bits are kept
    Bytes slots = Slots(0, 5);
    SetFileName("game.sav");
    ASSERT_EQ(WriteSavedGame(), 0);
    Bytes file = FileBytes("game.sav");
    ASSERT_EQ(file.size(), 64u * 6);

    EXPECT_EQ(file[1], MARKER);
    EXPECT_EQ(file[0], std::accumulate(file.begin() + 2, file.end(), 0) % 256);
    EXPECT_TRUE(std::equal(dealOrder, dealOrder + 52, file.begin() + 2));
    EXPECT_EQ(file[54], 5);
    EXPECT_TRUE(std::all_of(file.begin() + 55, file.begin() + 64, [](auto b) { return b == 0; }));
    // Every slot whole, with the bytes after its column area as they lay in the block.
    EXPECT_EQ(Bytes(file.begin() + 64, file.end()), slots);
}

TEST_F(SavedGameFile, SaveThenLoadGivesBackDealVariationAndSlots) {
    PlayGame(40, 6, 1234);
    GameState saved = State();
    SetFileName("round.sav");
    ASSERT_EQ(WriteSavedGame(), 0);

    PlayGame(12, 0, 4321);  // another game in progress, of another rule
    std::int16_t last = ReadSavedGame();
    ASSERT_EQ(last, 39);
    GameState loaded = State();
    EXPECT_EQ(loaded.deal, saved.deal);
    EXPECT_EQ(loaded.rules, saved.rules);
    EXPECT_EQ(Slots(0, 40), Bytes(saved.block.begin(), saved.block.begin() + 64 * 40));
    // The reader leaves count to the Load command, which makes it last + 1 in the end.
    EXPECT_EQ(moveHistory.count, 12);
}

TEST_F(SavedGameFile, AfterAnUndoTheUndonePositionIsNotSaved) {
    PlayGame(4);
    UndoMove(false);  // count 3: slot 3 still holds the undone position
    SetFileName("undone.sav");
    ASSERT_EQ(WriteSavedGame(), 0);
    EXPECT_EQ(FileBytes("undone.sav").size(), 64u * 4);
}

TEST_F(SavedGameFile, EveryFlippedByteFromOffsetTwoIsRefused) {
    Bytes good = SavedGame(2);
    GameState before = State();
    for (std::size_t at = 2; at < good.size(); ++at) {
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            SCOPED_TRACE("offset " + std::to_string(at) + " flip " + std::to_string(flip));
            Bytes bad = good;
            bad[at] ^= flip;
            PutFile("game.sav", bad);
            EXPECT_EQ(ReadSavedGame(), -2);
            EXPECT_EQ(State(), before);
        }
    }
}

// The flips above might also be caught by the record checks; these bytes are looked at
// by the sum alone, so a mended copy loads and an unmended one does not.
TEST_F(SavedGameFile, BytesOutsideThePositionsAreGuardedByTheSumAlone) {
    Bytes good = SavedGame(2);
    int columnArea = 0;
    for (int terminators = 0; terminators < 8; ++columnArea) {
        terminators += good[64 + columnArea] == NO_CARD;
    }
    ASSERT_LT(columnArea, 60);
    for (std::size_t at : {std::size_t{55}, std::size_t{63}, std::size_t(64 + columnArea),
                           std::size_t{64 + 59}}) {
        SCOPED_TRACE("offset " + std::to_string(at));
        Bytes bad = good;
        bad[at] ^= 0x5A;
        PutFile("game.sav", bad);
        EXPECT_EQ(ReadSavedGame(), -2);
        Mend(bad);
        PutFile("game.sav", bad);
        EXPECT_EQ(ReadSavedGame(), 1);
    }
}

TEST_F(SavedGameFile, ChangedMarkerIsRefusedEvenWithAMatchingSum) {
    Bytes good = SavedGame(3);
    GameState before = State();
    for (std::uint8_t marker : {0x00, 0x8E, 0x90, 0x0F, 0xFF}) {
        SCOPED_TRACE("marker " + std::to_string(marker));
        Bytes bad = good;
        bad[1] = marker;  // byte 0 still matches: the marker is not in the sum
        PutFile("game.sav", bad);
        EXPECT_EQ(ReadSavedGame(), -2);
        EXPECT_EQ(State(), before);
    }
}

TEST_F(SavedGameFile, LengthRule) {
    // 1024 bytes end the first pass only with a further read of nothing; one byte more
    // (a zero, so the sum still holds) is no longer a whole number of records.
    struct Case {
        const char* what;
        int records;
        int extraBytes;
        std::int16_t result;
    } cases[] = {
        {"fifteen records, 1024 bytes", 15, 0, 14},
        {"1025 bytes", 15, 1, -2},
        {"sixteen records, past one chunk", 16, 0, 15},
        {"thirty-one records, 2048 bytes", 31, 0, 30},
        {"two records and a half", 2, 32, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = SavedGame(c.records);
        file.resize(file.size() + c.extraBytes, 0);
        PutFile("game.sav", file);
        EXPECT_EQ(ReadSavedGame(), c.result);
    }
}

TEST_F(SavedGameFile, TruncatedFilesAreRefused) {
    Bytes good = SavedGame(3);
    GameState before = State();
    for (std::size_t length : {0, 1, 2, 63, 65, 127, 191}) {
        SCOPED_TRACE("length " + std::to_string(length));
        PutFile("game.sav", Bytes(good.begin(), good.begin() + length));
        EXPECT_EQ(ReadSavedGame(), -2);
        EXPECT_EQ(State(), before);
    }
}

TEST_F(SavedGameFile, SwappedRecordsStillPass) {
    Bytes file = SavedGame(4);
    Bytes slots = Slots(0, 4);
    // Records 1 and 3 hold slots 0 and 2.
    std::swap_ranges(file.begin() + 64, file.begin() + 128, file.begin() + 192);
    PutFile("game.sav", file);
    ASSERT_EQ(ReadSavedGame(), 3);
    EXPECT_EQ(Slots(0, 1), Bytes(slots.begin() + 128, slots.begin() + 192));
    EXPECT_EQ(Slots(2, 1), Bytes(slots.begin(), slots.begin() + 64));
}

TEST_F(SavedGameFile, MissingFileIsMinusOneAndEmptyFileMinusTwo) {
    PlayGame(2);
    GameState before = State();
    SetFileName("absent.sav");
    EXPECT_EQ(ReadSavedGame(), -1);
    SetFileName("");
    EXPECT_EQ(ReadSavedGame(), -1);
    PutFile("empty.sav", {});
    SetFileName("empty.sav");
    EXPECT_EQ(ReadSavedGame(), -2);
    EXPECT_EQ(State(), before);
}

// A header that passes but holds no position must not swap the deal of the game in
// progress under it: Restart would then deal another game than the one on the table.
TEST_F(SavedGameFile, HeaderOnlyIsMinusOneAndChangesNothing) {
    Bytes file = SavedGame(1);
    file.resize(64);
    Mend(file);
    PlayGame(3, 2, 555);
    GameState before = State();
    PutFile("game.sav", file);
    EXPECT_EQ(ReadSavedGame(), -1);
    EXPECT_EQ(State(), before);
}

TEST_F(SavedGameFile, DealThatIsNotTheFiftyTwoCardsIsRefused) {
    struct Case {
        const char* what;
        void (*spoil)(Bytes&);
    } cases[] = {
        {"a card twice", [](Bytes& b) { b[2 + 10] = b[2]; }},
        {"code 52", [](Bytes& b) { b[2 + 51] = 52; }},
        {"no card", [](Bytes& b) { b[2] = NO_CARD; }},
        {"code 200", [](Bytes& b) { b[2 + 30] = 200; }},
    };
    Bytes good = SavedGame(3);
    PlayGame(2, 0, 42);
    GameState before = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.spoil(bad);
        Mend(bad);
        PutFile("game.sav", bad);
        EXPECT_EQ(ReadSavedGame(), -2);
        EXPECT_EQ(State(), before);
    }
}

TEST_F(SavedGameFile, RecordThatIsNotAPositionIsRefused) {
    Bytes good = SavedGame(3);
    const std::size_t last = 64 * 3;  // the last record: everything before it was fine
    int firstCard = 0;
    while (good[last + firstCard] == NO_CARD) {
        ++firstCard;
    }
    int secondCard = firstCard + 1;
    while (good[last + secondCard] == NO_CARD) {
        ++secondCard;
    }
    struct Case {
        const char* what;
        void (*spoil)(Bytes&, std::size_t record, int first, int second);
    } cases[] = {
        {"a card twice in the columns",
         [](Bytes& b, std::size_t r, int first, int second) { b[r + second] = b[r + first]; }},
        {"a code that is no card",
         [](Bytes& b, std::size_t r, int first, int) { b[r + first] = 52; }},
        {"no terminators within the column area",
         [](Bytes& b, std::size_t r, int, int) {
             for (int i = 0; i < 60; ++i) {
                 b[r + i] = static_cast<std::uint8_t>(i % 52);
             }
         }},
        {"seven terminators, the eighth past byte 59",
         [](Bytes& b, std::size_t r, int, int) {
             for (int i = 0; i < 60; ++i) {
                 b[r + i] = i < 7 ? NO_CARD : static_cast<std::uint8_t>(i - 7);
             }
         }},
        {"a column card also under a foundation",
         [](Bytes& b, std::size_t r, int first, int) {
             b[r + 60 + 3] = static_cast<std::uint8_t>(b[r + first] - b[r + first] % 13 + 12);
         }},
        {"two foundations of one suit",
         [](Bytes& b, std::size_t r, int, int) {
             std::memset(&b[r], NO_CARD, 8);
             b[r + 60] = 0;
             b[r + 61] = 1;
         }},
        {"a foundation byte that is no card",
         [](Bytes& b, std::size_t r, int, int) { b[r + 62] = 99; }},
    };
    PlayGame(2, 0, 42);
    GameState before = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.spoil(bad, last, firstCard, secondCard);
        Mend(bad);
        PutFile("game.sav", bad);
        EXPECT_EQ(ReadSavedGame(), -2);
        EXPECT_EQ(State(), before);
    }
}

// No writer makes more than 700 records; the first 700 are kept and the result names
// slot 699, never the spare slot or beyond.
TEST_F(SavedGameFile, RecordsAfterTheSevenHundredthAreDropped) {
    Bytes file = SavedGame(HISTORY_CAPACITY);
    Bytes slots = Slots(0, HISTORY_SLOTS);
    // Two more positions at the end: the dealt one and the last one again.
    Bytes dealt(file.begin() + 64, file.begin() + 128);
    Bytes lastOne(file.end() - 64, file.end());
    file.insert(file.end(), dealt.begin(), dealt.end());
    file.insert(file.end(), lastOne.begin(), lastOne.end());
    Mend(file);
    PlayGame(2, 0, 42);
    PutFile("game.sav", file);
    EXPECT_EQ(ReadSavedGame(), 699);
    EXPECT_EQ(Slots(0, HISTORY_SLOTS), slots);

    // Dropped records are still checked: a damaged one refuses the whole file.
    file[file.size() - 64] = 77;
    Mend(file);
    PutFile("game.sav", file);
    GameState before = State();
    EXPECT_EQ(ReadSavedGame(), -2);
    EXPECT_EQ(State(), before);
}

TEST_F(SavedGameFile, ReaderDoesNotLookAtTheHeaderPadding) {
    Bytes file = SavedGame(2);
    std::fill(file.begin() + 55, file.begin() + 64, 0xEE);
    Mend(file);
    PutFile("game.sav", file);
    EXPECT_EQ(ReadSavedGame(), 1);
}

// A save that fails part-way must leave the earlier save of that name as it was, and
// no half-written file anywhere.
TEST_F(SavedGameFile, FailedWriteKeepsTheOldFileAndReportsOne) {
    Bytes old = SavedGame(3);
    // 42 records: 43 x 64 = 2752 bytes of records, then the 2 bytes of sum and marker.
    PlayGame(42, 2, 77);
    for (long after : {0L, 1L, 63L, 64L, 100L, 1280L, 2751L, 2752L, 2753L}) {
        SCOPED_TRACE("writes fail after byte " + std::to_string(after));
        testing_platform::FailWritesAfter(after);
        EXPECT_EQ(WriteSavedGame(), 1);
        testing_platform::FailWritesAfter(-1);
        EXPECT_EQ(FileBytes("game.sav"), old);
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"game.sav"});
    }
    // With room for every byte the save goes through and replaces the old one.
    testing_platform::FailWritesAfter(2754);
    EXPECT_EQ(WriteSavedGame(), 0);
    testing_platform::FailWritesAfter(-1);
    EXPECT_EQ(FileBytes("game.sav").size(), 2752u);
    EXPECT_EQ(ReadSavedGame(), 41);
}

TEST_F(SavedGameFile, FailedFirstSaveLeavesNoFile) {
    PlayGame(5);
    SetFileName("new.sav");
    testing_platform::FailWritesAfter(200);
    EXPECT_EQ(WriteSavedGame(), 1);
    testing_platform::FailWritesAfter(-1);
    EXPECT_TRUE(DirectoryNames().empty());
}

TEST_F(SavedGameFile, SaveThatCannotCreateItsFileIsOne) {
    PlayGame(2);
    SetFileName("");
    EXPECT_EQ(WriteSavedGame(), 1);
    std::filesystem::create_directory(PathOf("folder"));
    SetFileName("folder");
    EXPECT_EQ(WriteSavedGame(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("folder")));
    SetFileName("no-such-folder/game.sav");
    EXPECT_EQ(WriteSavedGame(), 1);
}

TEST_F(SavedGameFile, NothingToSaveBeforeTheFirstDeal) {
    SetFileName("early.sav");
    EXPECT_EQ(WriteSavedGame(), 1);
    EXPECT_FALSE(Exists("early.sav"));
}

TEST_F(SavedGameFile, SaveReplacesAnOlderFile) {
    SavedGame(9);
    Bytes second = SavedGame(1);
    EXPECT_EQ(second.size(), 128u);
    EXPECT_EQ(ReadSavedGame(), 0);
}

TEST_F(SavedGameFile, NeitherCallLeavesAFileOrBlockOpen) {
    testing_platform::LiveCounts before = testing_platform::Live();
    SavedGame(5);
    EXPECT_EQ(ReadSavedGame(), 4);
    PutFile("game.sav", Bytes(100, 1));
    EXPECT_EQ(ReadSavedGame(), -2);
    testing_platform::LiveCounts after = testing_platform::Live();
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.globalBlocks, before.globalBlocks);
}

}  // namespace

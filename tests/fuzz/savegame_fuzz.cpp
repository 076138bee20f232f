// Fuzzing the saved-game reader: whatever the file holds, a refused file changes nothing,
// and an accepted one gives a deal of 52 different cards and records that decode to sound
// positions, each exactly as recorded.
#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/snapshot.h"
#include "rules/variation.h"
#include "savegame/saved_game.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint8_t BLOCK_PATTERN = 0xA5;
constexpr Variation VARIATION_BEFORE = 0x5A;

std::string tempName;

void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "savegame_fuzz: %s\n", what);
        std::abort();
    }
}

// The game as every run starts it: a plain deal, an odd Variation, a patterned block.
void SetKnownState(std::uint8_t* block) {
    for (int i = 0; i < 52; ++i) {
        dealOrder[i] = static_cast<Card>(i);
    }
    variation = VARIATION_BEFORE;
    std::memset(block, BLOCK_PATTERN, HISTORY_BLOCK_SIZE);
}

bool IsKnownDeal() {
    for (int i = 0; i < 52; ++i) {
        if (dealOrder[i] != i) {
            return false;
        }
    }
    return variation == VARIATION_BEFORE;
}

bool IsPattern(const std::uint8_t* from, std::size_t bytes) {
    return std::all_of(from, from + bytes, [](std::uint8_t b) { return b == BLOCK_PATTERN; });
}

// Each card at most once across the columns and the cards the foundation tops stand for,
// every column a run of cards then NO_CARD to its end.
void CheckPosition(const Position& p) {
    bool seen[52] = {};
    bool suitUp[4] = {};
    for (Card top : p.foundationTops) {
        if (top == NO_CARD) {
            continue;
        }
        Require(top < 52, "foundation top is no card");
        Require(!suitUp[SuitOf(top)], "two foundations of one suit");
        suitUp[SuitOf(top)] = true;
        for (int c = top - RankOf(top); c <= top; ++c) {
            seen[c] = true;
        }
    }
    for (const auto& column : p.columns) {
        bool ended = false;
        for (Card card : column) {
            if (card == NO_CARD) {
                ended = true;
                continue;
            }
            Require(!ended, "card after the end of a column");
            Require(card < 52, "column card is no card");
            Require(!seen[card], "card twice");
            seen[card] = true;
        }
    }
}

// Loads one file and checks what the reader made of it.
void LoadAndCheck(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(tempName.c_str(), "wb");
    Require(file != nullptr, "cannot write the temporary file");
    Require(std::fwrite(data, 1, size, file) == size, "short write of the temporary file");
    std::fclose(file);

    auto* block = static_cast<std::uint8_t*>(GlobalLock(moveHistory.slots));
    SetKnownState(block);
    moveHistory.count = 3;
    std::int16_t last = ReadSavedGame();
    Require(moveHistory.count == 3, "the reader touched count");

    if (last < 0) {
        Require(last == -1 || last == -2, "unknown result");
        Require(IsKnownDeal(), "refused file changed the deal");
        Require(IsPattern(block, HISTORY_BLOCK_SIZE), "refused file changed the history");
        GlobalUnlock(moveHistory.slots);
        return;
    }

    // Accepted: whole records, the first 700 of them kept.
    Require(size % SNAPSHOT_SIZE == 0 && size >= 2 * SNAPSHOT_SIZE, "accepted a bad length");
    std::size_t records = size / SNAPSHOT_SIZE - 1;
    Require(last == static_cast<std::int16_t>(std::min<std::size_t>(records, 700) - 1),
            "result is not the last slot filled");
    bool inDeal[52] = {};
    for (Card card : dealOrder) {
        Require(card < 52 && !inDeal[card], "deal is not the 52 cards");
        inDeal[card] = true;
    }
    Require(variation == data[54], "variation not taken whole");
    for (int slot = 0; slot <= last; ++slot) {
        const std::uint8_t* bytes = block + SNAPSHOT_SIZE * slot;
        Require(std::memcmp(bytes, data + SNAPSHOT_SIZE * (slot + 1), SNAPSHOT_SIZE) == 0,
                "slot differs from its record");
        Require(IsValidSnapshot(bytes), "accepted a record that is no position");
        Position decoded;
        DecodeSnapshot(bytes, decoded);
        CheckPosition(decoded);
        // A sound record decodes to exactly what it says: encoding it again gives the same
        // column area and foundation tops.
        std::uint8_t again[SNAPSHOT_SIZE];
        std::memcpy(again, bytes, SNAPSHOT_SIZE);
        EncodeSnapshot(decoded, again);
        Require(std::memcmp(again, bytes, SNAPSHOT_SIZE) == 0, "record does not round-trip");
    }
    Require(IsPattern(block + SNAPSHOT_SIZE * (last + 1),
                      HISTORY_BLOCK_SIZE - SNAPSHOT_SIZE * (last + 1)),
            "slots after the last one changed");
    GlobalUnlock(moveHistory.slots);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
    Require(moveHistory.slots != nullptr, "no history block");
    // An absolute name, so that nothing depends on the current directory.
    tempName = "/tmp/savegame_fuzz." + std::to_string(getpid()) + ".sav";
    Require(tempName.size() < sizeof fileName, "temporary name too long");
    std::strcpy(fileName, tempName.c_str());
    std::atexit([] { std::remove(tempName.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadAndCheck(data, size);
    // The same bytes once more with a right marker and sum, so that mutations reach the
    // checks of the deal and the records behind the checksum, not only the checksum.
    if (size >= 2) {
        std::vector<std::uint8_t> mended(data, data + size);
        std::uint8_t sum = 0;
        for (std::size_t i = 2; i < size; ++i) {
            sum = static_cast<std::uint8_t>(sum + mended[i]);
        }
        mended[0] = sum;
        mended[1] = 0x8F;
        LoadAndCheck(mended.data(), size);
    }
    return 0;
}

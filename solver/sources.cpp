// Dealing a seeded game and reading a saved one, through the game's own deal and reader.
#include "solver/sources.h"

#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/snapshot.h"
#include "savegame/saved_game.h"

#include <cstring>
#include <sys/stat.h>

Position DealtPosition(std::uint16_t seed, int rule) {
    const Variation kept = variation;
    variation = static_cast<Variation>(rule & RULE_MASK);
    ShuffleDeckWithSeed(seed);
    DealGame(false);
    variation = kept;
    return position;
}

bool SavedPosition(const std::string& name, Position& out, Variation& savedVariation,
                   std::string& error) {
    if (name.empty()) {
        error = "no file named";
        return false;
    }
    if (name.size() >= sizeof fileName) {
        error = name + ": the name is longer than 79 characters";
        return false;
    }
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = name + ": is a directory";
        return false;
    }
    std::memcpy(fileName, name.c_str(), name.size() + 1);
    // The reader loads into the history block, as it does in the game.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
    if (block == nullptr) {
        error = name + ": no memory to read it";
        return false;
    }
    const HGLOBAL keptSlots = moveHistory.slots;
    moveHistory.slots = block;
    const std::int16_t last = ReadSavedGame();
    bool loaded = false;
    if (last == -2) {
        error = name + ": damaged saved game (length, marker or checksum wrong, or a bad record)";
    } else if (last < 0) {
        error = name + ": cannot open the saved game, or it holds no position";
    } else if (const auto* slots = static_cast<const std::uint8_t*>(GlobalLock(block))) {
        // Load puts the record the result names on the table: the last one.
        DecodeSnapshot(slots + SNAPSHOT_SIZE * last, out);
        GlobalUnlock(block);
        savedVariation = variation;
        loaded = true;
    } else {
        error = name + ": no memory to read it";
    }
    moveHistory.slots = keptSlots;
    GlobalFree(block);
    return loaded;
}

// Dealing a seeded game and reading a saved one, through the game's own deal and reader.
#include "solver/command/sources.h"

#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/snapshot.h"
#include "savegame/saved_game.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The largest file the game writes: the header and a full history of 700 records.
constexpr std::size_t LARGEST_SAVED_GAME = SNAPSHOT_SIZE * (HISTORY_CAPACITY + 1);

// Reads at most one byte past the largest saved game, so that a device or a file without
// end is refused at once. False, with errno, when it cannot be opened or read.
bool ReadAtMostAGame(const std::string& name, std::vector<std::uint8_t>& bytes) {
    // A pipe with no writer must not hold the command up: opened without waiting for one.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bytes.assign(LARGEST_SAVED_GAME + 1, 0);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    return true;
}

// A file of the process's own that holds the bytes, for the game's reader to open by name;
// -1 when there is none.
int PrivateCopy(const std::vector<std::uint8_t>& bytes) {
    const int fd = memfd_create("saved game", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n <= 0 && errno != EINTR) {
            close(fd);
            return -1;
        }
        put += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return fd;
}

}  // namespace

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
    std::vector<std::uint8_t> bytes;
    if (!ReadAtMostAGame(name, bytes)) {
        error = name + ": cannot read the saved game (" + std::strerror(errno) + ")";
        return false;
    }
    if (bytes.size() > LARGEST_SAVED_GAME) {
        error = name + ": longer than any saved game (" + std::to_string(LARGEST_SAVED_GAME) +
                " bytes)";
        return false;
    }
    // The game's own reader checks the very bytes read here, from a copy of them: the file
    // itself may be a pipe, or change meanwhile.
    const int copy = PrivateCopy(bytes);
    if (copy < 0) {
        error = name + ": no memory to read it";
        return false;
    }
    std::snprintf(fileName, sizeof fileName, "/proc/self/fd/%d", copy);
    // The reader loads into the history block, as it does in the game.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
    if (block == nullptr) {
        close(copy);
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
        error = name + ": the saved game holds no position";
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
    close(copy);
    return loaded;
}

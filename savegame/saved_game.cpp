// The saved-game file: a header record with the deal, then one 64-byte record per
// history slot, guarded by the length, a marker byte and an 8-bit sum.
#include "savegame/saved_game.h"

#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/snapshot.h"
#include "rules/variation.h"

#include <algorithm>
#include <cstring>

char fileName[80];

// Header: byte 0 the sum of every byte from offset 2 on, byte 1 the marker, bytes 2..53 the
// DealOrder, byte 54 the Variation, bytes 55..63 zero.
static constexpr UINT RECORD_SIZE = 64;
static constexpr BYTE FILE_MARKER = 0x8F;
static constexpr int DEAL_AT = 2;
static constexpr int VARIATION_AT = 54;
static constexpr UINT CHUNK_SIZE = 1024;

static bool WriteBytes(HFILE file, const void* bytes, UINT count) {
    // A short count is as much a failure as an error: the layer then throws the new file
    // away on close and the one it was to replace stays.
    return _lwrite(file, bytes, count) == count;
}

std::int16_t WriteSavedGame() {
    // Before the first deal there is nothing to save; the block is checked before the file
    // is created, so that giving up here never touches a file of that name.
    if (moveHistory.slots == nullptr || moveHistory.count < 1 ||
        moveHistory.count > HISTORY_CAPACITY) {
        return 1;
    }
    const BYTE* slots = static_cast<const BYTE*>(GlobalLock(moveHistory.slots));
    if (slots == nullptr) {
        return 1;
    }
    OFSTRUCT info;
    HFILE file = OpenFile(fileName, &info, OF_CREATE);
    if (file == HFILE_ERROR) {
        GlobalUnlock(moveHistory.slots);
        return 1;
    }

    BYTE record[RECORD_SIZE] = {};
    std::memcpy(record + DEAL_AT, dealOrder, DECK_SIZE);
    record[VARIATION_AT] = variation;
    BYTE sum = 0;
    for (int i = DEAL_AT; i <= VARIATION_AT; ++i) {
        sum = static_cast<BYTE>(sum + record[i]);
    }
    // Bytes 0 and 1 are filled in last, once the sum is known.
    bool written = WriteBytes(file, record, RECORD_SIZE);
    for (int slot = 0; written && slot < moveHistory.count; ++slot) {
        std::memcpy(record, slots + RECORD_SIZE * slot, RECORD_SIZE);
        for (BYTE b : record) {
            sum = static_cast<BYTE>(sum + b);
        }
        written = WriteBytes(file, record, RECORD_SIZE);
    }
    if (written) {
        record[0] = sum;
        record[1] = FILE_MARKER;
        written = _llseek(file, 0, SEEK_FROM_START) == 0 && WriteBytes(file, record, 2);
    }
    if (_lclose(file) == HFILE_ERROR) {
        written = false;
    }
    GlobalUnlock(moveHistory.slots);
    return written ? 0 : 1;
}

// The first pass: the whole file in 1024-byte chunks. It passes when its length is a whole
// number of records, byte 1 is the marker and byte 0 is the sum of all bytes after byte 1.
// On success *records is the number of 64-byte records, the header included.
static bool CheckFile(HFILE file, BYTE* chunk, DWORD* records) {
    DWORD length = 0;
    BYTE sum = 0;
    BYTE first[2] = {0, 0};
    for (;;) {
        UINT got = _lread(file, chunk, CHUNK_SIZE);
        if (got == static_cast<UINT>(HFILE_ERROR) || got > CHUNK_SIZE) {
            return false;
        }
        for (UINT i = 0; i < got; ++i) {
            if (length + i < 2) {
                first[length + i] = chunk[i];
            }
            sum = static_cast<BYTE>(sum + chunk[i]);
        }
        length += got;
        if (got < CHUNK_SIZE) {
            break;
        }
    }
    if (length == 0 || length % RECORD_SIZE != 0) {
        return false;
    }
    // Byte 0 and byte 1 are in the sum too: taking byte 0 out twice leaves byte 1 exactly
    // when byte 0 is the sum of the rest.
    BYTE marker = static_cast<BYTE>(sum - 2 * first[0]);
    if (marker != first[1] || marker != FILE_MARKER) {
        return false;
    }
    *records = length / RECORD_SIZE;
    return true;
}

// A deal is the 52 different codes 0..51, nothing else.
static bool IsValidDealOrder(const BYTE* order) {
    bool seen[DECK_SIZE] = {};
    for (int i = 0; i < DECK_SIZE; ++i) {
        if (order[i] >= DECK_SIZE || seen[order[i]]) {
            return false;
        }
        seen[order[i]] = true;
    }
    return true;
}

// The second pass: record by record into a staging block, every record checked, and the
// length and sum checked again, because the file may have changed since the first pass.
// Only a file that reads cleanly to its end is taken into the game; anything else leaves
// the DealOrder, the Variation and the history exactly as they were.
static std::int16_t LoadFile(HFILE file, DWORD records) {
    DWORD kept = std::min<DWORD>(records - 1, HISTORY_CAPACITY);
    HGLOBAL staging = GlobalAlloc(GMEM_MOVEABLE, kept * RECORD_SIZE);
    if (staging == nullptr) {
        return -2;
    }
    BYTE* staged = static_cast<BYTE*>(GlobalLock(staging));
    if (staged == nullptr) {
        GlobalFree(staging);
        return -2;
    }

    BYTE header[RECORD_SIZE];
    BYTE record[RECORD_SIZE];
    BYTE sum = 0;
    DWORD done = 0;
    bool sound = _llseek(file, 0, SEEK_FROM_START) == 0;
    while (sound) {
        BYTE* into = done == 0         ? header
                     : done - 1 < kept ? staged + RECORD_SIZE * (done - 1)
                                       : record;
        UINT got = _lread(file, into, RECORD_SIZE);
        if (got == 0) {
            break;
        }
        // A failed or short read, or more records than the first pass counted.
        if (got != RECORD_SIZE || done == records) {
            sound = false;
            break;
        }
        sound = done == 0 ? IsValidDealOrder(header + DEAL_AT) : IsValidSnapshot(into);
        for (UINT i = done == 0 ? DEAL_AT : 0; i < RECORD_SIZE; ++i) {
            sum = static_cast<BYTE>(sum + into[i]);
        }
        ++done;
    }
    sound = sound && done == records && header[1] == FILE_MARKER && header[0] == sum;

    std::int16_t result = -2;
    if (sound) {
        BYTE* slots = static_cast<BYTE*>(GlobalLock(moveHistory.slots));
        if (slots != nullptr) {
            std::memcpy(dealOrder, header + DEAL_AT, DECK_SIZE);
            variation = header[VARIATION_AT];
            std::memcpy(slots, staged, kept * RECORD_SIZE);
            GlobalUnlock(moveHistory.slots);
            // Records after the 700th were checked but dropped: the last slot filled is 699.
            result = static_cast<std::int16_t>(kept - 1);
        }
    }
    GlobalUnlock(staging);
    GlobalFree(staging);
    return result;
}

std::int16_t ReadSavedGame() {
    OFSTRUCT info;
    HFILE file = OpenFile(fileName, &info, OF_READ);
    if (file == HFILE_ERROR) {
        return -1;
    }
    std::int16_t result = -2;
    HGLOBAL buffer = GlobalAlloc(GMEM_MOVEABLE, CHUNK_SIZE);
    BYTE* chunk = buffer != nullptr ? static_cast<BYTE*>(GlobalLock(buffer)) : nullptr;
    DWORD records = 0;
    // Without a history block there is nowhere to load to: the file counts as unreadable.
    if (chunk != nullptr && moveHistory.slots != nullptr && CheckFile(file, chunk, &records)) {
        // A header alone holds no position to go on from; the game in progress keeps its deal.
        result = records == 1 ? -1 : LoadFile(file, records);
    }
    if (chunk != nullptr) {
        GlobalUnlock(buffer);
    }
    if (buffer != nullptr) {
        GlobalFree(buffer);
    }
    _lclose(file);
    return result;
}

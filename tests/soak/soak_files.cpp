// The soak test's own saved-game writer, and the damage it does to the files it writes.
#include "tests/soak/soak_files.h"

#include "rules/snapshot.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t RECORD = 64;
constexpr int OVERLONG_RECORDS = 705;  // more snapshots than the history can hold

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::vector<Position>& records, const Card order[52], Variation v) {
    Bytes bytes;
    std::uint8_t header[RECORD] = {};
    std::memcpy(header + 2, order, 52);
    header[54] = v;
    bytes.insert(bytes.end(), header, header + RECORD);
    for (const Position& p : records) {
        std::uint8_t slot[RECORD] = {};
        EncodeSnapshot(p, slot);
        bytes.insert(bytes.end(), slot, slot + RECORD);
    }
    return bytes;
}

// Byte 1 the marker, byte 0 the sum of everything after byte 1.
void Seal(Bytes& bytes) {
    if (bytes.size() < 2) return;
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < bytes.size(); ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    bytes[0] = sum;
    bytes[1] = 0x8F;
}

// Puts into the first record's column area a code that is no card at all.
void SpoilCard(Bytes& bytes) {
    bytes[RECORD] = 77;
}

// Writes the first card of the dealt position a second time over another card; without two
// cards in the columns, a foundation top goes twice instead.
void DoubleCard(Bytes& bytes) {
    std::uint8_t* record = &bytes[RECORD];
    int first = -1;
    for (int i = 0; i < 60; ++i) {
        if (record[i] == NO_CARD) continue;
        if (first < 0) {
            first = i;
        } else {
            record[i] = record[first];
            return;
        }
    }
    record[61] = record[60] != NO_CARD ? record[60] : 0;
    record[60] = record[61];
}

}  // namespace

CraftedFile WriteCraftedFile(Crafted kind, const std::string& directory,
                             const std::vector<Position>& history, const Card order[52],
                             Variation variationByte) {
    static const char* const names[CRAFTED_KINDS] = {
        "sound.sav", "overlong.sav", "header.sav", "bumped.sav",
        "short.sav", "empty.sav",    "badcard.sav", "twice.sav"};
    CraftedFile made;
    made.name = names[static_cast<int>(kind)];
    made.message = "Data read error.";

    std::vector<Position> records = history;
    if (kind == Crafted::Overlong) {
        while (records.size() < OVERLONG_RECORDS) records.push_back(history.back());
    }
    Bytes bytes = FileBytes(records, order, variationByte);
    switch (kind) {
    case Crafted::Sound:
    case Crafted::Overlong:
        Seal(bytes);
        made.loads = true;
        made.records = records;
        break;
    case Crafted::HeaderOnly:  // a deal with no position to go on from
        bytes.resize(RECORD);
        Seal(bytes);
        made.message = "Fail to open file.";
        break;
    case Crafted::BumpedByte:
        Seal(bytes);
        ++bytes[bytes.size() - 3];
        break;
    case Crafted::Truncated:
        Seal(bytes);
        bytes.resize(bytes.size() - 10);
        break;
    case Crafted::Empty:
        bytes.clear();
        break;
    case Crafted::BadCard:
        SpoilCard(bytes);
        Seal(bytes);
        break;
    case Crafted::CardTwice:
        DoubleCard(bytes);
        Seal(bytes);
        break;
    }
    std::ofstream out(directory + "/" + made.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return made;
}

// Builds 4-bit BMP files in memory and a resource table that serves them.
#include "tests/table/test_art.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sixteen colours of the classic palette, as red, green, blue.
constexpr unsigned char PALETTE[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bottom-up 4-bit BMP whose pixel (x, y) has palette index colour(x, y).
template <typename ColourOf>
std::vector<unsigned char> MakeBmp(int width, int height, ColourOf colour) {
    const int rowBytes = ((width * 4 + 31) / 32) * 4;
    const unsigned dataOffset = 14 + 40 + 16 * 4;
    const unsigned imageBytes = static_cast<unsigned>(rowBytes * height);
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, dataOffset + imageBytes);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, static_cast<unsigned>(width));
    Put32(out, static_cast<unsigned>(height));
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);
    Put32(out, imageBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 16);
    Put32(out, 0);
    for (const auto& c : PALETTE) {
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            const unsigned char index = static_cast<unsigned char>(colour(x, y) & 0xF);
            row[static_cast<std::size_t>(x / 2)] |= (x % 2 == 0) ? index << 4 : index;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

struct Art {
    std::vector<std::string> names;
    std::vector<std::vector<unsigned char>> files;
    std::vector<BinaryResource> entries;
    ResourceTable table{};
};

// Every table handed out stays alive: the layer may still hold one that was registered.
std::map<std::string, std::unique_ptr<Art>> made;

}  // namespace

const ResourceTable* GeneratedArt(const std::string& missing) {
    auto found = made.find(missing);
    if (found != made.end()) return &found->second->table;
    auto art = std::make_unique<Art>();
    constexpr int SIZES[3][2] = {{39, 27}, {51, 70}, {71, 96}};
    for (int cls = 1; cls <= 3; ++cls) {
        for (int n = 0; n <= 54; ++n) {
            if (n == 52 || n == 53) continue;
            char name[16];
            std::snprintf(name, sizeof name, "card%d%02d", cls, n);
            if (missing == name) continue;
            art->names.push_back(name);
            // Diagonal bands that differ from card to card and from class to class; index 2
            // (a dark green) is left out so no card can pass for the table.
            art->files.push_back(MakeBmp(SIZES[cls - 1][0], SIZES[cls - 1][1], [=](int x, int y) {
                const int v = (n * 5 + cls + x / 3 + y / 2) % 15;
                return v >= 2 ? v + 1 : v;
            }));
        }
    }
    if (missing != "logo") {
        art->names.push_back("logo");
        art->files.push_back(MakeBmp(216, 260, [](int x, int y) { return 9 + (x / 20 + y / 20) % 7; }));
    }
    for (std::size_t i = 0; i < art->files.size(); ++i) {
        art->entries.push_back(BinaryResource{ResourceKind::BITMAP, art->names[i].c_str(),
                                              art->files[i].data(), art->files[i].size()});
    }
    art->table = ResourceTable{art->entries.data(), art->entries.size(), nullptr, 0, nullptr, 0};
    const ResourceTable* table = &art->table;
    made[missing] = std::move(art);
    return table;
}

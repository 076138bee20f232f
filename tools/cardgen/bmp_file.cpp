// The 16-colour bitmap encoder: file header, info header, palette, packed pixel rows.
#include "bmp_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

bool WriteBmp16(const std::string& path, const Canvas& image) {
    constexpr std::uint32_t FILE_HEADER = 14, INFO_HEADER = 40, PALETTE_BYTES = 16 * 4;
    constexpr std::uint32_t PIXEL_OFFSET = FILE_HEADER + INFO_HEADER + PALETTE_BYTES;
    // Two pixels a byte, each row rounded up to a whole number of 32-bit words.
    const std::uint32_t rowBytes = ((image.width * 4 + 31) / 32) * 4;
    const std::uint32_t pixelBytes = rowBytes * image.height;

    std::vector<std::uint8_t> out;
    out.reserve(PIXEL_OFFSET + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, PIXEL_OFFSET + pixelBytes);
    Put32(out, 0);  // two reserved words
    Put32(out, PIXEL_OFFSET);

    Put32(out, INFO_HEADER);
    Put32(out, image.width);
    Put32(out, image.height);  // positive: the last row comes first
    Put16(out, 1);             // planes
    Put16(out, 4);             // bits per pixel
    Put32(out, 0);             // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835);  // 72 dots per inch, both ways
    Put32(out, 2835);
    Put32(out, 16);  // colours used
    Put32(out, 16);  // colours important

    for (const Rgb& c : PALETTE) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }

    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t index = image.At(x, y) & 0x0F;
            // The left pixel of each pair sits in the high nibble.
            row[x / 2] |= (x % 2 == 0) ? index << 4 : index;
        }
        out.insert(out.end(), row.begin(), row.end());
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

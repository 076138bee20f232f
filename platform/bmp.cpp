// Decodes the embedded .bmp files (uncompressed 1, 4, 8, 24 or 32 bits per pixel, bottom-up
// or top-down) into RGB32 images. Every read is checked against the file's size.
#include "platform/core.h"


#include <algorithm>
#include <cstdint>

namespace {

// Validates the headers, the palette and the extent of the pixel data in that order, each before
// it is read, and gives up with false at the first mismatch. Pictures of up to 8 bits stay palette
// indices with a colour table; 24 and 32 bits become opaque full-colour pixels. Rows come out top
// first whichever way the file stores them. The result is moved into *out only at the end, so a
// failed decode leaves the caller's image as it was.
constexpr long long MAX_PIXELS = 16LL * 1024 * 1024;
constexpr std::uint32_t BI_RGB = 0;

struct Reader {
    const unsigned char* data;
    std::size_t size;

    bool Has(std::size_t offset, std::size_t count) const {
        // Subtracting avoids the sum offset + count, which could wrap round; the first test keeps
        // size - offset from going below zero.
        return offset <= size && count <= size - offset;
    }
    // U16 and U32 check nothing themselves: the caller must have passed Has for these bytes. The
    // low byte comes first, so 0x2C 0x01 reads as 300.
    std::uint32_t U16(std::size_t at) const { return data[at] | (data[at + 1] << 8); }
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
               (static_cast<std::uint32_t>(data[at + 2]) << 16) |
               (static_cast<std::uint32_t>(data[at + 3]) << 24);
    }
};

}  // namespace

bool DecodeBmp(const unsigned char* data, std::size_t size, Pixels* out) {
    if (!data || !out) return false;
    Reader r{data, size};
    // 18 bytes cover the 14-byte file header and the size field after it, which decides how the
    // rest is laid out.
    if (!r.Has(0, 18) || data[0] != 'B' || data[1] != 'M') return false;
    std::uint32_t pixelOffset = r.U32(10);
    std::uint32_t headerSize = r.U32(14);
    const std::size_t info = 14;

    long long width = 0;
    long long height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t coloursUsed = 0;
    std::size_t paletteEntrySize = 4;
    if (headerSize == 12) {  // the old core header
        if (!r.Has(info, 12)) return false;
        width = r.U16(info + 4);
        height = r.U16(info + 6);
        bits = r.U16(info + 10);
        paletteEntrySize = 3;
    } else if (headerSize >= 40) {
        if (!r.Has(info, 40)) return false;
        width = static_cast<std::int32_t>(r.U32(info + 4));
        height = static_cast<std::int32_t>(r.U32(info + 8));
        bits = r.U16(info + 14);
        compression = r.U32(info + 16);
        coloursUsed = r.U32(info + 32);
    } else {
        return false;
    }
    if (compression != BI_RGB) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    bool topDown = height < 0;
    // Negated as long long, so even the smallest 32-bit value has a positive counterpart.
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width * height > MAX_PIXELS) return false;

    // The palette follows the header.
    std::vector<Pixel> palette;
    if (bits <= 8) {
        // Zero colours used means a full table: 16 entries for 4 bits.
        std::uint32_t count = coloursUsed ? coloursUsed : (1u << bits);
        if (count > 256) return false;
        std::size_t at = info + headerSize;
        if (!r.Has(at, count * paletteEntrySize)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const unsigned char* e = data + at + i * paletteEntrySize;
            palette.push_back(0xFF000000u | (e[2] << 16) | (e[1] << 8) | e[0]);
        }
    }

    // Rows are padded to whole 4-byte words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 words, so 32 bytes.
    std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32) * 4;
    // This one check covers all rows, which is why the loops below read without further tests.
    if (!r.Has(pixelOffset, stride * static_cast<std::size_t>(height))) return false;

    if (bits <= 8) {
        // Palette pictures (the card images among them) keep one byte a pixel: a quarter of
        // the memory of a full-colour copy; blits look the colours up as they copy.
        Pixels image(static_cast<int>(width), static_cast<int>(height), Pixels::Format::Palette);
        if (image.isNull()) return false;
        std::vector<Pixel> table(256, 0xFF000000u);  // indices past the palette read as black
        std::copy(palette.begin(), palette.end(), table.begin());
        image.colorTable() = table;
        for (int row = 0; row < height; ++row) {
            // In a bottom-up file of 3 rows, output row 0 reads file row 2.
            int fileRow = topDown ? row : static_cast<int>(height) - 1 - row;
            const unsigned char* line = data + pixelOffset + stride * static_cast<std::size_t>(fileRow);
            unsigned char* outRow = image.scanLine(row);
            for (int x = 0; x < width; ++x) {
                switch (bits) {
                // The leftmost pixel is the highest bit: x = 9 takes bit 6 of line[1].
                case 1: outRow[x] = (line[x / 8] >> (7 - x % 8)) & 1u; break;
                case 4: outRow[x] = (x % 2 == 0) ? (line[x / 2] >> 4) : (line[x / 2] & 0xFu); break;
                default: outRow[x] = line[x]; break;
                }
            }
        }
        *out = std::move(image);
        return true;
    }

    Pixels image(static_cast<int>(width), static_cast<int>(height));
    if (image.isNull()) return false;
    for (int row = 0; row < height; ++row) {
        int fileRow = topDown ? row : static_cast<int>(height) - 1 - row;
        const unsigned char* line = data + pixelOffset + stride * static_cast<std::size_t>(fileRow);
        Pixel* outRow = reinterpret_cast<Pixel*>(image.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = line + x * (bits / 8);
            // Stored blue, green, red; a fourth byte in 32-bit files is ignored and alpha is set
            // to opaque.
            outRow[x] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        }
    }
    *out = std::move(image);
    return true;
}

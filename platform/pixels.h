// A picture in memory, the layer's own: a window's backing image or a bitmap. Full-colour
// pixels are 0xFFRRGGBB words, one a pixel; a palette picture keeps one byte a pixel and a
// table of 256 colours (a quarter of the memory, for the card images).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Pixel = std::uint32_t;  // 0xFFRRGGBB

class Pixels {
public:
    enum class Format { FullColour, Palette };

    Pixels() = default;
    // A picture of this size, every pixel 0 (palette pictures: index 0, every colour black);
    // a null one when a side is not positive.
    Pixels(int width, int height, Format format = Format::FullColour);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isNull() const { return words_.empty(); }
    Format format() const { return format_; }
    bool isPalette() const { return format_ == Format::Palette; }
    int depth() const { return isPalette() ? 8 : 32; }
    // Rows are whole words apart, as the classic bitmaps were.
    std::size_t bytesPerLine() const { return stride_; }

    unsigned char* bits() { return reinterpret_cast<unsigned char*>(words_.data()); }
    const unsigned char* constBits() const { return reinterpret_cast<const unsigned char*>(words_.data()); }
    unsigned char* scanLine(int row) { return bits() + stride_ * static_cast<std::size_t>(row); }
    const unsigned char* constScanLine(int row) const {
        return constBits() + stride_ * static_cast<std::size_t>(row);
    }

    // Palette pictures: the colour of each index.
    std::vector<Pixel>& colorTable() { return palette_; }
    const std::vector<Pixel>& colorTable() const { return palette_; }

    void fill(Pixel pixel);  // full-colour pictures
    // The colour at (x, y), looked up in the palette for a palette picture; inside the picture.
    Pixel pixel(int x, int y) const;
    Pixels toFullColour() const;

private:
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::FullColour;
    std::size_t stride_ = 0;
    std::vector<Pixel> words_;  // words keep full-colour rows aligned
    std::vector<Pixel> palette_;
};

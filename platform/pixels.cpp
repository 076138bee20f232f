// The layer's pictures: making them, filling, reading a pixel, making a palette one full colour.
#include "platform/pixels.h"

#include <algorithm>

// Stores rows padded to whole 32-bit words, and reads colours directly or through the palette. A
// palette picture 5 wide and 3 high has a stride of 8 bytes and takes 6 words.
Pixels::Pixels(int width, int height, Format format) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    format_ = format;
    std::size_t rowBytes = static_cast<std::size_t>(width) * (format == Format::Palette ? 1 : 4);
    stride_ = (rowBytes + 3) / 4 * 4;
    words_.assign(stride_ / 4 * static_cast<std::size_t>(height), 0);
    // A byte index reaches 255 at most, so lookups go unchecked; code editing the table through
    // colorTable() must keep all 256 entries.
    if (format == Format::Palette) palette_.assign(256, 0xFF000000u);
}

void Pixels::fill(Pixel pixel) {
    // A palette picture is left unchanged.
    if (!isPalette()) std::fill(words_.begin(), words_.end(), pixel);
}

Pixel Pixels::pixel(int x, int y) const {
    const unsigned char* line = constScanLine(y);
    if (isPalette()) return palette_[line[x]];
    return reinterpret_cast<const Pixel*>(line)[x];
}

Pixels Pixels::toFullColour() const {
    if (!isPalette()) return *this;
    Pixels out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        const unsigned char* in = constScanLine(y);
        Pixel* row = reinterpret_cast<Pixel*>(out.scanLine(y));
        for (int x = 0; x < width_; ++x) row[x] = palette_[in[x]];
    }
    return out;
}

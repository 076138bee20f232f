// The paletted surface: primitives and the text-art reader used by every picture.
#include "canvas.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

// Stores a picture as one palette index per byte, row after row, and supplies the drawing steps
// the card code builds on. The rectangle, line and copying methods put pixels down through Set,
// which clips and skips CLEAR for them. FromArt and the two turning functions write to the pixel
// array directly, so their own loops must stay in range. A pixel value is a position in this
// table, which WriteBmp16 copies to the file in the same order, so the order must match Colour.
const Rgb PALETTE[16] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

Canvas::Canvas(int w, int h, std::uint8_t fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

// An x past the right edge has to be refused by itself: on a surface 71 wide, (71, 0) would
// otherwise give index 71, the first pixel of row 1. Skipping CLEAR also means a painted pixel
// cannot be made clear again through here.
void Canvas::Set(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height || colour == CLEAR) {
        return;
    }
    pixels[y * width + x] = colour;
}

void Canvas::FillRect(int x, int y, int w, int h, std::uint8_t colour) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            Set(i, j, colour);
        }
    }
}

void Canvas::FrameRect(int x, int y, int w, int h, std::uint8_t colour) {
    FillRect(x, y, w, 1, colour);
    FillRect(x, y + h - 1, w, 1, colour);
    FillRect(x, y, 1, h, colour);
    FillRect(x + w - 1, y, 1, h, colour);
}

void Canvas::Line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    // Bresenham: exact, symmetric enough for the lattice and the lane's edges.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    // dy is kept negative so that one error term serves both axes. From (0, 0) to (3, 1), dx is 3,
    // dy is -1 and err starts at 2; the pixels set are (0, 0), (1, 0), (2, 1) and (3, 1).
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        // Taken before err changes, because a diagonal step must pass both tests on the same
        // value.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::Draw(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            Set(x + i, y + j, src.At(i, j));
        }
    }
}

void Canvas::Stamp(const Canvas& src, int x, int y, std::uint8_t colour) {
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            if (src.At(i, j) != CLEAR) {
                Set(x + i, y + j, colour);
            }
        }
    }
}

Canvas Rotated180(const Canvas& src) {
    Canvas out(src.width, src.height, CLEAR);
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            // In a 3 x 2 picture, (0, 0) goes to index 1 * 3 + 2 = 5, the last pixel.
            out.pixels[(src.height - 1 - j) * src.width + (src.width - 1 - i)] = src.At(i, j);
        }
    }
    return out;
}

Canvas MirroredX(const Canvas& src) {
    Canvas out(src.width, src.height, CLEAR);
    for (int j = 0; j < src.height; ++j) {
        for (int i = 0; i < src.width; ++i) {
            out.pixels[j * src.width + (src.width - 1 - i)] = src.At(i, j);
        }
    }
    return out;
}

// Case matters: 's' is silver but 'S' the suit's colour, 'g' grey but 'G' dark green.
static std::uint8_t ArtColour(char c, std::uint8_t suitColour, std::uint8_t accentColour) {
    switch (c) {
    case '.': case ' ': return CLEAR;
    case 'X': case 'k': return BLACK;
    case 'S': return suitColour;
    case 'A': return accentColour;
    case 'w': return WHITE;
    case 'y': return YELLOW;
    case 'o': return OLIVE;
    case 'r': return RED;
    case 'd': return DARK_RED;
    case 'b': return BLUE;
    case 'n': return NAVY;
    case 's': return SILVER;
    case 'g': return GREY;
    case 'G': return DARK_GREEN;
    case 'l': return GREEN;
    case 'c': return CYAN;
    case 't': return TEAL;
    case 'p': return PURPLE;
    default:
        std::fprintf(stderr, "cardgen: unknown art colour '%c'\n", c);
        std::exit(2);
    }
}

Canvas FromArt(std::initializer_list<std::string_view> rows, std::uint8_t suitColour,
               std::uint8_t accentColour) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width; an empty list gives a 0 x 0 canvas.
    const int w = h ? static_cast<int>(rows.begin()->size()) : 0;
    Canvas out(w, h, CLEAR);
    int y = 0;
    for (std::string_view row : rows) {
        if (static_cast<int>(row.size()) != w) {
            // A ragged row would shift a picture silently; stop the generator instead.
            std::fprintf(stderr, "cardgen: art row %d is %zu wide, expected %d: \"%.*s\"\n", y,
                         row.size(), w, static_cast<int>(row.size()), row.data());
            std::exit(2);
        }
        for (int x = 0; x < w; ++x) {
            out.pixels[y * w + x] = ArtColour(row[x], suitColour, accentColour);
        }
        ++y;
    }
    return out;
}

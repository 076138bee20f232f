// A paletted pixel surface for drawing the game's art: the 16 colours, sprites from text art.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// The classic 16-colour palette, in the order the bitmap files store it.
enum Colour : std::uint8_t {
    BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER,
    GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE,
    CLEAR = 255  // only in sprites: leaves the pixel under it alone
};

struct Rgb {
    std::uint8_t r, g, b;
};

extern const Rgb PALETTE[16];

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas() = default;
    Canvas(int w, int h, std::uint8_t fill = WHITE);

    std::uint8_t At(int x, int y) const { return pixels[y * width + x]; }
    // Drawing outside the surface is ignored, so callers can clip by doing nothing.
    void Set(int x, int y, std::uint8_t colour);
    void FillRect(int x, int y, int w, int h, std::uint8_t colour);
    void FrameRect(int x, int y, int w, int h, std::uint8_t colour);
    void Line(int x0, int y0, int x1, int y1, std::uint8_t colour);
    // Copies src with its top-left corner at (x, y); CLEAR pixels of src are skipped.
    void Draw(const Canvas& src, int x, int y);
    // Like Draw, but every non-clear pixel of src takes the one colour given.
    void Stamp(const Canvas& src, int x, int y, std::uint8_t colour);
};

// The picture turned half a circle, as the lower half of a card shows it.
Canvas Rotated180(const Canvas& src);
Canvas MirroredX(const Canvas& src);

// Builds a sprite from rows of text art; every row must be as long as the first.
// '.' and ' ' are clear; the letters are colours (see canvas.cpp); 'X' is ink,
// stored as BLACK and usually recoloured by Stamp.
Canvas FromArt(std::initializer_list<std::string_view> rows, std::uint8_t suitColour = BLACK,
               std::uint8_t accentColour = BLUE);

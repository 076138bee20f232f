// Suit symbols: small ones drawn pixel by pixel, large ones sampled from simple outlines.
#include "suits.h"

#include <cmath>

std::uint8_t SuitColour(int suit) {
    // Spades and clubs share the last branch, as does a suit number outside the four. The result
    // is an index into PALETTE, not a colour value.
    return (suit == HEARTS || suit == DIAMONDS) ? RED : BLACK;
}

namespace {

// All four are 5 x 6. The heart and the diamond need only five rows and carry an empty sixth, so
// that each suit fills the same box and starts at the same top row.
Canvas SmallCorner(int suit) {
    switch (suit) {
    case SPADES: return FromArt({"..X..", ".XXX.", "XXXXX", "XXXXX", "..X..", ".XXX."});
    case HEARTS: return FromArt({".X.X.", "XXXXX", "XXXXX", ".XXX.", "..X..", "....."});
    case DIAMONDS: return FromArt({"..X..", ".XXX.", "XXXXX", ".XXX.", "..X..", "....."});
    default: return FromArt({".XXX.", ".XXX.", "XXXXX", "X.X.X", "..X..", ".XXX."});
    }
}

// The box is 7 x 7 for each suit. Clubs are the default here, as in the other suit tables.
Canvas MediumCorner(int suit) {
    switch (suit) {
    case SPADES: return FromArt({"...X...", "..XXX..", ".XXXXX.", "XXXXXXX", "XXXXXXX",
                                 "...X...", "..XXX.."});
    case HEARTS: return FromArt({".XX.XX.", "XXXXXXX", "XXXXXXX", "XXXXXXX", ".XXXXX.",
                                 "..XXX..", "...X..."});
    case DIAMONDS: return FromArt({"...X...", "..XXX..", ".XXXXX.", "XXXXXXX", ".XXXXX.",
                                   "..XXX..", "...X..."});
    default: return FromArt({"..XXX..", ".XXXXX.", "..XXX..", "XXXXXXX", "XXXXXXX",
                             ".X.X.X.", "..XXX.."});
    }
}

// The box is 9 x 9; the heart is one row shorter and padded at the bottom.
Canvas LargeCorner(int suit) {
    switch (suit) {
    case SPADES: return FromArt({"....X....", "...XXX...", "..XXXXX..", ".XXXXXXX.", "XXXXXXXXX",
                                 "XXXXXXXXX", ".XX.X.XX.", "....X....", "..XXXXX.."});
    case HEARTS: return FromArt({".XXX.XXX.", "XXXXXXXXX", "XXXXXXXXX", "XXXXXXXXX", ".XXXXXXX.",
                                 "..XXXXX..", "...XXX...", "....X....", "........."});
    case DIAMONDS: return FromArt({"....X....", "...XXX...", "..XXXXX..", ".XXXXXXX.",
                                   "XXXXXXXXX", ".XXXXXXX.", "..XXXXX..", "...XXX...",
                                   "....X...."});
    default: return FromArt({"...XXX...", "..XXXXX..", "..XXXXX..", "XX.XXX.XX", "XXXXXXXXX",
                             "XXXXXXXXX", "XX..X..XX", "....X....", "..XXXXX.."});
    }
}

// The pips of the large cards and the big symbol of the small ones, drawn by hand: at
// this size an outline sampled by machine turns the club into a spade.
Canvas PipSized(int suit) {
    // The art is fixed at 11 x 11, the heart with an empty last row, so it has to be redrawn if
    // PIP_SIZE changes.
    switch (suit) {
    case SPADES: return FromArt({".....X.....", "....XXX....", "...XXXXX...", "..XXXXXXX..",
                                 ".XXXXXXXXX.", "XXXXXXXXXXX", "XXXXXXXXXXX", ".XXX.X.XXX.",
                                 ".....X.....", "....XXX....", "..XXXXXXX.."});
    case HEARTS: return FromArt({".XXX...XXX.", "XXXXX.XXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX",
                                 "XXXXXXXXXXX", ".XXXXXXXXX.", "..XXXXXXX..", "...XXXXX...",
                                 "....XXX....", ".....X.....", "..........."});
    case DIAMONDS: return FromArt({".....X.....", "....XXX....", "....XXX....", "...XXXXX...",
                                   "..XXXXXXX..", ".XXXXXXXXX.", "..XXXXXXX..", "...XXXXX...",
                                   "....XXX....", "....XXX....", ".....X....."});
    default: return FromArt({"....XXX....", "...XXXXX...", "...XXXXX...", "....XXX....",
                             ".XXX.X.XXX.", "XXXXXXXXXXX", "XXXXXXXXXXX", "XXXXXXXXXXX",
                             ".XXX.X.XXX.", ".....X.....", "...XXXXX..."});
    }
}

bool InCircle(double u, double v, double cu, double cv, double r) {
    // Comparing squares avoids a square root; a point exactly on the rim counts as inside.
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// The flared stem under spades and clubs.
bool InStem(double u, double v) {
    if (v < 0.15 || v > 1.0) {
        return false;
    }
    // t runs from 0 at the top of the stem to 1 at its foot. Squaring it keeps the stem thin for
    // longer before it flares: half the width is 0.07 at the top, 0.16 halfway down and 0.43 at
    // the foot.
    double t = (v - 0.15) / 0.85;
    return std::fabs(u) <= 0.07 + 0.36 * t * t;
}

// Each outline lives in the square -1..1 (v grows downwards) and is stretched to its box.
bool Inside(int suit, double u, double v) {
    switch (suit) {
    case HEARTS:
        // Two round lobes over a triangle. The triangle is widest at the height of the lobe
        // centres, 1.44 / 1.44 = 1 to each side, and closes to a point at v = 1.
        return InCircle(u, v, -0.48, -0.44, 0.52) || InCircle(u, v, 0.48, -0.44, 0.52) ||
               (v >= -0.44 && std::fabs(u) <= 1.0 * (1.0 - v) / 1.44);
    case DIAMONDS:
        return std::fabs(u) + std::fabs(v) <= 1.0;
    case SPADES:
        // An upside-down heart on a stem: the triangle opens from a point at v = -1 to 0.98 at v =
        // 0.14, where it meets the outer edges of the lobes, 0.48 + 0.5.
        return InCircle(u, v, -0.48, 0.14, 0.5) || InCircle(u, v, 0.48, 0.14, 0.5) ||
               (v <= 0.14 && v >= -1.0 && std::fabs(u) <= 0.98 * (v + 1.0) / 1.14) ||
               InStem(u, v);
    default:
        // Three equal leaves leave a hole between them, which the small fourth circle fills. It
        // reaches down to v = 0.18, just past the start of the stem at 0.15, so the parts join up.
        return InCircle(u, v, 0.0, -0.55, 0.43) || InCircle(u, v, -0.56, 0.1, 0.43) ||
               InCircle(u, v, 0.56, 0.1, 0.43) || InCircle(u, v, 0.0, -0.02, 0.2) ||
               InStem(u, v);
    }
}

}  // namespace

Canvas CornerSuit(int sizeClass, int suit) {
    switch (sizeClass) {
    case 1: return SmallCorner(suit);
    case 2: return MediumCorner(suit);
    default: return LargeCorner(suit);
    }
}

Canvas SuitShape(int suit, int w, int h) {
    // Both sides must match for the hand-drawn pip; a box with only one side of that length is
    // still sampled.
    if (w == PIP_SIZE && h == PIP_SIZE) {
        return PipSized(suit);
    }
    constexpr int SAMPLES = 4;
    Canvas out(w, h, CLEAR);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid within the pixel, so they mirror
                    // about the middle of the box. With w = 9 the first is at 0.125 / 9 * 2 - 1 =
                    // -0.972 and the last at +0.972. Width and height are scaled separately, which
                    // stretches the outline in a box that is not square.
                    double u = (x + (sx + 0.5) / SAMPLES) / w * 2.0 - 1.0;
                    double v = (y + (sy + 0.5) / SAMPLES) / h * 2.0 - 1.0;
                    hits += Inside(suit, u, v);
                }
            }
            // Half covered counts as ink, so edges stay crisp with no blending colours.
            if (2 * hits >= SAMPLES * SAMPLES) {
                // BLACK only marks ink here, whatever the suit; the caller applies the suit's
                // colour, as WriteSuits does with Stamp and SuitColour. The test above needs 8 of
                // the 16 samples.
                out.pixels[y * w + x] = BLACK;
            }
        }
    }
    return out;
}

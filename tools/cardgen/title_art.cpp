// The logo (the name over a fan of cards and the toll lane the game is named after) and
// the icon (two cards, one face up), both built from the same pieces as the cards.
#include "title_art.h"

#include "card_face.h"
#include "glyphs.h"
#include "suits.h"

#include <algorithm>
#include <string_view>

namespace {

Canvas Scaled(const Canvas& src, int factor) {
    Canvas out(src.width * factor, src.height * factor, CLEAR);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels[y * out.width + x] = src.At(x / factor, y / factor);
        }
    }
    return out;
}

// Ink filled with one colour and ringed by another, one pixel all round.
Canvas Outlined(const Canvas& ink, std::uint8_t fill, std::uint8_t ring) {
    Canvas out(ink.width + 2, ink.height + 2, CLEAR);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            if (ink.At(x, y) != CLEAR) {
                for (int dy = 0; dy <= 2; ++dy) {
                    for (int dx = 0; dx <= 2; ++dx) {
                        out.Set(x + dx, y + dy, ring);
                    }
                }
            }
        }
    }
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            if (ink.At(x, y) != CLEAR) {
                out.Set(x + 1, y + 1, fill);
            }
        }
    }
    return out;
}

void DrawTitle(Canvas& logo, std::string_view title, int y) {
    constexpr int SCALE = 3, GAP = 3;
    const int letterWidth = 7 * SCALE;
    const int width = static_cast<int>(title.size()) * (letterWidth + GAP) - GAP;
    int x = (logo.width - width) / 2;
    for (char c : title) {
        const Canvas ink = Scaled(BoldLetter(c), SCALE);
        logo.Stamp(ink, x + 2, y + 3, BLACK);  // drop shadow
        Canvas letter = Outlined(ink, YELLOW, BLACK);
        // The lower third in olive, as if the letters were cut from brass.
        for (int j = letter.height * 2 / 3; j < letter.height; ++j) {
            for (int i = 0; i < letter.width; ++i) {
                if (letter.At(i, j) == YELLOW) {
                    letter.pixels[j * letter.width + i] = OLIVE;
                }
            }
        }
        logo.Draw(letter, x - 1, y - 1);
        x += letterWidth + GAP;
    }
}

void DrawCentredText(Canvas& logo, std::string_view text, int y, int scale, std::uint8_t colour) {
    const Canvas ink = Scaled(ThinText(text), scale);
    logo.Stamp(ink, (logo.width - ink.width) / 2, y, colour);
}

// A lane running off towards the cards, with the toll bar across it and its booth.
void DrawLane(Canvas& logo) {
    const int top = 176, bottom = logo.height - 7;
    const int centre = logo.width / 2;
    for (int y = top; y <= bottom; ++y) {
        const int half = 10 + (y - top) * 68 / (bottom - top);
        logo.FillRect(centre - half, y, 2 * half + 1, 1, GREY);
        logo.Set(centre - half - 1, y, SILVER);
        logo.Set(centre + half + 1, y, SILVER);
        // Dashes that lengthen as they come nearer.
        const int along = y - top;
        if ((along / 6) % 2 == 0) {
            const int w = 1 + along / 30;
            logo.FillRect(centre - w / 2, y, w, 1, WHITE);
        }
    }
    // The booth on the right verge: silver walls, navy roof, a cyan window.
    const int bx = centre + 58, by = 200;
    logo.FillRect(bx - 2, by - 5, 28, 5, NAVY);
    logo.FrameRect(bx - 2, by - 5, 28, 5, BLACK);
    logo.FillRect(bx, by, 24, 26, SILVER);
    logo.FrameRect(bx, by, 24, 26, BLACK);
    logo.FillRect(bx + 4, by + 5, 16, 9, CYAN);
    logo.FrameRect(bx + 4, by + 5, 16, 9, BLACK);
    logo.FillRect(bx + 9, by + 17, 6, 9, TEAL);
    // The bar: a post on the left verge, the boom striped red and white across the lane.
    const int py = 214, px = centre - 66;
    logo.FillRect(px, py - 4, 6, 28, SILVER);
    logo.FrameRect(px, py - 4, 6, 28, BLACK);
    logo.FillRect(px - 1, py - 7, 8, 4, RED);
    logo.FrameRect(px - 1, py - 7, 8, 4, BLACK);
    const int boomLeft = px + 6, boomRight = centre + 54;
    logo.FillRect(boomLeft, py, boomRight - boomLeft, 6, WHITE);
    for (int x = boomLeft; x < boomRight; ++x) {
        if (((x - boomLeft) / 8) % 2 == 1) {
            logo.FillRect(x, py + 1, 1, 4, RED);
        }
    }
    logo.FrameRect(boomLeft, py, boomRight - boomLeft, 6, BLACK);
}

void DrawFan(Canvas& logo) {
    // Four cards as a hand holds them: the outer two a little lower.
    const int codes[4] = {49, 37, 25, 0};  // jack, queen, king, and the ace on top
    const int step = 30, y = 78;
    const int left = (logo.width - (71 + 3 * step)) / 2;
    const int drop[4] = {6, 1, 1, 6};
    for (int i = 0; i < 4; ++i) {
        logo.Draw(DrawCardImage(3, codes[i]), left + i * step, y + drop[i]);
    }
}

}  // namespace

Canvas DrawLogo() {
    Canvas logo(216, 260, DARK_GREEN);
    logo.FrameRect(2, 2, logo.width - 4, logo.height - 4, YELLOW);
    logo.FrameRect(4, 4, logo.width - 8, logo.height - 8, OLIVE);
    DrawLane(logo);
    DrawFan(logo);
    DrawTitle(logo, "TOLLVANE", 14);
    DrawCentredText(logo, "PATIENCE", 56, 2, WHITE);
    return logo;
}

namespace {

// Menus and panels show the icon at 16 to 32 pixels, where the big drawing's lattice, rank
// and corner suit would melt into grey: the same two cards, drawn anew with one-pixel
// strokes, a plain or coarsely latticed back and one spade as large as the face allows.
Canvas DrawSmallIcon(int size) {
    const auto at = [size](int length64) { return (length64 * size + 32) / 64; };
    Canvas icon(size, size, CLEAR);
    Canvas back(at(36), at(50), RED);
    back.FrameRect(0, 0, back.width, back.height, BLACK);
    if (size >= 24) {
        // A white ring inside the edge and a lattice every third pixel: still a pattern.
        back.FrameRect(1, 1, back.width - 2, back.height - 2, WHITE);
        for (int y = 2; y < back.height - 2; ++y) {
            for (int x = 2; x < back.width - 2; ++x) {
                if ((x + y) % 3 == 0) back.Set(x, y, WHITE);
            }
        }
    }
    icon.Draw(back, at(2), 0);
    Canvas face(size - at(21), size - at(10), WHITE);
    face.FrameRect(0, 0, face.width, face.height, BLACK);
    // The ace's index in the corner once there is room for it beside the spade.
    int top = 2;
    if (size >= 32) {
        face.Stamp(RankGlyph(1, 0), 2, 2, BLACK);
        top = 10;
    }
    // At 16 pixels a sampled outline loses the spade's lobes: it is drawn by hand.
    const Canvas spade = size <= 16 ? FromArt({"...X...",
                                               "..XXX..",
                                               ".XXXXX.",
                                               "XXXXXXX",
                                               "XXXXXXX",
                                               "XX.X.XX",
                                               "...X...",
                                               "..XXX.."})
                                    : SuitShape(SPADES, face.width - 4,
                                                std::min(face.height - top - 2, (face.width - 4) * 5 / 4));
    face.Stamp(spade, (face.width - spade.width) / 2, top + (face.height - top - 2 - spade.height) / 2, BLACK);
    icon.Draw(face, size - face.width, size - face.height);
    return icon;
}

}  // namespace

Canvas DrawIcon(int size) {
    if (size < 48) {
        return DrawSmallIcon(size);
    }
    // Every length is that of the 64-pixel icon, taken to this size; the strokes and the
    // lattice of the back grow by whole pixels and the hand-drawn rank and suit by whole
    // multiples, so every size is drawn sharp rather than resampled.
    const auto at = [size](int length64) { return length64 * size / 64; };
    const int stroke = size >= 128 ? size / 64 : 1;
    const auto frame = [stroke](Canvas& card, int inset, std::uint8_t colour) {
        for (int i = 0; i < stroke; ++i) {
            const int edge = inset * stroke + i;
            card.FrameRect(edge, edge, card.width - 2 * edge, card.height - 2 * edge, colour);
        }
    };
    Canvas icon(size, size, CLEAR);
    // A card back behind, tilted out by an offset rather than a turn: pixel art stays crisp.
    Canvas back(at(36), at(50), WHITE);
    frame(back, 0, BLACK);
    const int margin = 3 * stroke;
    for (int y = margin; y < back.height - margin; ++y) {
        for (int x = margin; x < back.width - margin; ++x) {
            const int i = x / stroke, j = y / stroke;
            if ((i + j) % 4 == 0 || (i - j + 100) % 4 == 0) {
                back.Set(x, y, RED);
            }
        }
    }
    frame(back, 2, RED);
    icon.Draw(back, at(4), at(2));
    Canvas face(at(38), at(52), WHITE);
    frame(face, 0, BLACK);
    face.Stamp(Scaled(RankGlyph(2, 0), stroke), at(3), at(3), BLACK);
    face.Stamp(Scaled(CornerSuit(2, SPADES), stroke), at(3), at(13), BLACK);
    face.Stamp(SuitShape(SPADES, at(25), at(27)), at(9), at(17), BLACK);
    icon.Draw(face, at(22), at(10));
    return icon;
}

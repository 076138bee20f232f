// Court pictures: each is drawn as the left half of a symmetric bust (the middle column
// last) and mirrored, then the one-sided things (sceptre, flower, feather) are laid on.
#include "court_art.h"

#include "suits.h"

namespace {

// Builds the upper half of a king, queen or jack at two sizes, in the suit's colour with a blue
// accent. CourtHalf picks a builder by size and rank; the builder turns text art into a half bust,
// mirrors it, and only then draws the object that must appear on one side. CourtHalf lays the
// result on white and adds a small suit symbol at the top left. DrawCourt then draws this half
// upright and again turned by 180 degrees, so the object and the symbol show up at the diagonally
// opposite place in the lower half.
constexpr int JACK = 10, QUEEN = 11;

// Left half plus middle column in, whole picture out.
Canvas Mirrored(const Canvas& left) {
    // The middle column is shared by both sides, hence the one less: art 17 wide gives 33, art 12
    // wide gives 23. The loop below stops before that column; with 17 columns, 0..15 go to 32..17
    // and column 16 stays where Draw put it.
    Canvas out(2 * left.width - 1, left.height, CLEAR);
    out.Draw(left, 0, 0);
    for (int y = 0; y < left.height; ++y) {
        for (int x = 0; x < left.width - 1; ++x) {
            out.Set(out.width - 1 - x, y, left.At(x, y));
        }
    }
    return out;
}

// 'S' is the suit's colour, 'A' the accent; k outline, w white, y gold, g grey, r red.
Canvas LargeKing(std::uint8_t s, std::uint8_t a) {
    // The last letter of each row is the picture's middle column, so a closing 'k' stays one pixel
    // wide while a closing 'kk' becomes three, as in the nose. The gold band slanting down across
    // the robe meets its mirror image in a point at the middle. The 38 rows fill the height
    // CourtHalf sets aside.
    Canvas picture = Mirrored(FromArt({
        ".................",
        "..........k.....k",
        ".........kyk...ky",
        ".........kyk...ky",
        ".........kyyk.kyy",
        ".........kyyykyyy",
        ".........kyyyyyyy",
        ".........kyrryyAA",
        ".........kyyyyyyy",
        "........kkkkkkkkk",
        ".........kwwwwwww",
        ".........kwkkkwww",
        ".........kwwwwwww",
        ".........kwwkAwww",
        ".........kwwwwwwk",
        ".........kwwwwwwk",
        ".........kwwwwwkk",
        ".........kwgggwww",
        ".........kgggggkk",
        "........kkggggggg",
        "......kkwkggggggg",
        "....kkwwwwkgggggg",
        "...kwwwkwwwkggggg",
        "..kwkwwwwwkwkgggg",
        ".kSkkkkkkkkkkkggg",
        "kSSSSSSSSSSSSSkkk",
        "kSSSSSSSyySSSSSSS",
        "kSSSSSSSSyySSSSyy",
        "kSSSSSSSSSyySSyyy",
        "kSSSSSSSSSSyySSyy",
        "kSSSSSSSSSSSyySSS",
        "kSSSSSSSSSSSSyyAA",
        "kSSSSSSSSSSSSSyyA",
        "kSSSSSSSSSSSSSSyy",
        "kSSSSSSSSSSSSSSSy",
        "kkkkkkkkkkkkkkkkk",
        "kyyyyyyyyyyyyyyyy",
        "kyyyyryyyyyyyryyy",
    }, s, a));
    // The sceptre, held in the right hand.
    picture.Draw(FromArt({
        ".kkk.", "kyyyk", "kyryk", "kyyyk", ".kkk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.",
        ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.",
        ".kyk.", ".kyk.", "kkkkk", "kwwwk", "kwwwk", "kwwwk", ".kkk.", ".kyk.", ".kyk.",
        ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.", ".kyk.",
    }, s, a), 26, 1);
    // The sceptre covers x 26..30 and y 1..34, ending just above the black line at row 35. Its
    // clear corners and the clear columns beside the shaft let the robe show through.
    return picture;
}

// The flower is drawn after mirroring, or there would be one on each side. Its petals use 'r', so
// they stay red for every suit, while the gown follows the suit's colour through 'S'.
Canvas LargeQueen(std::uint8_t s, std::uint8_t a) {
    Canvas picture = Mirrored(FromArt({
        ".................",
        "............k...k",
        "...........kyk.ky",
        "..........kyyyyyr",
        "........kkkyyyyyy",
        ".......kyykkkkkkk",
        "......kyyykwwwwww",
        "......kyyykwwwwww",
        "......kyyykwkkkww",
        "......kyyykwwwwww",
        "......kyyykwwkAww",
        "......kyyykwwwwwk",
        "......kyyykwwwwwk",
        "......kyyykwwwwkk",
        "......kyyykwwwwww",
        "......kyyykwwwwrr",
        "......kyyyykwwwww",
        "......kyyyyykwwww",
        ".....kyyyyyyykkkk",
        "....kyyyyyyyyykww",
        "...kyyyyyyykSkwww",
        "..kSyyyyyykSSSkww",
        ".kSSSyyyykSSSSSkw",
        "kSSSSSyykSSSSSSSk",
        "kSSSSSSSkSSSSSSAA",
        "kSSSSSSSSSSSSSAyA",
        "kSSSSSSSSSSSSSAAA",
        "kSSSSSSSSSSSSSAyA",
        "kSSSSSSSSSSSSSAAA",
        "kSSSSSSSSSSSSSAyA",
        "kSSSSSSSSSSSSSAAA",
        "kSSSSSSSSSSSSSAyA",
        "kSSSSSSSSSSSSSAAA",
        "kSSSSSSSSSSSSSAAA",
        "kSSSSSSSSSSSSSAAA",
        "kkkkkkkkkkkkkkkkk",
        "kwwwwwwwwwwwwwwww",
        "kwkwkwkwkwkwkwkwk",
    }, s, a));
    // A tulip in the right hand.
    picture.Draw(FromArt({
        "k.k.k", "krkrk", "krrrk", "krrrk", ".kkk.", "..G..", "..G..", ".GG..", "..G..",
        "..G..", "..GG.", "..G..", ".kkk.", "kwwwk", "kwwwk", ".kkk.",
    }, s, a), 26, 13);
    return picture;
}

// The cap, shoulders and stripes come from the mirrored half; the feather is laid on afterwards at
// x 21..28, y 0..6. Its foot rests on the cap in row 6, just above the brim in row 7, so moving
// the cap's rows means moving the feather too.
Canvas LargeJack(std::uint8_t s, std::uint8_t a) {
    Canvas picture = Mirrored(FromArt({
        ".................",
        ".................",
        "............kkkkk",
        "..........kkSSSSS",
        ".........kSSSSSSS",
        "........kSSSSSSSS",
        ".......kSSSSSSSSS",
        "......kkkkkkkkkkk",
        "......kyyyyyyyyyy",
        ".......kkkkkkkkkk",
        "........kookwwwww",
        "........kookwwwww",
        "........kookwkkkw",
        "........kookwwwww",
        "........kookwkAww",
        "........kookwwwwk",
        "........kookwwwwk",
        "........kookwwwkk",
        ".........kokwwwww",
        ".........kokwwwrr",
        "..........kkwwwww",
        "...........kkwwww",
        "............kkkkk",
        ".......kkkkkkkkkk",
        ".....kkwwwwwwwwww",
        "....kwkwwkwwkwwkw",
        "...kkkkkkkkkkkkkk",
        "..kSSSAASSSAASSSA",
        ".kSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
        "kSSSSSAASSSAASSSA",
    }, s, a));
    // The feather in his cap.
    picture.Draw(FromArt({
        "......kk", ".....krk", "....krrk", "...krrk.", "..krrk..", ".krrk...", "kkk.....",
    }, s, a), 21, 0);
    return picture;
}

// The smaller pictures use rows of 12 letters, which mirror to 23 pixels, and 28 rows. The sceptre
// here is 3 wide and covers x 18..20, y 1..23, so it stops short of the black line at row 25.
Canvas MediumKing(std::uint8_t s, std::uint8_t a) {
    Canvas picture = Mirrored(FromArt({
        "............",
        ".......k...k",
        "......kyk.ky",
        "......kyykyy",
        "......kyyyyy",
        "......kyrryA",
        ".....kkkkkkk",
        "......kwwwww",
        "......kwkkww",
        "......kwwAww",
        "......kwwwwk",
        "......kwwwkk",
        "......kgggww",
        "......kggggk",
        ".....kkggggg",
        "...kkwwkgggg",
        "..kwwkwwkggg",
        ".kSkkkkkkkgg",
        "kSSSSSSSSSkk",
        "kSSSSyySSSSS",
        "kSSSSSyySSyy",
        "kSSSSSSyySSy",
        "kSSSSSSSyyAA",
        "kSSSSSSSSyyA",
        "kSSSSSSSSSyy",
        "kkkkkkkkkkkk",
        "kyyyyyyyyyyy",
        "kyyyryyyyyyy",
    }, s, a));
    picture.Draw(FromArt({
        ".k.", "kyk", ".k.", "kyk", "kyk", "kyk", "kyk", "kyk", "kyk", "kyk", "kyk", "kkk",
        "kwk", "kkk", "kyk", "kyk", "kyk", "kyk", "kyk", "kyk", "kyk", "kyk", "kyk",
    }, s, a), 18, 1);
    return picture;
}

// At this size the petals have no black outline, unlike those of the large queen. The flower takes
// x 18..20 and y 8..18, hand included.
Canvas MediumQueen(std::uint8_t s, std::uint8_t a) {
    Canvas picture = Mirrored(FromArt({
        "............",
        ".........k.k",
        "........kykr",
        "......kkyyyy",
        ".....kyykkkk",
        ".....kyykwww",
        ".....kyykwww",
        ".....kyykkkw",
        ".....kyykwAw",
        ".....kyykwwk",
        ".....kyykwwk",
        ".....kyykwrr",
        ".....kyyykww",
        "....kyyyyykk",
        "...kyyyyyykw",
        "..kyyyyykSkw",
        ".kSyyyykSSSk",
        "kSSSyykSSSSA",
        "kSSSSSSSSSAy",
        "kSSSSSSSSSAA",
        "kSSSSSSSSSAy",
        "kSSSSSSSSSAA",
        "kSSSSSSSSSAy",
        "kSSSSSSSSSAA",
        "kSSSSSSSSSAA",
        "kkkkkkkkkkkk",
        "kwwwwwwwwwww",
        "kwkwkwkwkwkw",
    }, s, a));
    picture.Draw(FromArt({
        "r.r", "rrr", "rrr", ".G.", ".G.", "GG.", ".G.", ".G.", "kkk", "kwk", "kkk",
    }, s, a), 18, 8);
    return picture;
}

// Each row of stripes ends in 'AA', which mirroring makes three pixels wide in the middle, against
// two for the stripes beside it. The feather's foot sits on the cap in row 4, above the brim in
// row 5.
Canvas MediumJack(std::uint8_t s, std::uint8_t a) {
    Canvas picture = Mirrored(FromArt({
        "............",
        "........kkkk",
        "......kkSSSS",
        ".....kSSSSSS",
        "....kSSSSSSS",
        "....kkkkkkkk",
        "....kyyyyyyy",
        ".....kkkkkkk",
        ".....kokwwww",
        ".....kokwkkw",
        ".....kokwAww",
        ".....kokwwwk",
        ".....kokwwwk",
        "......kkwwrr",
        ".......kkwww",
        "........kkkk",
        ".....kkkkkkk",
        "...kkwwkwwkw",
        "..kkkkkkkkkk",
        ".kAASSAASSAA",
        "kSAASSAASSAA",
        "kSAASSAASSAA",
        "kSAASSAASSAA",
        "kSAASSAASSAA",
        "kSAASSAASSAA",
        "kSAASSAASSAA",
        "kSAASSAASSAA",
        "kSAASSAASSAA",
    }, s, a));
    picture.Draw(FromArt({"....kk", "...krk", "..krk.", ".krk..", "kk...."}, s, a), 15, 0);
    return picture;
}

}  // namespace

// Class 3 gets the large picture and any other class the medium one. DrawCardImage comes here for
// ranks 10 to 12 of classes 2 and 3 only, since class 1 has a face without a court picture.
Canvas CourtHalf(int sizeClass, int suit, int rank) {
    const std::uint8_t s = SuitColour(suit);
    const std::uint8_t a = BLUE;
    // These sizes must agree with the art: 2 * 17 - 1 = 33 by 38 rows, and 2 * 12 - 1 = 23 by 28.
    // Larger art would be cut off at the right and bottom, smaller art would leave white there.
    // The white fill shows wherever the art is clear. DrawCourt also derives its frame from this
    // size: (71 - 33 - 2) / 2 = 18 for the large card's left edge.
    Canvas picture(sizeClass == 3 ? 33 : 23, sizeClass == 3 ? 38 : 28, WHITE);
    if (sizeClass == 3) {
        // The king is the fallback for a rank that is neither JACK nor QUEEN.
        picture.Draw(rank == JACK ? LargeJack(s, a) : rank == QUEEN ? LargeQueen(s, a)
                                                                   : LargeKing(s, a), 0, 0);
    } else {
        picture.Draw(rank == JACK ? MediumJack(s, a) : rank == QUEEN ? MediumQueen(s, a)
                                                                    : MediumKing(s, a), 0, 0);
    }
    // The suit once more beside the head, so the picture alone tells the suit; a white
    // ring keeps it apart from the crown, hair or cap it stands next to.
    const Canvas pip = CornerSuit(sizeClass == 3 ? 2 : 1, suit);
    // The symbol is stamped at (1, 1) below, so its pixel (x, y) lands on (x + 1, y + 1), and a 3
    // x 3 block starting at (x, y) surrounds that spot by one pixel on each side. Clear pixels are
    // passed over, so the ring follows the symbol's outline instead of blanking its whole box.
    for (int y = 0; y < pip.height; ++y) {
        for (int x = 0; x < pip.width; ++x) {
            if (pip.At(x, y) != CLEAR) {
                picture.FillRect(x, y, 3, 3, WHITE);
            }
        }
    }
    // This has to wait until the ring is complete, because each white block also covers the places
    // of neighbouring symbol pixels.
    picture.Stamp(pip, 1, 1, s);
    return picture;
}

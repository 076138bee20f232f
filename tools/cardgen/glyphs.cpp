// Pixel fonts drawn for this game; every glyph is text art so it can be read and changed here.
#include "glyphs.h"

#include <vector>

namespace {

// The "10" of every size: a narrow one, a clear column, a narrow zero.
Canvas JoinTen(const Canvas& one, const Canvas& zero) {
    // The height is taken from the zero alone, so both halves must have the same number of rows.
    // Nothing is drawn in the column at x = one.width, which keeps the digits apart. The joined
    // ten is wider than the other ranks of its size: 3 + 1 + 6 = 10 columns against 7 in the large
    // font, 3 + 1 + 5 = 9 against 6 in the medium and 2 + 1 + 4 = 7 against 5 in the small.
    Canvas out(one.width + 1 + zero.width, zero.height, CLEAR);
    out.Draw(one, 0, 0);
    out.Draw(zero, one.width + 1, 0);
    return out;
}

// Each glyph is ten rows high and, but for the ten, seven columns wide; redrawn art has to keep
// that box. BoldLetter takes its A from rank 0, so a change to the ace here changes the title
// letter as well.
Canvas LargeRank(int rank) {
    switch (rank) {
    case 0: return FromArt({"..XXX..", ".XXXXX.", "XXX.XXX", "XX...XX", "XX...XX",
                            "XXXXXXX", "XXXXXXX", "XX...XX", "XX...XX", "XX...XX"});
    case 1: return FromArt({".XXXXX.", "XXXXXXX", "XX...XX", "....XXX", "...XXX.",
                            "..XXX..", ".XXX...", "XXX....", "XXXXXXX", "XXXXXXX"});
    case 2: return FromArt({".XXXXX.", "XXXXXXX", "XX...XX", ".....XX", "..XXXX.",
                            "..XXXX.", ".....XX", "XX...XX", "XXXXXXX", ".XXXXX."});
    case 3: return FromArt({"....XX.", "...XXX.", "..XXXX.", ".XX.XX.", "XX..XX.",
                            "XXXXXXX", "XXXXXXX", "....XX.", "....XX.", "....XX."});
    case 4: return FromArt({"XXXXXXX", "XXXXXXX", "XX.....", "XXXXXX.", "XXXXXXX",
                            ".....XX", ".....XX", "XX...XX", "XXXXXXX", ".XXXXX."});
    case 5: return FromArt({".XXXXX.", "XXXXXXX", "XX.....", "XX.....", "XXXXXX.",
                            "XXXXXXX", "XX...XX", "XX...XX", "XXXXXXX", ".XXXXX."});
    case 6: return FromArt({"XXXXXXX", "XXXXXXX", ".....XX", "....XX.", "....XX.",
                            "...XX..", "...XX..", "..XX...", "..XX...", "..XX..."});
    case 7: return FromArt({".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", ".XXXXX.",
                            "XXXXXXX", "XX...XX", "XX...XX", "XXXXXXX", ".XXXXX."});
    case 8: return FromArt({".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", "XXXXXXX",
                            ".XXXXXX", ".....XX", "XX...XX", "XXXXXXX", ".XXXXX."});
    // Ranks count from 0 for the ace, so 9 is the ten, the one rank that needs two digits.
    case 9: return JoinTen(FromArt({".XX", "XXX", "XXX", ".XX", ".XX",
                                    ".XX", ".XX", ".XX", ".XX", ".XX"}),
                           FromArt({".XXXX.", "XXXXXX", "XX..XX", "XX..XX", "XX..XX",
                                    "XX..XX", "XX..XX", "XX..XX", "XXXXXX", ".XXXX."}));
    case 10: return FromArt({"...XXXX", "...XXXX", "....XX.", "....XX.", "....XX.",
                             "....XX.", "....XX.", "XX..XX.", "XXXXXX.", ".XXXX.."});
    case 11: return FromArt({".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", "XX...XX",
                             "XX...XX", "XX.XXXX", "XX..XXX", "XXXXXXX", ".XXXX.X"});
    // The king is rank 12, but as the default this is also what a rank outside 0 to 12 draws; no
    // error is raised for one.
    default: return FromArt({"XX...XX", "XX..XXX", "XX.XXX.", "XXXXX..", "XXXX...",
                             "XXXX...", "XXXXX..", "XX.XXX.", "XX..XXX", "XX...XX"});
    }
}

// Numbered as in LargeRank, but in a box of 6 x 8. Upright strokes are still two pixels wide while
// level bars are one row instead of two, which is how the shapes fit: the 8 takes 1 + 2 + 1 + 3 +
// 1 = 8 rows.
Canvas MediumRank(int rank) {
    switch (rank) {
    case 0: return FromArt({"..XX..", ".XXXX.", "XX..XX", "XX..XX",
                            "XXXXXX", "XX..XX", "XX..XX", "XX..XX"});
    case 1: return FromArt({".XXXX.", "XX..XX", "....XX", "...XX.",
                            "..XX..", ".XX...", "XX....", "XXXXXX"});
    case 2: return FromArt({"XXXXX.", "....XX", "....XX", ".XXXX.",
                            "....XX", "....XX", "....XX", "XXXXX."});
    case 3: return FromArt({"...XX.", "..XXX.", ".XXXX.", "XX.XX.",
                            "XXXXXX", "...XX.", "...XX.", "...XX."});
    case 4: return FromArt({"XXXXXX", "XX....", "XX....", "XXXXX.",
                            "....XX", "....XX", "XX..XX", ".XXXX."});
    case 5: return FromArt({".XXXX.", "XX....", "XX....", "XXXXX.",
                            "XX..XX", "XX..XX", "XX..XX", ".XXXX."});
    case 6: return FromArt({"XXXXXX", "....XX", "...XX.", "...XX.",
                            "..XX..", "..XX..", ".XX...", ".XX..."});
    case 7: return FromArt({".XXXX.", "XX..XX", "XX..XX", ".XXXX.",
                            "XX..XX", "XX..XX", "XX..XX", ".XXXX."});
    case 8: return FromArt({".XXXX.", "XX..XX", "XX..XX", "XX..XX",
                            ".XXXXX", "....XX", "....XX", ".XXXX."});
    // The zero is five columns wide, one less than the other medium digits, and its hole is a
    // single column.
    case 9: return JoinTen(FromArt({".XX", "XXX", ".XX", ".XX", ".XX", ".XX", ".XX", ".XX"}),
                           FromArt({".XXX.", "XX.XX", "XX.XX", "XX.XX",
                                    "XX.XX", "XX.XX", "XX.XX", ".XXX."}));
    case 10: return FromArt({"..XXXX", "....XX", "....XX", "....XX",
                             "....XX", "XX..XX", "XX..XX", ".XXXX."});
    case 11: return FromArt({".XXXX.", "XX..XX", "XX..XX", "XX..XX",
                             "XX..XX", "XX.XXX", "XX..XX", ".XXX.X"});
    default: return FromArt({"XX..XX", "XX.XX.", "XXXX..", "XXX...",
                             "XXXX..", "XX.XX.", "XX..XX", "XX..XX"});
    }
}

// Apart from the ten, the small ranks are the characters of the thin font, so a change to one of
// those in ThinLetter shows both on the small cards and in ThinText.
Canvas SmallRank(int rank) {
    switch (rank) {
    case 0: return ThinLetter('A');
    // The ten is no single character, so it has art of its own, seven rows high like the thin
    // font.
    case 9: return JoinTen(FromArt({".X", "XX", ".X", ".X", ".X", ".X", ".X"}),
                           FromArt({".XX.", "X..X", "X..X", "X..X", "X..X", "X..X", ".XX."}));
    case 10: return ThinLetter('J');
    case 11: return ThinLetter('Q');
    case 12: return ThinLetter('K');
    // Ranks 1 to 8 become the characters '2' to '9': rank 1 gives '1' + 1 = '2' and rank 8 gives
    // '1' + 8 = '9'. This relies on the digits having consecutive codes, which C++ guarantees.
    default: return ThinLetter(static_cast<char>('1' + rank));
    }
}

}  // namespace

// A size class other than 1 or 2 gets the large font. Take the width from the returned canvas and
// not from the size class, because the ten is wider than its neighbours.
Canvas RankGlyph(int sizeClass, int rank) {
    switch (sizeClass) {
    case 1: return SmallRank(rank);
    case 2: return MediumRank(rank);
    default: return LargeRank(rank);
    }
}

// Only these capitals have art, and the match is exact, so a lower-case letter comes back blank.
Canvas BoldLetter(char c) {
    switch (c) {
    case 'A': return LargeRank(0);
    case 'E': return FromArt({"XXXXXXX", "XXXXXXX", "XX.....", "XX.....", "XXXXXX.",
                              "XXXXXX.", "XX.....", "XX.....", "XXXXXXX", "XXXXXXX"});
    case 'L': return FromArt({"XX.....", "XX.....", "XX.....", "XX.....", "XX.....",
                              "XX.....", "XX.....", "XX.....", "XXXXXXX", "XXXXXXX"});
    case 'N': return FromArt({"XX...XX", "XXX..XX", "XXXX.XX", "XXXXXXX", "XX.XXXX",
                              "XX..XXX", "XX...XX", "XX...XX", "XX...XX", "XX...XX"});
    case 'O': return FromArt({".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", "XX...XX",
                              "XX...XX", "XX...XX", "XX...XX", "XXXXXXX", ".XXXXX."});
    case 'T': return FromArt({"XXXXXXX", "XXXXXXX", "..XXX..", "..XXX..", "..XXX..",
                              "..XXX..", "..XXX..", "..XXX..", "..XXX..", "..XXX.."});
    case 'V': return FromArt({"XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX",
                              "XXX.XXX", ".XX.XX.", ".XXXXX.", "..XXX..", "...X..."});
    // The blank has the full 7 x 10 box, so a space or an undrawn character takes as much room in
    // a title as a letter does.
    default: return Canvas(7, 10, CLEAR);
    }
}

Canvas ThinLetter(char c) {
    switch (c) {
    case 'A': return FromArt({".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"});
    case 'C': return FromArt({".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."});
    case 'E': return FromArt({"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"});
    case 'I': return FromArt({"XXX", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"});
    case 'J': return FromArt({"..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."});
    case 'K': return FromArt({"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"});
    case 'L': return FromArt({"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"});
    case 'N': return FromArt({"X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"});
    case 'O': return FromArt({".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."});
    case 'P': return FromArt({"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."});
    case 'Q': return FromArt({".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"});
    case 'T': return FromArt({"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."});
    case 'V': return FromArt({"X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."});
    case '2': return FromArt({".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"});
    case '3': return FromArt({"XXXX.", "....X", "....X", ".XXX.", "....X", "....X", "XXXX."});
    case '4': return FromArt({"...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."});
    case '5': return FromArt({"XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."});
    case '6': return FromArt({".XXX.", "X....", "X....", "XXXX.", "X...X", "X...X", ".XXX."});
    case '7': return FromArt({"XXXXX", "....X", "...X.", "..X..", "..X..", ".X...", ".X..."});
    case '8': return FromArt({".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."});
    case '9': return FromArt({".XXX.", "X...X", "X...X", ".XXXX", "....X", "....X", ".XXX."});
    // A space is narrower than a letter, three columns instead of five; other characters without
    // art leave a gap as wide as a letter.
    default: return Canvas(c == ' ' ? 3 : 5, 7, CLEAR);
    }
}

// Works in two passes because the canvas needs its final width before anything is drawn: the first
// fetches the letters and adds up their widths, the second places them.
Canvas ThinText(std::string_view text) {
    std::vector<Canvas> letters;
    int width = 0;
    for (char c : text) {
        letters.push_back(ThinLetter(c));
        width += letters.back().width + 1;
    }
    // The sum counts a gap after each letter, so the one after the last is taken off. For "AI" it
    // is (5 + 1) + (3 + 1) = 10, giving 9 columns. Empty text has no gap to take off and gives a
    // canvas of width 0 instead of -1.
    Canvas out(width > 0 ? width - 1 : 0, 7, CLEAR);
    int x = 0;
    for (const Canvas& letter : letters) {
        out.Draw(letter, x, 0);
        x += letter.width + 1;
    }
    return out;
}

// Prints a seeded deal as a board file for fc-solve: the foundations line, then the eight
// columns, one a line, the card dealt first at the start of the line.
// Usage: fcsolve_board SEED RULE
#include "rules/position.h"
#include "solver/check/replay.h"
#include "solver/command/sources.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fcsolve_board SEED RULE\n");
        return 3;
    }
    const Position p = DealtPosition(static_cast<std::uint16_t>(std::atoi(argv[1])), std::atoi(argv[2]));
    // fc-solve names a foundation by its suit and the rank on top, 0 for none.
    int up[SUIT_COUNT] = {0, 0, 0, 0};
    for (Card top : p.foundationTops) {
        if (top != NO_CARD) {
            up[SuitOf(top)] = RankOf(top) + 1;
        }
    }
    const char* ranks = "0A23456789TJQK";
    std::printf("Foundations: S-%c H-%c D-%c C-%c\n", ranks[up[0]], ranks[up[1]], ranks[up[2]],
                ranks[up[3]]);
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const char* gap = "";
        for (int slot = 0; slot < DECK_SIZE && p.columns[c][slot] != NO_CARD; ++slot) {
            std::printf("%s%s", gap, CardText(p.columns[c][slot]).c_str());
            gap = " ";
        }
        std::printf("\n");
    }
    return 0;
}

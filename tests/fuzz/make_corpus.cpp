// Writes the fuzzer's seed files with the game's own writer: a fresh deal, a game part
// played with legal moves, and one of 15 records (1024 bytes, exactly one read chunk).
#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/variation.h"
#include "savegame/saved_game.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A move to a foundation when one is open; otherwise the column move of the card that has
// moved least so far, so that the play does not go round in circles.
bool MakeOneMove(int* timesMoved) {
    Pile bestFrom = NO_PILE;
    Pile bestTo = NO_PILE;
    for (Pile from = 0; from < 8; ++from) {
        Card card = TakeCard(from);
        if (card == NO_CARD) {
            continue;
        }
        Pile to = FindAutoTarget(card, from);
        PutCard(card, from);
        if (to == NO_PILE) {
            continue;
        }
        Card best = bestFrom == NO_PILE ? NO_CARD : position.columns[bestFrom][ColumnLength(bestFrom) - 1];
        if (to >= 8 || best == NO_CARD || timesMoved[card] < timesMoved[best]) {
            bestFrom = from;
            bestTo = to;
            if (to >= 8) {
                break;
            }
        }
    }
    if (bestFrom == NO_PILE) {
        return false;
    }
    Card card = TakeCard(bestFrom);
    PutCard(card, bestTo);
    ++timesMoved[card];
    RecordMove();
    return true;
}

void PlayLegalMoves(int moves) {
    int timesMoved[52] = {};
    for (int made = 0; made < moves && MakeOneMove(timesMoved); ++made) {
    }
}

bool Save(const std::string& directory, const char* name, Variation rules,
          std::uint16_t seed, int moves) {
    variation = rules;
    ShuffleDeckWithSeed(seed);
    DealGame(false);
    ResetHistory();
    PlayLegalMoves(moves);
    std::string path = directory + "/" + name;
    std::snprintf(fileName, sizeof fileName, "%s", path.c_str());
    bool written = path.size() < sizeof fileName && WriteSavedGame() == 0;
    std::printf("%s: %d records, %s\n", path.c_str(), moveHistory.count,
                written ? "written" : "NOT written");
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
    if (moveHistory.slots == nullptr) {
        return 1;
    }
    bool ok = Save(argv[1], "fresh-deal.sav", 1, 1, 0);
    ok = Save(argv[1], "mid-game.sav", 6, 2024, 60) && ok;
    ok = Save(argv[1], "fifteen-records.sav", 2, 77, 14) && ok;
    GlobalFree(moveHistory.slots);
    return ok ? 0 : 1;
}

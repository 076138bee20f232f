// A program on the rules, the saved-game file and the layer's core alone, with no backend
// registered, as a command-line tool built on them would be: it saves a dealt game, reads it
// back, runs an empty message loop, which must end rather than wait for a person, and tells
// the calendar time as the C library does.
// Exit 0 when all of that held. The test around it also checks that no Qt library is linked.
#include "platform/backend.h"
#include "platform/platform.h"
#include "rules/deal.h"
#include "rules/history.h"
#include "rules/position.h"
#include "rules/variation.h"
#include "savegame/saved_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

int main() {
    if (backend::Registered() != nullptr) return 2;
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/tollvane-core-alone.sav";
    std::snprintf(fileName, sizeof fileName, "%s", path.c_str());

    moveHistory.slots = GlobalAlloc(GMEM_MOVEABLE, HISTORY_BLOCK_SIZE);
    if (moveHistory.slots == nullptr) return 3;
    variation = 1;
    ShuffleDeckWithSeed(1234);
    DealGame(false);
    ResetHistory();
    const Position dealt = position;
    if (WriteSavedGame() != 0) return 4;
    ShuffleDeckWithSeed(4321);
    DealGame(false);
    std::int16_t last = ReadSavedGame();
    std::remove(path.c_str());
    if (last != 0) return 5;
    RestoreSnapshot(0);
    if (std::memcmp(&position, &dealt, sizeof dealt) != 0) return 6;

    MSG msg;
    if (GetMessage(&msg, nullptr, 0, 0) != FALSE || msg.message != WM_QUIT) return 7;

    // With no backend the calendar is the C library's, as the program's shuffle reads it.
    const std::time_t before = std::time(nullptr);
    const std::time_t calendar = CalendarTime();
    if (calendar < before || calendar > std::time(nullptr)) return 8;
    std::puts("the core ran on its own");
    return 0;
}

// Drives the whole program through the windowing layer with a seeded stream of random input,
// as a restless player would, and checks the game after every single input.
#pragma once

#include "platform/platform.h"
#include "rules/card.h"
#include "rules/variation.h"
#include "tests/soak/soak_files.h"
#include "tests/soak/soak_model.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

struct SoakCounts {
    long presses = 0, moves = 0, releases = 0, acceptedMoves = 0, wins = 0;
    long deals = 0, undos = 0, redos = 0, saves = 0, loads = 0, refusedLoads = 0;
    long dialogs = 0, resizes = 0, restarts = 0, commandsMidDrag = 0, fullHistory = 0;
    int longestHistory = 0;
    long sizesOfClass[4] = {};  // resizes that ended in size class 1, 2, 3
};

class SoakDriver {
public:
    SoakDriver(std::uint32_t seed, std::string directory);
    // Starts the program as WinMain does, minus its loop, which is pumped instead.
    void Start();
    // One action of the stream: a single input, or a short burst such as a drag.
    void Step();
    // Exit from the menu; afterwards nothing may be left over in the layer.
    void Stop();

    long Inputs() const { return inputs_; }
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    std::string Trail() const;  // the last inputs before now, oldest first
    const SoakCounts& Counts() const { return counts_; }

private:
    struct SavedGame {
        std::vector<Position> history;
        Card order[52];
        Variation variationByte;
    };
    // What the open dialog was made to do, for the checks once the command is over.
    struct DialogOutcome {
        bool confirmed = false;    // left with OK (names) or New/Restart (Variations)
        bool restart = false;      // Variations: Restart rather than New
        std::string name;          // the name the file dialog was left with
        Variation chosen = 0;      // Variations: what its controls showed
    };

    enum MouseAction { PRESS, MOVE, RELEASE };
    // Inputs; each one is pumped, followed in the model and checked.
    void Mouse(MouseAction action, int x, int y, bool down);
    void Command(UINT id, bool posted);
    void Resize(int width, int height);
    void CloseFromTitleBar();
    // Pumps the program's queue; false when it quit. An unexpected quit is a failure.
    bool Pump(bool quitExpected);
    void AfterQuit();
    void Check(const std::string& complaint = "");
    void Fail(const std::string& why);
    void Note(const std::string& what);

    // The stream's actions.
    void Press();
    void MoveHand();
    void Release();
    void PlayMove();
    void DoubleClick();
    void ChooseSize();
    void ChooseCommand();
    void BeginWinningGame();
    void PlayPlannedMove();

    // Points, most of them where cards and piles are.
    POINT AnyPoint();
    POINT OnPile(Pile pile);
    POINT InDropZone(Pile pile);
    POINT PressPoint();
    std::vector<std::pair<Pile, Pile>> LegalMoves();
    bool Chance(int percent);
    int Below(int n);

    // The scripted dialogs.
    void Dialog(HWND dialog, const std::string& templateName);
    void NameDialog(HWND dialog, bool forLoad);
    void VariationsDialog(HWND dialog);
    void AboutDialog(HWND dialog);
    void LeaveDialog(HWND dialog, int okId, int cancelId);
    // The name typed into the file dialog; false to keep the name it offers.
    bool PickName(bool forLoad, std::string* name);
    void AfterSave(std::size_t boxesBefore);
    void AfterLoad(std::size_t boxesBefore);
    void TidySavedGames();

    std::mt19937 rng_;
    std::string directory_;
    // The calendar the shuffle seeds from: it goes on across restarts of the program, so the
    // deals of a run follow its seed instead of the hour at which it runs.
    std::time_t calendar_ = 1700000000;
    HWND main_ = nullptr;
    SoakModel model_;
    std::map<std::string, SavedGame> saved_;
    CraftedFile crafted_;
    SavedGame craftedGame_;       // the deal the crafted file carries, and its records
    bool craftedPending_ = false;
    DialogOutcome outcome_;
    int marathon_ = 0;  // actions left in a long game without deals, loads or exits
    long marathonAt_ = 3000;  // the first long game comes early, so short runs have one
    long winAt_ = 8000;       // and so does the first game played to its win
    bool firstWin_ = true;
    int forcedVariation_ = -1;  // the Variations dialog chooses this and New, when set
    std::vector<std::pair<Pile, Pile>> plan_;  // the moves that win the game on the table
    std::size_t planStep_ = 0;
    long inputs_ = 0;
    std::string failure_;
    std::deque<std::string> trail_;
    SoakCounts counts_;
};

// The soak's length and seed: TOLLVANE_SOAK_STEPS and TOLLVANE_SOAK_SEED when set.
long SoakSteps(long byDefault);
std::uint32_t SoakSeed(std::uint32_t byDefault);
